/*
 * Holds the cross-fade kernels to their rules. Each SSE2 form is run against its scalar model
 * through the shared random sweep, for several weights. The integer and single-precision mixes are
 * checked on worked single pixels. Estimated and exact reciprocals are compared over a long random
 * row. The weight, dither and coverage forms are checked on two fixed pixels. The fixture selects
 * the exact reciprocal before each test and the estimate after it, so a test that wants the
 * estimate must select it itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "KernelTestSupport.h"
#include "image/kernels/CrossFadeKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

// Bit-exact comparisons of the single-precision form need the same reciprocal
// on every processor.
class CrossFadeKernels : public ::testing::Test {
protected:
    // Runs before each test; without it the single-precision SIMD and scalar results could differ
    // by the reciprocal alone, not by a real mismatch.
    void SetUp() override { setCrossFadeReciprocal(CrossFadeReciprocal::Exact); }
    void TearDown() override { setCrossFadeReciprocal(CrossFadeReciprocal::Estimate); }
};

// Weights cover both ends (0, 1, 254, 255) and the middle, so every weight-dependent shortcut and
// its neighbour are reached in each form.
TEST_F(CrossFadeKernels, SimdFormsEqualTheirScalarModels) {
    for (std::int32_t w : {0, 1, 100, 128, 254, 255}) {
        // A 24-bit target mixed from two 24-bit sources; each call reruns the whole sweep from
        // seed 1.
        expectSimdEqualsScalar("weight 24", {3, {3, 3}}, [w](bool simd, const SweepArgs& a) {
            (simd ? kernelCrossFadeRgbSse2 : kernelCrossFadeRgb)(a.target, a.targetPitch, a.source[0], a.sourcePitch[0],
                                                                a.source[1], a.sourcePitch[1], a.width, a.height, w);
        });
        // A 32-bit target from two 24-bit sources, so the forms must also agree on the alpha byte
        // they write.
        expectSimdEqualsScalar("weight 32 from 24", {4, {3, 3}}, [w](bool simd, const SweepArgs& a) {
            (simd ? kernelCrossFadeArgbRgbSse2 : kernelCrossFadeArgbRgb)(a.target, a.targetPitch, a.source[0],
                                                                        a.sourcePitch[0], a.source[1], a.sourcePitch[1],
                                                                        a.width, a.height, w);
        });
        expectSimdEqualsScalar("mix", {4, {4, 4}}, [w](bool simd, const SweepArgs& a) {
            (simd ? kernelCrossFadeArgbSse2 : kernelCrossFadeArgb)(a.target, a.targetPitch, a.source[0],
                                                                  a.sourcePitch[0], a.source[1], a.sourcePitch[1],
                                                                  a.width, a.height, w);
        });
        expectSimdEqualsScalar("mix single precision", {4, {4, 4}}, [w](bool simd, const SweepArgs& a) {
            (simd ? kernelCrossFadeArgbFloatSse2 : kernelCrossFadeArgbFloat)(a.target, a.targetPitch, a.source[0],
                                                                           a.sourcePitch[0], a.source[1],
                                                                           a.sourcePitch[1], a.width, a.height, w);
        });
    }
    // The coverage form takes an 8-bit mask as a third source in place of the weight, so it runs
    // once, outside the weight loop.
    expectSimdEqualsScalar("coverage", {3, {3, 3, 1}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelCrossFadeMaskedRgbSse2 : kernelCrossFadeMaskedRgb)(
            a.target, a.targetPitch, a.source[0], a.sourcePitch[0], a.source[1], a.sourcePitch[1], a.width, a.height,
            a.source[2], a.sourcePitch[2]);
    });
}

// first and second are 4-byte pixels with alpha in byte 3; wantMmx is the exact result of the
// integer form, which the single-precision form may miss by one.
struct MixCase {
    const char* what;
    std::uint8_t first[4];
    std::uint8_t second[4];
    std::int32_t w;
    std::uint8_t wantMmx[4];
};

TEST_F(CrossFadeKernels, MixValues) {
    const MixCase cases[] = {
        {"both transparent: alpha 0 only", {10, 20, 30, 0}, {40, 50, 60, 0}, 100, {7, 7, 7, 0}},
        {"zero total weight", {10, 20, 30, 0}, {40, 50, 60, 9}, 0, {7, 7, 7, 0}},
        {"both opaque: byte lerp", {0, 255, 100, 255}, {255, 0, 100, 255}, 128, {127, 127, 100, 255}},
        // W1 = 127 * 255, W2 = 128 * 254, g = 64897: colour W2 * 200 / g = 100.19, alpha 254.5 floored.
        {"general step", {0, 0, 0, 255}, {200, 200, 200, 254}, 128, {100, 100, 100, 254}},
        {"one side transparent takes the other colour", {10, 20, 30, 0}, {40, 50, 60, 200}, 128, {39, 49, 59, 100}},
    };
    for (const auto& c : cases) {
        // Both targets start at 7, so the cases expecting {7, 7, 7, 0} show that only alpha is
        // written when both sources are transparent or the total weight is zero.
        std::uint8_t mmx[4] = {7, 7, 7, 7}, sse[4] = {7, 7, 7, 7};
        kernelCrossFadeArgbSse2(mmx, 4, c.first, 4, c.second, 4, 1, 1, c.w);
        EXPECT_EQ(std::vector<int>(mmx, mmx + 4), std::vector<int>(c.wantMmx, c.wantMmx + 4)) << c.what;
        kernelCrossFadeArgbFloatSse2(sse, 4, c.first, 4, c.second, 4, 1, 1, c.w);
        // The single-precision form is held within one per channel of the integer result, not to
        // equality, since its division rounds differently.
        for (int k = 0; k < 4; ++k) EXPECT_LE(std::abs(sse[k] - c.wantMmx[k]), 1) << c.what << " channel " << k;
    }
}

// The processor's estimate stays within one of the exact quotient.
TEST_F(CrossFadeKernels, EstimatedReciprocalStaysWithinOne) {
    std::mt19937 rng(5);
    std::vector<std::uint8_t> first(4096 * 4), second(4096 * 4);
    // biasedByte makes about a quarter of the alphas 0 or 255, so the transparent and opaque cases
    // appear among the general ones.
    for (auto& b : first) b = biasedByte(rng);
    for (auto& b : second) b = biasedByte(rng);
    std::vector<std::uint8_t> exact(4096 * 4, 0), estimate(4096 * 4, 0);
    // Pitches are 0 because there is one row of 4096 pixels; this first pass uses the exact
    // reciprocal that SetUp selected.
    kernelCrossFadeArgbFloatSse2(exact.data(), 0, first.data(), 0, second.data(), 0, 4096, 1, 77);
    // Switches after the exact pass; TearDown selects the estimate again in any case.
    setCrossFadeReciprocal(CrossFadeReciprocal::Estimate);
    kernelCrossFadeArgbFloatSse2(estimate.data(), 0, first.data(), 0, second.data(), 0, 4096, 1, 77);
    // Stops at the first byte off by more than one and reports its index.
    for (std::size_t i = 0; i < exact.size(); ++i) ASSERT_LE(std::abs(exact[i] - estimate[i]), 1) << i;
}

TEST_F(CrossFadeKernels, WeightAndDitherRules) {
    const std::uint8_t first[6] = {200, 0, 255, 200, 0, 255};
    const std::uint8_t second[6] = {0, 200, 255, 0, 200, 255};
    std::uint8_t t24[6] = {}, t32[8] = {};
    // The first pixel takes weight 64 of 256 and the second the remaining 192: channel 0 gives 200
    // * 64 / 256 = 50, channel 1 gives 200 * 192 / 256 = 150, and two 255s stay 255.
    kernelCrossFadeRgb(t24, 6, first, 6, second, 6, 2, 1, 64);
    EXPECT_EQ(std::vector<int>(t24, t24 + 3), (std::vector<int>{50, 150, 255}));
    kernelCrossFadeArgbRgb(t32, 8, first, 6, second, 6, 2, 1, 64);
    // The 24-bit sources have no alpha, so the 32-bit target gets alpha 255.
    EXPECT_EQ(std::vector<int>(t32, t32 + 4), (std::vector<int>{50, 150, 255, 255}));
    // Column 0 of row 0 selected, column 1 not.
    kernelCrossFadeDitherArgbRgb(t32, 8, first, 6, second, 6, 2, 1, 0x80000000u, 0, 0);
    // Column 0 takes the first pixel and column 1 the second, both with alpha 255; no weighting
    // happens.
    EXPECT_EQ(std::vector<int>(t32, t32 + 8), (std::vector<int>{200, 0, 255, 255, 0, 200, 255, 255}));
    // With every mask bit set, each pixel comes from the first source whatever the last two
    // arguments are.
    kernelCrossFadeDitherRgb(t24, 6, first, 6, second, 6, 2, 1, 0xFFFFFFFFu, 5, 9);
    EXPECT_EQ(std::vector<int>(t24, t24 + 6), std::vector<int>(first, first + 6));
    const std::uint8_t coverage[2] = {0, 255};
    kernelCrossFadeMaskedRgb(t24, 6, first, 6, second, 6, 2, 1, coverage, 2);
    // Coverage 0 gives the second pixel unchanged, but coverage 255 still goes through the
    // weighted sum, so the first pixel's 200 comes out as 199.
    EXPECT_EQ(std::vector<int>(t24, t24 + 6), (std::vector<int>{0, 200, 255, 199, 0, 255}));
}

}  // namespace
}  // namespace lumo::image
