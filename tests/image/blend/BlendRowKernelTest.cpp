/*
 * Tests the row kernels that blend a rectangle of raw pixels: fill kernels apply one colour, and
 * noise kernels take their source from a NoiseGenerator, each chosen by pixel family and mode
 * slot. Every kernel runs on a random padded Surface, top-down and bottom-up. Its whole block is
 * compared with a copy on which the matching per-pixel operation from BlendTestSupport is looped
 * over the same rectangle, so padding and outside pixels must stay unchanged. Further tests cover
 * empty sizes, negative pitch, keep-alpha fills, inversion, and the SSE2 toward-fill against its
 * plain loop.
 */
#include "image/blend/BlendRowKernels.h"

#include <gtest/gtest.h>

#include <random>

#include "BlendTestSupport.h"
#include "image/blend/RgbTowardFill.h"

namespace lumo::image {
namespace {

using namespace blend_test;

// Pairs a fill family with its pixel size and the per-pixel operation table its kernels must
// match.
struct FillFamilyCase {
    FillFamily family;
    int bytesPerPixel;
    const Ops* ops;
    int firstSlot;  // the mode-0 member exists only in the translucent 32-bit family
};

const FillFamilyCase kFillFamilies[] = {
    {FillFamily::ArgbTranslucent, 4, &kArgbArgbOps, 0},
    {FillFamily::ArgbOpaque, 4, &kArgbRgbOps, 1},
    {FillFamily::RgbTranslucent, 3, &kRgbArgbOps, 1},
    {FillFamily::RgbOpaque, 3, &kRgbRgbOps, 1},
};

struct NoiseFamilyCase {
    NoiseFamily family;
    int bytesPerPixel;
    const Ops* ops;
};

// Both RGB noise families compare against the Noise variant of the RGB-from-ARGB operation when
// translucent, and the keep-alpha RGB families reuse the plain RGB tables.
const NoiseFamilyCase kNoiseFamilies[] = {
    {NoiseFamily::ArgbTranslucent, 4, &kArgbArgbOps},
    {NoiseFamily::ArgbOpaque, 4, &kArgbRgbOps},
    {NoiseFamily::RgbTranslucent, 3, &kRgbArgbNoiseOps},
    {NoiseFamily::RgbOpaque, 3, &kRgbRgbOps},
    {NoiseFamily::ArgbKeepAlphaTranslucent, 4, &kKeepAlphaArgbOps},
    {NoiseFamily::ArgbKeepAlphaOpaque, 4, &kKeepAlphaRgbOps},
    {NoiseFamily::RgbKeepAlphaTranslucent, 3, &kRgbArgbNoiseOps},
    {NoiseFamily::RgbKeepAlphaOpaque, 3, &kRgbRgbOps},
};

struct Rectangle {
    std::int32_t x, y, w, h;
};

// Positions 0..40 plus sizes 1..24 end at column or row 64 at most, inside the 64 x 64 surfaces
// used here.
Rectangle randomRect(std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> pos(0, 40), size(1, 24);
    return {pos(rng), pos(rng), size(rng), size(rng)};
}

// Transparent and opaque pixels exercise the shortcuts of the 32-bit classes.
void sprinkleAlphaEnds(Surface& s, std::mt19937& rng) {
    // 24-bit surfaces have no alpha byte to change.
    if (s.bytesPerPixel != 4) return;
    for (std::int32_t y = 0; y < s.height; ++y)
        for (std::int32_t x = 0; x < s.width; ++x) {
            // About a quarter of the pixels become transparent and a quarter opaque; the rest keep
            // their random alpha.
            const unsigned r = rng() % 4;
            if (r == 0) s.at(x, y)[3] = 0;
            if (r == 1) s.at(x, y)[3] = 255;
        }
}

TEST(BlendRowKernels, FillEqualsLoopingThePixelOperation) {
    std::mt19937 rng(1);
    for (const auto& fam : kFillFamilies)
        for (int slot = 0; slot < kBlendModeSlots; ++slot) {
            FillKernel kernel = fillKernel(fam.family, slot);
            // Slots below firstSlot must report no kernel at all.
            if (slot < fam.firstSlot) {
                EXPECT_EQ(kernel, nullptr);
                continue;
            }
            ASSERT_NE(kernel, nullptr);
            for (bool bottomUp : {false, true}) {
                Surface got(64, 64, fam.bytesPerPixel, bottomUp, rng);
                sprinkleAlphaEnds(got, rng);
                // want is a full copy, so comparing the blocks also catches writes outside the
                // rectangle or into row padding.
                Surface want = got;
                const Rectangle r = randomRect(rng);
                FillColor color = FillColor::fromArgb(static_cast<std::uint32_t>(rng()));
                // About a third of the colours are forced fully transparent or fully opaque so
                // that the alpha shortcuts run.
                if (rng() % 3 == 0) color.bgra[3] = rng() % 2 ? 0 : 255;
                kernel(got.at(r.x, r.y), got.pitch, r.w, r.h, color);
                for (std::int32_t j = 0; j < r.h; ++j)
                    for (std::int32_t i = 0; i < r.w; ++i) (*fam.ops)[slot](want.at(r.x + i, r.y + j), color.bgra);
                ASSERT_EQ(got.block, want.block) << "family " << static_cast<int>(fam.family) << " mode "
                                                 << kSlotModes[slot] << (bottomUp ? " bottom-up" : "");
            }
        }
}

TEST(BlendRowKernels, NoiseEqualsLoopingThePixelOperation) {
    std::mt19937 rng(2);
    for (const auto& fam : kNoiseFamilies)
        for (int slot = 0; slot < kBlendModeSlots; ++slot) {
            NoiseKernel kernel = noiseKernel(fam.family, slot);
            ASSERT_NE(kernel, nullptr);
            for (bool bottomUp : {false, true}) {
                Surface got(64, 64, fam.bytesPerPixel, bottomUp, rng);
                sprinkleAlphaEnds(got, rng);
                Surface want = got;
                const Rectangle r = randomRect(rng);
                const std::uint8_t color[4] = {10, 20, 30, 40};
                const NoiseSelectors selectors{static_cast<std::uint32_t>(rng() % 64),
                                               static_cast<std::uint32_t>(rng() % 64),
                                               static_cast<std::uint32_t>(rng() % 64),
                                               static_cast<std::uint32_t>(rng() % 32)};
                // The reference loop reads current() and then advance() once per pixel, row by
                // row, so the kernel's output must match the generator in that order.
                NoiseGenerator g = NoiseGenerator::make(selectors, color, false, r.x, r.y, r.w,
                                                        static_cast<std::uint32_t>(rng()));
                kernel(got.at(r.x, r.y), got.pitch, r.w, r.h, g);
                std::uint8_t source[4];
                for (std::int32_t j = 0; j < r.h; ++j)
                    for (std::int32_t i = 0; i < r.w; ++i) {
                        g.current(source);
                        (*fam.ops)[slot](want.at(r.x + i, r.y + j), source);
                        g.advance();
                    }
                ASSERT_EQ(got.block, want.block) << "family " << static_cast<int>(fam.family) << " mode "
                                                 << kSlotModes[slot] << (bottomUp ? " bottom-up" : "");
            }
        }
}

TEST(BlendRowKernels, EmptyRectanglesWriteNothing) {
    std::mt19937 rng(3);
    Surface s(8, 8, 4, false, rng);
    const Surface before = s;
    const FillColor color = FillColor::fromArgb(0x80FF0000u);
    // Zero and negative widths or heights must be no-ops for the fill, keep-alpha fill and invert
    // alike.
    const std::int32_t sizes[][2] = {{0, 4}, {-3, 4}, {4, 0}, {4, -2}};
    for (const auto& wh : sizes) {
        fillKernel(FillFamily::ArgbTranslucent, 2)(s.at(2, 2), s.pitch, wh[0], wh[1], color);
        fillRowsKeepAlpha(s.at(2, 2), s.pitch, wh[0], wh[1], color);
        invertRows(s.at(2, 2), s.pitch, wh[0], wh[1]);
    }
    EXPECT_EQ(s.block, before.block);
}

TEST(BlendRowKernels, NegativePitchWalksUpInMemory) {
    std::mt19937 rng(4);
    Surface s(4, 4, 3, true, rng);
    const FillColor white = FillColor::fromArgb(0xFFFFFFFFu);
    fillKernel(FillFamily::RgbOpaque, 1)(s.at(0, 1), s.pitch, 1, 2, white);
    // Rows 1 and 2 of the image: row 2 lies one pitch below row 1 in memory order.
    EXPECT_EQ(s.at(0, 2), s.at(0, 1) - 4 * 3 - 5);
    for (std::int32_t y : {1, 2}) EXPECT_EQ(s.at(0, y)[0], 255) << y;
}

// Onto alpha 0, the translucent normal fill stores the colour and its alpha unchanged: 0x40112233
// becomes BGRA bytes 33 22 11 40.
TEST(BlendRowKernels, TranslucentArgbNormalOntoTransparentStoresTheColour) {
    std::mt19937 rng(5);
    Surface s(4, 1, 4, false, rng);
    for (std::int32_t x = 0; x < 4; ++x) s.at(x, 0)[3] = 0;
    fillKernel(FillFamily::ArgbTranslucent, 0)(s.at(0, 0), s.pitch, 4, 1, FillColor::fromArgb(0x40112233u));
    for (std::int32_t x = 0; x < 4; ++x) {
        const std::uint8_t* p = s.at(x, 0);
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{0x33, 0x22, 0x11, 0x40}));
    }
}

TEST(BlendRowKernels, KeepAlphaFillAndInvertLeaveAlpha) {
    std::mt19937 rng(6);
    Surface s(16, 16, 4, true, rng);
    Surface want = s;
    const FillColor color = FillColor::fromArgb(0x7F804020u);
    fillRowsKeepAlpha(s.at(1, 1), s.pitch, 10, 12, color);
    for (std::int32_t j = 0; j < 12; ++j)
        for (std::int32_t i = 0; i < 10; ++i) {
            std::uint8_t* d = want.at(1 + i, 1 + j);
            // Reference for a translucent keep-alpha fill: each colour channel moves toward the
            // colour by ((c - d) * 0x7F) >> 8, and byte 3 is not touched.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + (((color.bgra[c] - d[c]) * 0x7F) >> 8));
        }
    EXPECT_EQ(s.block, want.block);

    const Surface beforeInvert = s;
    // Inversion turns each colour channel into 255 - v and keeps alpha; doing it twice must
    // restore the block exactly.
    invertRows(s.at(0, 0), s.pitch, 16, 16);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(s.at(x, y)[0], 255 - beforeInvert.at(x, y)[0]);
            EXPECT_EQ(s.at(x, y)[3], beforeInvert.at(x, y)[3]);
        }
    invertRows(s.at(0, 0), s.pitch, 16, 16);
    EXPECT_EQ(s.block, beforeInvert.block);
}

TEST(BlendRowKernels, RgbTowardFillSse2EqualsThePlainLoop) {
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        const bool bottomUp = n % 2 == 1;
        Surface plain(64, 8, 3, bottomUp, rng);
        Surface simd = plain;
        // Starting columns 0..7 and widths 0..56, zero included, give many alignments and
        // remainders for the SSE2 path.
        const std::int32_t x = static_cast<std::int32_t>(rng() % 8), w = static_cast<std::int32_t>(rng() % 57);
        FillColor color = FillColor::fromArgb(static_cast<std::uint32_t>(rng()));
        // Alpha is kept within 1..254, the translucent range.
        color.bgra[3] = static_cast<std::uint8_t>(1 + rng() % 254);
        fillRowsTowardRgb(plain.at(x, 1), plain.pitch, w, 6, color);
        fillRowsTowardRgbSse2(simd.at(x, 1), simd.pitch, w, 6, color);
        ASSERT_EQ(simd.block, plain.block) << "width " << w << " alpha " << int(color.bgra[3]);
    }
}

}  // namespace
}  // namespace lumo::image
