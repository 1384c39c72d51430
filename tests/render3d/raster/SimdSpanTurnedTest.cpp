// The affine form's positions stepped on the sums' bit patterns, against the
// sums formed one addition at a time, and the eight-pixel steps of turned
// and scaled sprites over 32-bit texels (positions 5, 7, 13 and 15) against
// the scalar model, with AVX-512, with AVX2 and with the SSE2 steps.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "image/CpuFeatures.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SimdSpanPrefetch.h"
#include "render3d/raster/SimdSpanTurnedEights.h"
#include "render3d/raster/SimdSpanTurnedSixteens.h"
#include "tests/render3d/raster/SimdSpanModel.h"
#include "tests/render3d/raster/SpanTestSupport.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::gl {
namespace {

using testing::SimdSpanModel;
using testing::SpanCanvas;
using testing::spanEnd;

constexpr int kValues = 3000;

// The values at, at + step, ... one addition at a time, as bit patterns.
std::vector<std::int32_t> sequentialSums(float at, float step) {
    std::vector<std::int32_t> out;
    for (int k = 0; k < kValues; ++k) {
        out.push_back(std::bit_cast<std::int32_t>(at));
        at += step;
    }
    return out;
}

std::vector<std::int32_t> fourAtATime(float at, float step) {
    simd_span::ExactSteps steps(at, step);
    std::vector<std::int32_t> out;
    while (out.size() < kValues) {
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_castps_si128(steps.four()));
        out.insert(out.end(), lanes, lanes + 4);
    }
    out.resize(kValues);
    return out;
}

// Eight at a time, with four now and then as the span's last pixels take them.
__attribute__((target("avx2"))) std::vector<std::int32_t> eightAtATime(float at, float step) {
    simd_span::ExactSteps steps(at, step);
    std::vector<std::int32_t> out;
    for (int group = 0; out.size() < kValues; ++group) {
        if (group % 7 == 3) {
            alignas(16) std::int32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_castps_si128(steps.four()));
            out.insert(out.end(), lanes, lanes + 4);
            continue;
        }
        alignas(32) std::int32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), simd_span::exactEight(steps));
        out.insert(out.end(), lanes, lanes + 8);
    }
    out.resize(kValues);
    return out;
}

// Sixteen at a time, with eight and four now and then.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) std::vector<std::int32_t> sixteenAtATime(float at,
                                                                                                   float step) {
    simd_span::ExactSteps steps(at, step);
    simd_span::StrideRamp ramp = simd_span::strideRamp(steps.stride());
    std::vector<std::int32_t> out;
    for (int group = 0; out.size() < kValues; ++group) {
        if (group % 5 == 2) {
            alignas(32) std::int32_t lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), simd_span::exactEight(steps));
            out.insert(out.end(), lanes, lanes + 8);
        }
        if (group % 7 == 3) {
            alignas(16) std::int32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_castps_si128(steps.four()));
            out.insert(out.end(), lanes, lanes + 4);
        }
        alignas(64) std::int32_t lanes[16];
        _mm512_store_si512(lanes, simd_span::exactSixteen(steps, ramp));
        out.insert(out.end(), lanes, lanes + 16);
    }
    out.resize(kValues);
    return out;
}

void expectSequential(float at, float step) {
    const std::vector<std::int32_t> want = sequentialSums(at, step);
    const std::vector<std::int32_t> four = fourAtATime(at, step);
    for (int k = 0; k < kValues; ++k)
        ASSERT_EQ(four[k], want[k]) << "four at a time from " << at << " by " << step << ", value " << k;
    if (!image::useAvx2Kernels()) return;
    const std::vector<std::int32_t> eight = eightAtATime(at, step);
    for (int k = 0; k < kValues; ++k)
        ASSERT_EQ(eight[k], want[k]) << "eight at a time from " << at << " by " << step << ", value " << k;
    if (!image::useAvx512Kernels()) return;
    const std::vector<std::int32_t> sixteen = sixteenAtATime(at, step);
    for (int k = 0; k < kValues; ++k)
        ASSERT_EQ(sixteen[k], want[k]) << "sixteen at a time from " << at << " by " << step << ", value " << k;
}

// Steps within a binade, across binades up and down, across zero, steps half
// an ulp from a whole number of ulps (rounding to even), steps below half an
// ulp, subnormals, the largest floats, infinities and NaN.
TEST(SimdSpanExactSteps, EveryValueIsTheSumFormedOneAdditionAtATime) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float cases[][2] = {
        {0.0f, 0.0f},         {0.0f, 1.0f},       {-3000.0f, 1.0f},      {300.0f, 0.8f},   {131072.0f, 409.6f},
        {262143.0f, -409.6f}, {-700.25f, 3.3f},   {8388607.0f, 1.0f},    {1.0f, 0x1p-24f}, {1.0f, 0x1p-23f},
        {1.0f, 3 * 0x1p-24f}, {1.5f, -0x1p-24f},  {2.0f, -0x1p-24f},     {1e6f, 0.0625f},  {1e6f, 0.03125f},
        {-1e6f, 0.03125f},    {1e-3f, -1e-4f},    {5.0f, -1.0f},         {tiny, tiny},     {-tiny, tiny},
        {1e-38f, -1e-39f},    {3.0e38f, 1.0e37f}, {-3.0e38f, -2.0e37f},  {inf, 1.0f},      {1.0f, inf},
        {nan, 1.0f},          {1.0f, nan},        {12345.678f, -0.001f}, {0.3f, 0.1f},     {256.0f, 0.3f},
        {-256.0f, 0.3f},      {65535.5f, 0.5f},
    };
    for (const auto& c : cases) expectSequential(c[0], c[1]);
}

// Random starts and steps over a wide range of magnitudes and both signs.
TEST(SimdSpanExactSteps, RandomStartsAndStepsMatchTheSequentialSums) {
    std::mt19937 random(9393);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-12, 24), sign(0, 1), ratio(-30, 0);
    for (int i = 0; i < 3000; ++i) {
        const float at = (sign(random) ? -1.0f : 1.0f) * std::ldexp(mantissa(random), exponent(random));
        // Steps from a whole number of ulps of the start (ties included) to far larger.
        float step = (sign(random) ? -1.0f : 1.0f) * std::ldexp(mantissa(random), exponent(random) + ratio(random));
        if (i % 5 == 0) step = std::ldexp(std::round(step * 0x1p10f) + 0.5f, -10);
        expectSequential(at, step);
    }
}

// The texture lines asked for ahead follow where the next spans lie: the
// step from row to row is learned from the span drawn before on the same
// thread, for turned, mirrored and sheared drawings, downward and upward,
// and only from a row neighbour of the same drawing.
TEST(SimdSpanRowSteps, TheStepToTheNextSpanIsLearnedFromTheSpanBefore) {
    using simd_span::followSpan;
    using simd_span::RowStep;
    const std::uint8_t texture[4] = {}, other[4] = {};
    std::uint8_t target[4] = {};
    struct Mapping {
        // 23.9 positions u = u0 + ux x + uy y, v = v0 + vx x + vy y (all exact in floats).
        float u0, ux, uy, v0, vx, vy;
    };
    const Mapping mappings[] = {
        {5000.0f, 400.0f, -35.0f, 7000.0f, 35.0f, 400.0f},   // turned
        {9000.0f, -400.0f, -35.0f, 7000.0f, -35.0f, 400.0f},  // mirrored
        {5000.0f, 512.0f, 128.0f, 7000.0f, 0.0f, 256.0f},     // sheared, scaled unevenly
    };
    for (const Mapping& m : mappings) {
        auto span = [&](const void* from, const void* onto, std::int32_t y, std::int32_t x0) {
            const auto x = static_cast<float>(x0), row = static_cast<float>(y);
            return followSpan(from, onto, y, x0, m.u0 + m.ux * x + m.uy * row, m.v0 + m.vx * x + m.vy * row, m.ux,
                              m.vx);
        };
        simd_span::tLastSpan = {};
        EXPECT_FALSE(span(texture, target, 10, 20).known) << "the first span of a drawing";
        // Downward, the spans starting further left or right as the edges slant.
        for (const auto& [y, x0] : {std::pair{11, 19}, {12, 23}, {13, 23}}) {
            const RowStep step = span(texture, target, y, x0);
            ASSERT_TRUE(step.known);
            EXPECT_EQ(step.u, m.uy);
            EXPECT_EQ(step.v, m.vy);
        }
        // Upward.
        const RowStep up = span(texture, target, 12, 17);
        ASSERT_TRUE(up.known);
        EXPECT_EQ(up.u, -m.uy);
        EXPECT_EQ(up.v, -m.vy);
        // Not a row neighbour of the same drawing: nothing is known.
        EXPECT_FALSE(span(texture, target, 14, 17).known) << "a row further on";
        EXPECT_FALSE(span(other, target, 15, 17).known) << "another texture";
        EXPECT_FALSE(span(other, target + 1, 16, 17).known) << "another target";
        EXPECT_FALSE(span(other, target + 1, 16, 17).known) << "the same row again";
    }
}

// Long and short rows of a sprite turned by several angles and scaled by several
// factors, crossing the texture's edges, over textures from one texel wide
// to wider than the row reads in a step, stored top-down and bottom-up, at
// every opacity class, drawn by the member and by the model: each row must
// come out byte for byte the same, and nothing outside the span may change.
// The textures are exactly their size, so a sanitizer build sees any read
// past the last texel.
TEST(SimdSpanTurnedSprites, EveryTurnScaleAndTextureEqualsTheModel) {
    const testing::ScopedSpanReciprocal exact(SpanReciprocal::Exact);
    std::mt19937 random(931);
    constexpr std::int32_t kRow = 203;
    const float angles[] = {0.087f, -0.5f, 1.3f, 3.0f};
    const float scales[] = {1.25f, 0.4f, 3.7f};
    const std::int32_t lengths[] = {0, 0, 1, 3, 8, 15, 16, 17, 31, 32, 37, 47, 48};
    std::size_t drawn = 0;
    using velmarin::test::SimdWidest;
    for (SimdWidest widest : {SimdWidest::kAvx512, SimdWidest::kAvx2, SimdWidest::kSse2}) {
        const velmarin::test::SimdWidthSwitch encoding(widest);
        for (std::int32_t position : {5, 7, 13, 15}) {
            for (const auto& [textureWidth, textureHeight] : {std::pair{1, 1}, {2, 3}, {7, 5}, {64, 40}}) {
                for (bool bottomUp : {false, true}) {
                    for (float angle : angles) {
                        for (float scale : scales) {
                            SpanCanvas simd(position, textureWidth, textureHeight, kRow, 1);
                            simd.randomise(random);
                            // Whole groups of transparent texels now and then.
                            if (angle < 0.0f)
                                for (std::size_t i = 3; i < simd.texture.size(); i += 4)
                                    if (i % 48 < 24) simd.texture[i] = 0;
                            SpanCanvas model = simd;
                            const std::int32_t x0 = static_cast<std::int32_t>(random() % 9);
                            // Long rows, rows shorter than a group of sixteen,
                            // and rows of one, two and three whole groups with
                            // and without a rest, each length in turn.
                            const std::int32_t length = lengths[drawn++ % std::size(lengths)];
                            const std::int32_t x1 =
                                length == 0 ? kRow - static_cast<std::int32_t>(random() % 9) : x0 + length;
                            const float du = std::cos(angle) / scale, dv = std::sin(angle) / scale;
                            const float u0 = static_cast<float>(textureWidth) / 2 - du * 100.0f;
                            const float v0 = static_cast<float>(textureHeight) / 2 - dv * 100.0f + 0.37f;
                            const auto width = static_cast<float>(x1 - x0);
                            const RasterVertex l = spanEnd(static_cast<float>(x0), u0, v0);
                            const RasterVertex r = spanEnd(static_cast<float>(x1), u0 + du * width, v0 + dv * width);
                            const std::int32_t opacity =
                                (position & 8) != 0 ? 1 + static_cast<std::int32_t>(random() % 254) : 255;
                            auto params = [&](SpanCanvas& c) {
                                SpanParams p = c.params(opacity);
                                if (bottomUp) {
                                    const std::int32_t pitch = textureWidth * 4;
                                    p.texturePixels = c.texture.data() + (textureHeight - 1) * pitch;
                                    p.texturePitch = -pitch;
                                }
                                return p;
                            };
                            const SpanForm form = sse2SpanFiller(position)(params(simd), 0, x0, x1, l, r);
                            const SpanForm want =
                                SimdSpanModel(position, false, true).fill(params(model), 0, x0, x1, l, r);
                            ASSERT_EQ(form, want);
                            ASSERT_EQ(form, SpanForm::kAffine);
                            ASSERT_EQ(simd.target, model.target)
                                << "widest " << static_cast<int>(widest) << ", position " << position
                                << ", texture " << textureWidth
                                << " x " << textureHeight << (bottomUp ? ", bottom-up" : "") << ", angle " << angle
                                << ", scale " << scale << ", x " << x0 << ".." << x1;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumo::gl
