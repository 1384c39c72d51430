/*
 * Checks the one-to-one pixel kernels: byte and format copies, 24/32 blends and lerps, OVER
 * compositing, a table ramp and a patterned copy, each taking target and source with pitches,
 * width and height. Most tests run the scalar and SIMD forms on copies of the same bytes and
 * demand equal output, through the sweep helper or over exhaustive grids of alpha, colour and
 * opacity; the rest pin exact bytes. The global avx2KernelsEnabled switches 256-bit steps inside
 * the SIMD forms, so tests that vary it set it before each call and restore the saved value at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/CpuFeatures.h"
#include "image/blend/PixelBlend.h"
#include "image/kernels/BlendKernels.h"
#include "image/kernels/CopyKernels.h"
#include "image/kernels/OverKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

// Opacities 1, 77, 128, 254 and 255 cover both ends of the range and its middle, each under both
// settings of the AVX2 flag.
TEST(SameSizeKernels, SimdFormsEqualTheirScalarModels) {
    expectSimdEqualsScalar("copy bytes", {1, {1, 0}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelCopyBytesSse2 : kernelCopyBytes)(a.target, a.targetPitch, a.source[0], a.sourcePitch[0], a.width,
                                                      a.height);
    });
    expectSimdEqualsScalar("copy 32/24", {4, {3, 0}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelCopyArgbRgbSse2 : kernelCopyArgbRgb)(a.target, a.targetPitch, a.source[0], a.sourcePitch[0],
                                                          a.width, a.height);
    });
    // The 24/32 blends have an eight-pixel form where the processor has AVX2.
    const bool wideWas = avx2KernelsEnabled;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "256-bit" : "128-bit");
        avx2KernelsEnabled = wide;
        expectSimdEqualsScalar("blend 24/32", {3, {4, 0}}, [](bool simd, const SweepArgs& a) {
            (simd ? kernelBlendRgbArgbSse2 : kernelBlendRgbArgb)(a.target, a.targetPitch, a.source[0],
                                                                a.sourcePitch[0], a.width, a.height);
        });
        for (std::int32_t o : {1, 77, 128, 254, 255}) {
            expectSimdEqualsScalar("lerp 24/24", {3, {3, 0}}, [o](bool simd, const SweepArgs& a) {
                (simd ? kernelLerpRgbRgbOpacitySse2 : kernelLerpRgbRgbOpacity)(a.target, a.targetPitch, a.source[0],
                                                                              a.sourcePitch[0], a.width, a.height, o);
            });
            expectSimdEqualsScalar("blend-o 24/32", {3, {4, 0}}, [o](bool simd, const SweepArgs& a) {
                (simd ? kernelBlendRgbArgbOpacitySse2 : kernelBlendRgbArgbOpacity)(
                    a.target, a.targetPitch, a.source[0], a.sourcePitch[0], a.width, a.height, o);
            });
        }
    }
    // Puts the flag back so later tests see the setting they started with.
    avx2KernelsEnabled = wideWas;
}

// The OVER kernels have a 256-bit form where the processor has AVX2; both it
// and the 128-bit one must give the scalar bytes.
TEST(SameSizeKernels, OverFormsEqualTheirScalarModels) {
    const bool wideWas = avx2KernelsEnabled;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "256-bit" : "128-bit");
        avx2KernelsEnabled = wide;
        expectSimdEqualsScalar("over 32/32", {4, {4, 0}}, [](bool simd, const SweepArgs& a) {
            (simd ? kernelOverArgbArgbSse2 : kernelOverArgbArgb)(a.target, a.targetPitch, a.source[0], a.sourcePitch[0],
                                                                 a.width, a.height);
        });
        for (std::int32_t o : {1, 77, 128, 254, 255}) {
            expectSimdEqualsScalar("over 32/24 opacity", {4, {3, 0}}, [o](bool simd, const SweepArgs& a) {
                (simd ? kernelOverArgbRgbOpacitySse2 : kernelOverArgbRgbOpacity)(
                    a.target, a.targetPitch, a.source[0], a.sourcePitch[0], a.width, a.height, o);
            });
            expectSimdEqualsScalar("over 32/32 opacity", {4, {4, 0}}, [o](bool simd, const SweepArgs& a) {
                (simd ? kernelOverArgbArgbOpacitySse2 : kernelOverArgbArgbOpacity)(
                    a.target, a.targetPitch, a.source[0], a.sourcePitch[0], a.width, a.height, o);
            });
        }
    }
    avx2KernelsEnabled = wideWas;
}

// Every pair of source and target alpha in one group of pixels with every
// other case: rows of 256 targets, one per target alpha, under one source
// alpha, with random colours.
TEST(SameSizeKernels, OverEqualsItsScalarModelForEveryAlphaPair) {
    const bool wideWas = avx2KernelsEnabled;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> source(256 * 4 * 256), target(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Row r carries source alpha r and column c target alpha c, so each (sa, da) pair occurs
        // once among 256 by 256 pixels of pitch 1024: byte i has sa = i / 1024 and da = i / 4 %
        // 256, the decoding the failure message uses.
        source[i] = static_cast<std::uint8_t>(i % 4 == 3 ? i / 1024 : rng());
        target[i] = static_cast<std::uint8_t>(i % 4 == 3 ? i / 4 % 256 : rng());
    }
    for (bool wide : {true, false}) {
        avx2KernelsEnabled = wide;
        std::vector<std::uint8_t> scalar = target, simd = target;
        kernelOverArgbArgb(scalar.data(), 1024, source.data(), 1024, 256, 256);
        kernelOverArgbArgbSse2(simd.data(), 1024, source.data(), 1024, 256, 256);
        // Compared byte by byte so a failure names its alpha pair and channel; the opacity runs
        // below compare whole buffers.
        for (std::size_t i = 0; i < simd.size(); ++i)
            ASSERT_EQ(simd[i], scalar[i]) << "sa " << i / 1024 << " da " << i / 4 % 256 << " byte " << i % 4
                                          << (wide ? " 256-bit" : " 128-bit");
        for (std::int32_t o : {1, 128, 255}) {
            std::vector<std::uint8_t> scalarO = target, simdO = target;
            kernelOverArgbArgbOpacity(scalarO.data(), 1024, source.data(), 1024, 256, 256, o);
            kernelOverArgbArgbOpacitySse2(simdO.data(), 1024, source.data(), 1024, 256, 256, o);
            ASSERT_EQ(simdO, scalarO) << "opacity " << o << (wide ? " 256-bit" : " 128-bit");
        }
    }
    avx2KernelsEnabled = wideWas;
}

// The interpolations against the floor formulas over every (s, d, a).
TEST(SameSizeKernels, LerpBlendAndBlendOpacityEqualTheFloorFormulasEverywhere) {
    // One row per a: 256 * 256 pixels covering every (s, d).
    std::vector<std::uint8_t> source24(256 * 256 * 3), source32(256 * 256 * 4), start(256 * 256 * 3);
    for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; ++d) {
            // Pixel s * 256 + d holds source colour s and starting colour d in all three channels,
            // so every (s, d) pair appears once; only the source alpha changes with a.
            const std::size_t i = static_cast<std::size_t>(s) * 256 + d;
            for (int c = 0; c < 3; ++c) {
                source24[3 * i + c] = static_cast<std::uint8_t>(s);
                source32[4 * i + c] = static_cast<std::uint8_t>(s);
                start[3 * i + c] = static_cast<std::uint8_t>(d);
            }
        }
    // Floor rather than truncation: d 1, s 0, a 128 gives 1 + floor(-0.5) = 0, which is what an
    // arithmetic right shift of the negative product yields.
    const auto floorLerp = [](int d, int s, int a) { return d + static_cast<int>(std::floor((s - d) * a / 256.0)); };
    int failures = 0;
    // failures caps the report at five mismatches, and each mismatch also ends its d loop.
    for (int a = 0; a < 256 && failures < 5; ++a) {
        for (std::size_t i = 0; i < 256 * 256; ++i) source32[4 * i + 3] = static_cast<std::uint8_t>(a);
        for (int form : {0, 1, 2}) {
            // The pixel form, the 128-bit and the 256-bit one.
            const bool simd = form != 0;
            const bool wideWas = avx2KernelsEnabled;
            avx2KernelsEnabled = form == 2;
            auto lerp = start, blend = start, blendO = start;
            const std::int32_t pitch24 = 256 * 3, pitch32 = 256 * 4;
            // The lerp has no AVX2 steps: form 2 leaves its expected bytes.
            if (form != 2)
                (simd ? kernelLerpRgbRgbOpacitySse2 : kernelLerpRgbRgbOpacity)(lerp.data(), pitch24, source24.data(),
                                                                              pitch24, 256, 256, a);
            (simd ? kernelBlendRgbArgbSse2 : kernelBlendRgbArgb)(blend.data(), pitch24, source32.data(), pitch32, 256,
                                                                256);
            // BLEND-O at opacity 255 reaches every weight a * 255 >> 8; at
            // opacity a + 1 over sa = 255 the weight is a when a < 255.
            (simd ? kernelBlendRgbArgbOpacitySse2 : kernelBlendRgbArgbOpacity)(blendO.data(), pitch24, source32.data(),
                                                                              pitch32, 256, 256, 255);
            // At opacity 255 the weight is a * 255 >> 8: a 1 gives 0, leaving d; a 128 gives 127;
            // a 255 gives 254.
            const int weightO = a * 255 >> 8;
            for (int s = 0; s < 256 && failures < 5; ++s)
                for (int d = 0; d < 256; ++d) {
                    const std::size_t i = 3 * (static_cast<std::size_t>(s) * 256 + d);
                    // Form 2 never ran the lerp, so its buffer still holds the starting d.
                    const int wantLerp = form == 2 ? d : floorLerp(d, s, a);
                    // The plain blend has both shortcuts, alpha 0 keeping d and alpha 255 storing
                    // s; BLEND-O only skips weight 0, so weight 254 still follows the floor
                    // formula.
                    const int wantBlend = a == 0 ? d : a == 255 ? s : floorLerp(d, s, a);
                    const int wantBlendO = weightO == 0 ? d : floorLerp(d, s, weightO);
                    if (lerp[i] != wantLerp || blend[i] != wantBlend || blendO[i] != wantBlendO) {
                        ADD_FAILURE() << "s " << s << " d " << d << " a " << a << " form " << form << ": lerp "
                                      << int{lerp[i]} << "/" << wantLerp << ", blend " << int{blend[i]} << "/"
                                      << wantBlend << ", blend-o " << int{blendO[i]} << "/" << wantBlendO;
                        ++failures;
                        break;
                    }
                }
            avx2KernelsEnabled = wideWas;
        }
    }
}

// BLEND-O over every (sa, o) pair: the weight is o * sa >> 8 and 0 skips.
TEST(SameSizeKernels, BlendOpacityWeightsByOpacityTimesAlpha) {
    for (bool simd : {false, true})
        for (int o = 0; o < 256; ++o) {
            std::vector<std::uint8_t> source(256 * 4), target(256 * 3, 0);
            for (int sa = 0; sa < 256; ++sa) {
                source[4 * sa] = source[4 * sa + 1] = source[4 * sa + 2] = 255;
                source[4 * sa + 3] = static_cast<std::uint8_t>(sa);
            }
            (simd ? kernelBlendRgbArgbOpacitySse2 : kernelBlendRgbArgbOpacity)(target.data(), 0, source.data(), 0, 256,
                                                                              1, o);
            // Black target, white source with alpha sa, pitch 0 since height is 1; only blue is
            // checked. With o 128 and sa 255 the weight is 127 and blue 255 * 127 >> 8 = 126; o 0
            // leaves every pixel 0.
            for (int sa = 0; sa < 256; ++sa) ASSERT_EQ(target[3 * sa], (255 * (o * sa >> 8)) >> 8) << o << " " << sa;
        }
}

// One single-pixel OVER case: starting target d, source s and the expected target, byte 3 being
// alpha in each.
struct OverCase {
    const char* what;
    std::uint8_t d[4];
    std::uint8_t s[4];
    std::uint8_t want[4];
};

TEST(SameSizeKernels, OverValues) {
    // Half white over half black must give 169 with alpha 192 from both kernel forms, while
    // compositeArgbOver gives 170 for the same pixel, so the two differ by a byte here. The
    // opaque-target case follows the floor lerp at weight 128: 0 + (255 * 128 >> 8) = 127 and 255
    // + (-255 * 128 >> 8) = 127, with equal channels unchanged.
    const OverCase cases[] = {
        {"general step, reciprocal", {0, 0, 0, 128}, {255, 255, 255, 128}, {169, 169, 169, 192}},
        {"transparent source skips", {1, 2, 3, 4}, {9, 9, 9, 0}, {1, 2, 3, 4}},
        {"opaque source copies", {1, 2, 3, 4}, {9, 8, 7, 255}, {9, 8, 7, 255}},
        {"transparent target copies", {1, 2, 3, 0}, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {"opaque target lerps", {0, 255, 100, 255}, {255, 0, 100, 128}, {127, 127, 100, 255}},
    };
    for (const auto& c : cases)
        for (bool simd : {false, true}) {
            std::uint8_t d[4] = {c.d[0], c.d[1], c.d[2], c.d[3]};
            (simd ? kernelOverArgbArgbSse2 : kernelOverArgbArgb)(d, 4, c.s, 4, 1, 1);
            EXPECT_EQ(std::vector<int>(d, d + 4), std::vector<int>(c.want, c.want + 4)) << c.what << " " << simd;
        }
    // The portable compositing divides exactly and gives 170.
    std::uint8_t d[4] = {0, 0, 0, 128};
    const std::uint8_t s[4] = {255, 255, 255, 128};
    compositeArgbOver(d, s);
    EXPECT_EQ(d[0], 170);
}

// Pixel 0 lands on alpha 0 and stores the source colour with the scaled alpha 127; pixel 1 is
// white over opaque black at weight 127, giving 126 with alpha kept at 255. A 24-bit source at
// opacity 99 stores alpha 99 itself, not 99 * 255 >> 8 = 98.
TEST(SameSizeKernels, OverOpacityScalesTheAlphaAndStoresOntoTransparent) {
    for (bool simd : {false, true}) {
        std::uint8_t d[8] = {1, 2, 3, 0, 0, 0, 0, 255};
        const std::uint8_t s[8] = {200, 100, 50, 255, 255, 255, 255, 255};
        (simd ? kernelOverArgbArgbOpacitySse2 : kernelOverArgbArgbOpacity)(d, 8, s, 8, 2, 1, 128);
        // a = 128 * 255 >> 8 = 127.
        EXPECT_EQ(std::vector<int>(d, d + 8), (std::vector<int>{200, 100, 50, 127, 126, 126, 126, 255}));
        std::uint8_t d24[4] = {0, 0, 0, 0};
        const std::uint8_t s24[3] = {10, 20, 30};
        (simd ? kernelOverArgbRgbOpacitySse2 : kernelOverArgbRgbOpacity)(d24, 4, s24, 3, 1, 1, 99);
        EXPECT_EQ(std::vector<int>(d24, d24 + 4), (std::vector<int>{10, 20, 30, 99}));
    }
}

TEST(SameSizeKernels, BlendOfBlackOverWhiteAtHalf) {
    for (bool simd : {false, true}) {
        std::uint8_t d[3] = {255, 255, 255};
        const std::uint8_t s[4] = {0, 0, 0, 128};
        (simd ? kernelBlendRgbArgbSse2 : kernelBlendRgbArgb)(d, 3, s, 4, 1, 1);
        // 255 + (-255 * 128 >> 8) = 255 - 128: the negative product shifts down, so the result is
        // 127 rather than 128.
        EXPECT_EQ(d[0], 127);
    }
}

TEST(SameSizeKernels, FormatCopiesAndTables) {
    const std::uint8_t argb[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t rgb[6] = {9, 10, 11, 12, 13, 14};
    std::uint8_t t32[8] = {0, 0, 0, 50, 0, 0, 0, 60};
    // Only the colour bytes are overwritten, so alphas 50 and 60 survive.
    kernelCopyArgbKeepAlpha(t32, 8, argb, 8, 2, 1);
    EXPECT_EQ(std::vector<int>(t32, t32 + 8), (std::vector<int>{1, 2, 3, 50, 5, 6, 7, 60}));
    // The 24-bit source fills the colour bytes and the alphas again stay 50 and 60.
    kernelCopyRgbIntoArgb(t32, 8, rgb, 6, 2, 1);
    EXPECT_EQ(std::vector<int>(t32, t32 + 8), (std::vector<int>{9, 10, 11, 50, 12, 13, 14, 60}));
    // This 24-to-32 copy writes alpha 255 instead of keeping the target's.
    kernelCopyArgbRgb(t32, 8, rgb, 6, 2, 1);
    EXPECT_EQ(std::vector<int>(t32, t32 + 8), (std::vector<int>{9, 10, 11, 255, 12, 13, 14, 255}));
    std::uint8_t t24[6] = {};
    // The 32-to-24 copy drops each source alpha byte.
    kernelCopyRgbArgb(t24, 6, argb, 8, 2, 1);
    EXPECT_EQ(std::vector<int>(t24, t24 + 6), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    std::uint8_t table[256];
    // An inverting table: source bytes 9, 10, 11 map to 246, 245, 244, one target byte per source
    // byte.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
    std::uint8_t bs[3] = {};
    kernelRampBs(bs, 3, rgb, 3, 3, 1, table);
    EXPECT_EQ(std::vector<int>(bs, bs + 3), (std::vector<int>{246, 245, 244}));
}

// The four-pixel copy reads whole 16-byte groups: a row that ends where its
// memory ends must still be read only inside (the sanitizer build sees any
// byte past it), and every width gives the pixels with alpha 255.
TEST(SameSizeKernels, WideCopyFrom24BitReadsOnlyTheRow) {
    // Widths 1 to 16 give row lengths 3 * width covering every remainder modulo 16; values 7 * i +
    // width differ per byte so a misplaced byte shows.
    for (std::int32_t width = 1; width <= 24; ++width) {
        const auto source = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width) * 3);
        for (std::int32_t i = 0; i < width * 3; ++i) source[i] = static_cast<std::uint8_t>(7 * i + width);
        std::vector<std::uint8_t> target(static_cast<std::size_t>(width) * 4);
        kernelCopyArgbRgbSse2(target.data(), width * 4, source.get(), width * 3, width, 1);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::vector<int> got(target.begin() + 4 * x, target.begin() + 4 * x + 4);
            ASSERT_EQ(got, (std::vector<int>{source[3 * x], source[3 * x + 1], source[3 * x + 2], 255}))
                << "width " << width << ", pixel " << x;
        }
    }
}

// All source bytes are 200 and the target starts at 0, so blue 200 marks a copied pixel, and each
// of the 16 by 4 pixels is checked against ditherSelects at its column and row shifted by x and y.
// One set bit is expected to select 2 of 64 pixels, matching 32 bits repeated every 8 columns and
// 4 rows.
TEST(SameSizeKernels, PatternedCopySelectsByTargetPosition) {
    std::vector<std::uint8_t> source(16 * 4 * 3, 200);
    struct Case {
        std::uint32_t pattern;
        std::int32_t x, y;
        int expectCopied;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{0xFFFFFFFFu, 3, 5, 64}, Case{0x80000000u, 0, 0, 2},
                         Case{0x80000000u, 1, 0, 2}, Case{0x00000001u, 7, 1, 2}}) {
        std::vector<std::uint8_t> target(16 * 4 * 3, 0);
        kernelCopyPatterned(target.data(), 48, source.data(), 48, 16, 4, c.pattern, c.x, c.y);
        int copied = 0;
        for (int i = 0; i < 64; ++i) {
            const bool want = ditherSelects(c.pattern, c.x + i % 16, c.y + i / 16);
            EXPECT_EQ(target[3 * i] == 200, want);
            copied += target[3 * i] == 200;
        }
        EXPECT_EQ(copied, c.expectCopied) << std::hex << c.pattern;
    }
    // Byte 3 is row 0, bit 7 is column 0.
    EXPECT_TRUE(ditherSelects(0x80000000u, 0, 0));
    // Byte 0 is row 3 and its bit 0 column 7, so 0x00000001 selects (7, 3) but not (7, 2).
    EXPECT_TRUE(ditherSelects(0x00000001u, 7, 3));
    EXPECT_FALSE(ditherSelects(0x00000001u, 7, 2));
}

}  // namespace
}  // namespace lumo::image
