/*
 * Pins the portable row kernels and the colour kernels with worked values and cross-checks. Row
 * kernels come from lookups taking target format, source format and an opacity flag, and are
 * called with the same pitch, size and value arguments. Beyond the worked pixels, every 8-bit
 * source is checked to draw exactly as its grey 24-bit expansion. The tinted 24-bit SIMD forms are
 * swept against their scalar models at both SIMD widths through a global switch that is restored
 * afterwards. Colorize and monotone are checked on hand-worked colours.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/CpuFeatures.h"
#include "image/kernels/ColorKernels.h"
#include "image/kernels/ImageRowKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

std::vector<int> bytes(const std::uint8_t* p, int n) { return std::vector<int>(p, p + n); }

TEST(ImageRowKernels, StatedValues) {
    // copyImageScaleAlpha 32/32 at opacity 128: alpha 255 -> 128, alpha 1 -> 0.
    {
        const std::uint8_t s[8] = {1, 2, 3, 255, 4, 5, 6, 1};
        std::uint8_t d[8] = {};
        // The colour bytes are copied as they are; only alpha is scaled by the opacity.
        copyAlphaRowKernel(RowFormat::Argb, RowFormat::Argb, true)(d, 8, s, 8, 2, 1, 128);
        EXPECT_EQ(bytes(d, 8), (std::vector<int>{1, 2, 3, 128, 4, 5, 6, 0}));
    }
    // addImage 32/8 onto half-transparent white: 128 + 200 saturates.
    {
        const std::uint8_t v[1] = {200};
        std::uint8_t d[4] = {255, 255, 255, 128};
        // The 8-bit value is added to alpha, and 128 + 200 = 328 clamps at 255; the white colour
        // bytes stay 255.
        addImageRowKernel(RowFormat::Argb, RowFormat::Bs, false)(d, 4, v, 1, 1, 1, 0);
        EXPECT_EQ(bytes(d, 4), (std::vector<int>{255, 255, 255, 255}));
    }
    // crossFadeImages 32/32 of two transparent pixels: colour kept, alpha 0.
    {
        const std::uint8_t p[4] = {10, 20, 30, 0}, q[4] = {40, 50, 60, 0};
        std::uint8_t d[4] = {7, 8, 9, 10};
        crossFadeRowsArgbArgb(d, 4, p, 4, q, 4, 1, 1, 100);
        // The target's colour bytes 7, 8, 9 are kept and only its alpha becomes 0.
        EXPECT_EQ(bytes(d, 4), (std::vector<int>{7, 8, 9, 0}));
    }
    // copyImageMasked with mask 0: the source colour with alpha 0.
    {
        const std::uint8_t s[4] = {10, 20, 30, 200}, m[1] = {0};
        std::uint8_t d[4] = {1, 1, 1, 1};
        maskedCopyRowsArgbArgb(d, 4, s, 4, m, 1, 1, 1, nullptr);
        EXPECT_EQ(bytes(d, 4), (std::vector<int>{10, 20, 30, 0}));
    }
}

TEST(ImageRowKernels, MaskedCopyAndRangeTable) {
    const std::uint8_t s32[4] = {10, 20, 30, 128}, s24[3] = {10, 20, 30}, m[1] = {255};
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i / 2);
    std::uint8_t d[4] = {};
    maskedCopyRowsArgbArgb(d, 4, s32, 4, m, 1, 1, 1, nullptr);
    EXPECT_EQ(d[3], 128);
    // The table maps the mask 255 to 127, which is then scaled by the source alpha: 127 * 128 /
    // 255 = 63.
    maskedCopyRowsArgbArgb(d, 4, s32, 4, m, 1, 1, 1, table);
    EXPECT_EQ(d[3], 127 * 128 / 255);
    // A 24-bit source has no alpha, so the alpha is the table value 127 alone and the colour is
    // copied.
    maskedCopyRowsArgbRgb(d, 4, s24, 3, m, 1, 1, 1, table);
    EXPECT_EQ(bytes(d, 4), (std::vector<int>{10, 20, 30, 127}));
}

TEST(ImageRowKernels, CrossFadeWeighsByAlphaOrMixesOpaqueSources) {
    const std::uint8_t p[4] = {0, 0, 0, 255}, q[4] = {255, 100, 0, 51};
    std::uint8_t d[4] = {};
    // The black opaque pixel adds nothing to the colour sums, so each channel is the second
    // pixel's share of the total weight.
    crossFadeRowsArgbArgb(d, 4, p, 4, q, 4, 1, 1, 128);
    // w1 = 255 * 127, w2 = 51 * 128, W = 38913.
    EXPECT_EQ(bytes(d, 4), (std::vector<int>{255 * 6528 / 38913, 100 * 6528 / 38913, 0, 38913 / 255}));
    const std::uint8_t r24[3] = {200, 0, 100};
    // The 32-bit source's alpha of 51 plays no part here; each channel moves 128/255 of the way
    // from the 24-bit pixel to the 32-bit one, and the result is opaque.
    crossFadeRowsMixed(d, 4, r24, 3, 3, q, 4, 4, 1, 1, 128);
    // Truncated toward zero: 100 + (0 - 100) * 128 / 255 = 100 - 50.
    EXPECT_EQ(bytes(d, 4), (std::vector<int>{200 + 55 * 128 / 255, 100 * 128 / 255, 100 - 50, 255}));
}

// An 8-bit source draws exactly as the grey 24-bit image of it.
TEST(ImageRowKernels, GreySourcesEqualTheirColourExpansion) {
    std::mt19937 rng(9);
    constexpr int kW = 37, kH = 3;
    std::vector<std::uint8_t> grey(kW * kH), rgb(kW * kH * 3);
    // Each grey byte is copied into all three channels of the matching 24-bit pixel, so both
    // sources describe the same image.
    for (int i = 0; i < kW * kH; ++i) grey[i] = rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = biasedByte(rng);
    using Lookup = ImageRowKernel (*)(RowFormat, RowFormat, bool);
    for (Lookup lookup : {Lookup{drawImageRowKernel}, Lookup{addImageRowKernel}, Lookup{copyAlphaRowKernel}})
        for (RowFormat target : {RowFormat::Argb, RowFormat::Rgb})
            for (bool opacity : {false, true}) {
                const ImageRowKernel fromGrey = lookup(target, RowFormat::Bs, opacity);
                const ImageRowKernel fromRgb = lookup(target, RowFormat::Rgb, opacity);
                // Every lookup must offer an 8-bit source form for both targets and both opacity
                // settings.
                ASSERT_NE(fromGrey, nullptr);
                if (fromRgb == nullptr) continue;  // 24/24 drawing is the SIMD kernels'
                const int tb = target == RowFormat::Argb ? 4 : 3;
                std::vector<std::uint8_t> start(kW * kH * tb);
                for (auto& b : start) b = biasedByte(rng);
                auto a = start, b = start;
                // Both calls get the same value 77 and the same starting target, so any difference
                // comes from how the source is read.
                fromGrey(a.data(), kW * tb, grey.data(), kW, kW, kH, 77);
                fromRgb(b.data(), kW * tb, rgb.data(), kW * 3, kW, kH, 77);
                EXPECT_EQ(a, b);
            }
}

TEST(ImageRowKernels, TintedDrawHasNoOpaqueShortcutWhereTheKernelHasOne) {
    const std::uint8_t s[4] = {255, 255, 255, 255};
    std::uint8_t portable[3] = {0, 0, 0}, kernel[3] = {0, 0, 0};
    // Tint alpha 0 leaves the source as it is.
    tintedRowKernel(RowFormat::Rgb, RowFormat::Argb)(portable, 3, s, 4, 1, 1, 0x00000000u);
    kernelTintRgbArgb(kernel, 3, s, 4, 1, 1, 0x00000000u);
    // The portable path still lerps at tint alpha 0 and turns 255 into 254.
    EXPECT_EQ(portable[0], 254);
    // The kernel copies the source unchanged at tint alpha 0.
    EXPECT_EQ(kernel[0], 255);
    std::uint8_t t[3] = {};
    const std::uint8_t s24[3] = {0, 100, 200};
    tintedRowKernel(RowFormat::Rgb, RowFormat::Rgb)(t, 3, s24, 3, 1, 1, 0x80FFFFFFu);
    // Each channel moves half its distance toward 255, truncated: 0 becomes 127, 100 becomes 177,
    // 200 becomes 227.
    EXPECT_EQ(bytes(t, 3), (std::vector<int>{127, 177, 227}));
}

TEST(ColorKernels, SimdFormsEqualTheirScalarModels) {
    // The tinted 24-from-32 rows are drawn by the blend with its AVX2 steps.
    const bool wideWas = avx2KernelsEnabled;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "256-bit" : "128-bit");
        avx2KernelsEnabled = wide;
        for (std::uint32_t color : {0x00FFFFFFu, 0x80102030u, 0xFF808080u, 0x37FF00A0u}) {
            // The 24-from-24 form has no AVX2 steps.
            if (wide)
                expectSimdEqualsScalar("tint 24/24", {3, {3}}, [color](bool simd, const SweepArgs& a) {
                    (simd ? kernelTintRgbRgbSse2 : kernelTintRgbRgb)(a.target, a.targetPitch, a.source[0],
                                                                    a.sourcePitch[0], a.width, a.height, color);
                });
            expectSimdEqualsScalar("tint 24/32", {3, {4}}, [color](bool simd, const SweepArgs& a) {
                (simd ? kernelTintRgbArgbSse2 : kernelTintRgbArgb)(a.target, a.targetPitch, a.source[0],
                                                                  a.sourcePitch[0], a.width, a.height, color);
            });
        }
    }
    avx2KernelsEnabled = wideWas;
}

TEST(ColorKernels, ColorizeAndMonotoneValues) {
    struct Case {
        std::int32_t hue, saturation, lightness;
        std::uint8_t source[3];
        std::vector<int> want;
    };
    const Case cases[] = {
        {300, 0, 0, {10, 200, 50}, {105, 105, 105}},   // no saturation: the lightness as grey
        {0, 256, 0, {128, 128, 128}, {0, 0, 255}},     // hue 0 is red
        {512, 256, 0, {128, 128, 128}, {0, 255, 0}},   // 512 green
        {1024, 256, 0, {128, 128, 128}, {255, 0, 0}},  // 1024 blue
        {0, 0, 256, {0, 0, 0}, {255, 255, 255}},       // full lightness
        {0, 0, -256, {255, 255, 255}, {0, 0, 0}},      // no lightness
        {0, 0, 128, {0, 0, 0}, {127, 127, 127}},       // toward 255: (255 * 128) >> 8
    };
    for (const Case& c : cases) {
        std::uint8_t d[3] = {};
        kernelColorize(d, 3, c.source, 3, 1, 1, c.hue, c.saturation, c.lightness);
        EXPECT_EQ(bytes(d, 3), c.want) << c.hue << " " << c.saturation << " " << c.lightness;
    }
    const std::uint8_t s[3] = {70, 140, 210};  // grey (70 + 560 + 420) / 7 = 150
    std::uint8_t d[3] = {};
    kernelMonotoneRgb(d, 3, s, 3, 1, 1, 0x00FFFFFFu);
    EXPECT_EQ(bytes(d, 3), (std::vector<int>{150, 150, 150}));
    kernelMonotoneRgb(d, 3, s, 3, 1, 1, 0x00FF8000u);  // red 255, green 128, blue 0
    // The grey 150 is scaled by each colour channel over 255: blue 0 gives 0, green 128 * 150 /
    // 255 gives 75, red 255 gives 150.
    EXPECT_EQ(bytes(d, 3), (std::vector<int>{0, 75, 150}));
}

}  // namespace
}  // namespace lumo::image
