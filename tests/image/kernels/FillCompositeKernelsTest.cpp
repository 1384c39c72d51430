#include "image/kernels/FillCompositeKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/CpuFeatures.h"
#include "image/blend/PixelBlend.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

using FillCall = void (*)(std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t);

// Runs a body with the 512-bit forms, with the 256-bit ones at most and with
// the 128-bit ones; each must give the pixel form's bytes.
template <class Body>
void forBothWidths(Body body) {
    using velmarin::test::SimdWidest;
    for (SimdWidest widest : {SimdWidest::kAvx512, SimdWidest::kAvx2, SimdWidest::kSse2}) {
        SCOPED_TRACE(widest == SimdWidest::kAvx512 ? "512-bit" : widest == SimdWidest::kAvx2 ? "256-bit" : "128-bit");
        const velmarin::test::SimdWidthSwitch width(widest);
        body();
    }
}

// Every colour alpha against every target alpha (one per row), with random
// colour bytes in 63 columns (a step of each width and a pixel tail): each
// divisor the steps meet, and the tails.
TEST(FillCompositeKernels, FillsEqualThePixelFormForEveryPairOfAlphas) {
    struct Case {
        const char* name;
        FillCall pixel, simd;
        std::uint32_t lastAlpha;
    };
    const Case cases[] = {{"over", kernelFillArgbOver, kernelFillArgbOverSse2, 254},
                          {"add", kernelFillArgbAdd, kernelFillArgbAddSse2, 255}};
    constexpr std::int32_t kWidth = 63, kHeight = 256, kPitch = kWidth * 4;
    forBothWidths([&] {
        std::mt19937 rng(5);
        for (const Case& c : cases)
            for (std::uint32_t alpha = 1; alpha <= c.lastAlpha; ++alpha) {
                std::vector<std::uint8_t> pixel(kPitch * kHeight);
                for (auto& b : pixel) b = static_cast<std::uint8_t>(rng());
                for (std::int32_t y = 0; y < kHeight; ++y)
                    for (std::int32_t x = 0; x < kWidth; ++x) pixel[y * kPitch + 4 * x + 3] = static_cast<std::uint8_t>(y);
                std::vector<std::uint8_t> simd = pixel;
                const std::uint32_t color = alpha << 24 | (rng() & 0xFFFFFFu);
                c.pixel(pixel.data(), kPitch, kWidth, kHeight, color);
                c.simd(simd.data(), kPitch, kWidth, kHeight, color);
                ASSERT_EQ(simd, pixel) << c.name << " colour " << std::hex << color;
            }
    });
}

// The add fill works out a group in full only where it must: rows drawn from
// a few pixel values (one translucent, some opaque, one of them a pixel the
// fill leaves as it is) in runs of every length, so that groups are one
// pixel throughout, that pixel among opaque ones, opaque alone, or mixed,
// for every colour alpha; and opaque rows of every channel value.
TEST(FillCompositeKernels, AddFillOnRunsOfFewPixelsEqualsThePixelForm) {
    constexpr std::int32_t kWidth = 53, kHeight = 24, kPitch = kWidth * 4;
    forBothWidths([] {
        std::mt19937 rng(11);
        for (std::uint32_t alpha = 1; alpha <= 255; ++alpha) {
            const std::uint32_t color = alpha << 24 | static_cast<std::uint32_t>(rng() & 0xFFFFFFu);
            const std::uint32_t values[] = {0xFEFCFCFCu, 0xFF000000u | static_cast<std::uint32_t>(rng() & 0xFFFFFFu),
                                            0xFFFFFFFFu, static_cast<std::uint32_t>(rng()), 0xFFFEFEFEu};
            std::vector<std::uint8_t> pixel(kPitch * kHeight);
            for (std::int32_t y = 0; y < kHeight; ++y) {
                const std::int32_t run = 1 + y * 3;
                std::uint32_t v = values[rng() % 5];
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    if (x % run == 0) v = values[y % 3 == 0 ? rng() % 3 : rng() % 5];
                    for (int k = 0; k < 4; ++k) pixel[y * kPitch + 4 * x + k] = static_cast<std::uint8_t>(v >> (8 * k));
                }
            }
            std::vector<std::uint8_t> simd = pixel;
            kernelFillArgbAdd(pixel.data(), kPitch, kWidth, kHeight, color);
            kernelFillArgbAddSse2(simd.data(), kPitch, kWidth, kHeight, color);
            ASSERT_EQ(simd, pixel) << "colour " << std::hex << color;
            // An opaque row of every channel value under a colour with one
            // full channel: the opaque step meets every room 255 - d.
            std::vector<std::uint8_t> ramp(4 * 256);
            for (int x = 0; x < 256; ++x)
                for (int k = 0; k < 4; ++k) ramp[4 * x + k] = static_cast<std::uint8_t>(k == 3 ? 255 : x);
            std::vector<std::uint8_t> rampSimd = ramp;
            const std::uint32_t full = color | 0xFFu << (8 * (alpha % 3));
            kernelFillArgbAdd(ramp.data(), 4 * 256, 256, 1, full);
            kernelFillArgbAddSse2(rampSimd.data(), 4 * 256, 256, 1, full);
            ASSERT_EQ(rampSimd, ramp) << "colour " << std::hex << full;
        }
    });
}

// The over fill keeps the weights of the last target alpha a whole group had:
// rows of runs of every length, each run of one target alpha drawn from a few
// (clear, opaque, translucent), so that groups of one alpha, the same alpha
// after a mixed group or an opaque one, and a new alpha all occur, for every
// colour alpha.
TEST(FillCompositeKernels, OverFillOnRunsOfFewTargetAlphasEqualsThePixelForm) {
    constexpr std::int32_t kWidth = 61, kHeight = 24, kPitch = kWidth * 4;
    forBothWidths([] {
        std::mt19937 rng(17);
        for (std::uint32_t alpha = 1; alpha <= 254; ++alpha) {
            const std::uint32_t color = alpha << 24 | static_cast<std::uint32_t>(rng() & 0xFFFFFFu);
            const std::uint8_t alphas[] = {0, 255, static_cast<std::uint8_t>(rng()), 254, 1};
            std::vector<std::uint8_t> pixel(kPitch * kHeight);
            for (auto& b : pixel) b = static_cast<std::uint8_t>(rng());
            for (std::int32_t y = 0; y < kHeight; ++y) {
                const std::int32_t run = 1 + y * 3;
                std::uint8_t a = alphas[rng() % 5];
                for (std::int32_t x = 0; x < kWidth; ++x) {
                    if (x % run == 0) a = alphas[y % 2 == 0 ? rng() % 2 + 2 : rng() % 5];
                    pixel[y * kPitch + 4 * x + 3] = a;
                }
            }
            std::vector<std::uint8_t> simd = pixel;
            kernelFillArgbOver(pixel.data(), kPitch, kWidth, kHeight, color);
            kernelFillArgbOverSse2(simd.data(), kPitch, kWidth, kHeight, color);
            ASSERT_EQ(simd, pixel) << "colour " << std::hex << color;
        }
    });
}

// Every width, alignment and row order, on blocky data whose groups are all
// opaque or all clear as well as mixed; nothing outside the rectangle moves.
TEST(FillCompositeKernels, SweepsEqualThePixelForm) {
    forBothWidths([] {
        for (std::uint32_t color : {0x01FFFFFFu, 0x80C08040u})
            expectSimdEqualsScalar("over fill", {4, {}}, [color](bool simd, const SweepArgs& a) {
                (simd ? kernelFillArgbOverSse2 : kernelFillArgbOver)(a.target, a.targetPitch, a.width, a.height,
                                                                     color);
            });
        expectSimdEqualsScalar("add fill", {4, {}}, [](bool simd, const SweepArgs& a) {
            (simd ? kernelFillArgbAddSse2 : kernelFillArgbAdd)(a.target, a.targetPitch, a.width, a.height,
                                                               0x80C08040u);
        });
        for (std::uint32_t color : {0x80C08040u, 0xFF7F8081u})
            expectSimdEqualsScalar("masked fill", {4, {1}}, [color](bool simd, const SweepArgs& a) {
                (simd ? kernelFillMaskedArgbSse2 : kernelFillMaskedArgb)(a.target, a.targetPitch, a.width, a.height,
                                                                         a.source[0], a.sourcePitch[0], color);
            });
    });
}

// The row OVER with a source: the steps for the leading groups, the pixel
// operation for the rest, against the pixel operation alone.
TEST(FillCompositeKernels, SourceRowOverEqualsThePixelForm) {
    forBothWidths([] {
        expectSimdEqualsScalar("over row", {4, {4}}, [](bool simd, const SweepArgs& a) {
            for (std::int32_t y = 0; y < a.height; ++y) {
                std::uint8_t* d = a.target + static_cast<std::ptrdiff_t>(y) * a.targetPitch;
                const std::uint8_t* s = a.source[0] + static_cast<std::ptrdiff_t>(y) * a.sourcePitch[0];
                std::int32_t x = simd ? overRowArgbArgbSse2(d, s, a.width) : 0;
                for (; x < a.width; ++x) compositeArgbOver(d + 4 * x, s + 4 * x);
            }
        });
    });
}

// Worked pixels: an opaque target moves by the shift, a clear one takes the
// colour, a half-covered one divides by the result alpha; a coverage of 0
// leaves even a clear pixel alone.
TEST(FillCompositeKernels, WorkedPixels) {
    forBothWidths([] {
        std::vector<std::uint8_t> t(4 * 16);
        for (int k = 0; k < 16; k += 4) {
            const std::uint8_t px[16] = {10, 20, 30, 255, 1, 2, 3, 0, 0, 0, 0, 128, 255, 255, 255, 128};
            std::copy(px, px + 16, t.begin() + 4 * k);
        }
        auto over = t;
        kernelFillArgbOverSse2(over.data(), 64, 16, 1, 0x80FF0000u);
        EXPECT_EQ(std::vector<int>(over.begin(), over.begin() + 16),
                  (std::vector<int>{5, 10, 142, 255, 0, 0, 255, 128, 0, 0, 170, 191, 84, 84, 255, 191}));
        std::vector<std::uint8_t> mask(16, 0);
        auto masked = t;
        kernelFillMaskedArgbSse2(masked.data(), 64, 16, 1, mask.data(), 16, 0xFFFF0000u);
        EXPECT_EQ(masked, t);
    });
}

}  // namespace
}  // namespace lumo::image
