/*
 * Checks the fill kernels in three ways. The 24-bit SSE2 fills are held to their scalar models by
 * the random sweep. The word-wise solid fills for 24-bit, 32-bit and 8-bit planes must store
 * exactly the rectangle at every start alignment. Worked pixels show how the glyph fill, the
 * masked fill, the fill toward a colour and the invert treat coverage and alpha.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KernelTestSupport.h"
#include "image/blend/MaskedFillLaunchers.h"
#include "image/kernels/FillKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

TEST(FillKernels, SimdFormsEqualTheirScalarModels) {
    // Alphas 0, 1, 128 and 255 reach both ends of the fill weight and the middle.
    for (std::uint32_t color : {0x00102030u, 0x80F0E0D0u, 0xFF123456u, 0x01FFFFFFu}) {
        expectSimdEqualsScalar("fill toward colour", {3, {}}, [color](bool simd, const SweepArgs& a) {
            (simd ? kernelFillRgbAlphaSse2 : kernelFillRgbAlpha)(a.target, a.targetPitch, a.width, a.height, color);
        });
        // The glyph fill reads one 8-bit mask plane as its only source.
        expectSimdEqualsScalar("glyph fill", {3, {1}}, [color](bool simd, const SweepArgs& a) {
            (simd ? kernelFillMaskedRgbSse2 : kernelFillMaskedRgb)(a.target, a.targetPitch, a.width, a.height,
                                                                     a.source[0], a.sourcePitch[0], color);
        });
    }
}

// The word-wise fills against a pixel loop: every alignment of the row start.
TEST(FillKernels, StoresEveryPixelOfTheRectangleOnly) {
    std::mt19937 rng(3);
    for (std::int32_t width = 1; width <= 20; ++width)
        for (std::int32_t misalign = 0; misalign < 8; ++misalign) {
            // Odd misalignments make the 24-bit plane bottom-up, so negative pitches are covered
            // too; the 8-bit plane is always bottom-up and the 32-bit one never.
            Plane rgb(width * 3, 2, misalign, misalign % 2 == 1, rng);
            Plane argb(width * 4, 2, misalign, false, rng);
            Plane bs(width, 2, misalign, true, rng);
            const auto before24 = rgb.storage;
            const auto before32 = argb.storage;
            // The colour's low three bytes are stored in memory order 0x11, 0x22, 0x33, and its
            // alpha byte 0xAA is dropped.
            kernelFillRgb(rgb.first(), rgb.pitch(), width, 2, 0xAA332211u);
            // Writes the colour bytes but must leave each pixel's alpha byte as it was, as checked
            // below.
            kernelFillArgbKeepAlpha(argb.first(), argb.pitch(), width, 2, 0xAA665544u);
            kernelFillBs(bs.first(), bs.pitch(), width, 2, 0x5A);
            for (std::int32_t y = 0; y < 2; ++y)
                for (std::int32_t x = 0; x < width; ++x) {
                    const std::uint8_t* p = rgb.storage.data() + rgb.rowOffset(y) + 3 * x;
                    ASSERT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{0x11, 0x22, 0x33})) << width << misalign;
                    const std::size_t q = argb.rowOffset(y) + 4 * x;
                    ASSERT_EQ(argb.storage[q], 0x44);
                    ASSERT_EQ(argb.storage[q + 3], before32[q + 3]);
                    ASSERT_EQ(bs.storage[bs.rowOffset(y) + x], 0x5A);
                }
            // Only the 24-bit plane is checked outside the rectangle, byte by byte.
            for (std::size_t i = 0; i < before24.size(); ++i)
                if (!rgb.inside(i)) {
                    ASSERT_EQ(rgb.storage[i], before24[i]) << width << " " << misalign;
                }
            // Unlike the keep-alpha form, the plain 32-bit fill writes the colour's alpha 0xAA.
            kernelFillArgb(argb.first(), argb.pitch(), width, 2, 0xAA665544u);
            EXPECT_EQ(argb.storage[argb.rowOffset(1) + 3], 0xAA);
        }
}

TEST(FillKernels, GlyphFillStoresAtFullCoverageWhereTheMaskedFillLerps) {
    const std::uint8_t mask[4] = {0, 255, 128, 1};
    for (bool simd : {false, true}) {
        std::uint8_t t[12] = {9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        (simd ? kernelFillMaskedRgbSse2 : kernelFillMaskedRgb)(t, 12, 4, 1, mask, 4, 0xFFFFFFFFu);
        // Mask 0 leaves the first pixel at 9, 255 stores the colour outright, 128 gives 127, and 1
        // rounds down to 0.
        EXPECT_EQ(std::vector<int>(t, t + 12), (std::vector<int>{9, 9, 9, 255, 255, 255, 127, 127, 127, 0, 0, 0}));
    }
    std::uint8_t t[3] = {0, 0, 0};
    maskedFillRowsRgbOpaque(t, 3, 1, 1, mask + 1, 1, FillColor::fromArgb(0xFFFFFFFFu));
    // The opaque masked fill lerps even at coverage 255 and gives 254, where the glyph fill above
    // stored 255.
    EXPECT_EQ(t[0], 254);
}

TEST(FillKernels, FillTowardColourAndInvert) {
    std::uint8_t t[6] = {0, 255, 100, 10, 20, 30};
    kernelFillRgbAlpha(t, 6, 1, 1, 0x80640000u);  // blue 0, green 0, red 100 at alpha 128
    // Green 255 moves halfway toward 0 and becomes 127, red 100 already equals the colour, and the
    // second pixel lies outside the width of one.
    EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{0, 127, 100, 10, 20, 30}));
    kernelInvertRgb(t, 6, 2, 1);
    // Each byte of both pixels becomes 255 minus itself.
    EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{255, 128, 155, 245, 235, 225}));
}

}  // namespace
}  // namespace lumo::image
