// The SSE2 span fillers against the scalar model: the stated values of the
// run splitter, the pixel rules and the form thresholds, a seeded sweep of
// random spans per position with both reciprocals, and the block copies and
// 8-byte blends at every target alignment.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/CpuFeatures.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanFillerSelection.h"
#include "render3d/raster/SpanFillers.h"
#include "tests/render3d/raster/SimdSpanModel.h"
#include "tests/render3d/raster/SpanTestSupport.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::gl {
namespace {

using testing::RandomSpan;
using ReciprocalChoice = testing::ScopedSpanReciprocal;
using testing::SimdSpanModel;
using testing::SpanCanvas;
using testing::spanEnd;

struct Runs {
    std::uint32_t leadCount;
    std::int32_t leadValue;
    std::uint32_t insideCount;
    std::int32_t insideStart;
    std::uint32_t trailCount;
    std::int32_t trailValue;
    bool operator==(const Runs&) const = default;
};

Runs split(std::int32_t start, std::int32_t step, std::uint32_t count, std::int32_t limit) {
    Runs r{};
    splitClampedRun(start, step, count, limit, r.leadCount, r.leadValue, r.insideCount, r.insideStart, r.trailCount,
                    r.trailValue);
    return r;
}

TEST(SimdSpanRuns, SplitsPositionsIntoLeadInsideAndTrail) {
    struct Case {
        std::int32_t start, step;
        std::uint32_t count;
        std::int32_t limit;
        Runs runs;
    };
    const Case cases[] = {
        {-3, 2, 10, 10, {2, 0, 5, 1, 3, 10}},
        {4, -2, 5, 10, {0, 0, 3, 4, 2, 0}},
        {5, 0, 4, 10, {0, 0, 4, 5, 0, 0}},     // standing still inside
        {-5, 0, 4, 10, {4, 0, 0, -5, 0, 0}},   // standing still below
        {20, 1, 3, 10, {3, 10, 0, 23, 0, 0}},  // moving away above
        {20, -4, 6, 10, {3, 10, 3, 8, 0, 0}},  // entering from above: 8, 4, 0
        {-3, 2, 1, 10, {1, 0, 0, -1, 0, 0}},   // the lead run is cut at the count
        // A step longer than the range jumps over it: nothing inside, and the
        // rest takes the edge beyond.
        {-3, 100, 10, 10, {1, 0, 0, 97, 9, 10}},
        {30, -100, 4, 10, {1, 10, 0, -70, 3, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.start, c.step, c.count, c.limit), c.runs) << c.start << " " << c.step << " " << c.count;
}

// One row of pixels drawn by the SSE2 member at position p and by the model.
struct Pair {
    Pair(std::int32_t position, std::int32_t textureWidth, std::int32_t textureHeight, std::int32_t width)
        : simd(position, textureWidth, textureHeight, width, 1), model(position, textureWidth, textureHeight, width, 1) {}
    SpanCanvas simd;
    SpanCanvas model;
};

SpanForm drawSimd(std::int32_t position, bool depth, SpanCanvas& c, std::int32_t opacity, std::int32_t y,
                  std::int32_t x0, std::int32_t x1, const RasterVertex& l, const RasterVertex& r) {
    const SpanParams params = c.params(opacity);
    const SpanFiller fill = depth ? sse2SpanFillerDepth(position) : sse2SpanFiller(position);
    return fill(params, y, x0, x1, l, r);
}

SpanForm drawModel(std::int32_t position, bool depth, bool exact, SpanCanvas& c, std::int32_t opacity,
                   std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l, const RasterVertex& r) {
    const SpanParams params = c.params(opacity);
    return SimdSpanModel(position, depth, exact).fill(params, y, x0, x1, l, r);
}

// A 1 x 1 texture of texel t drawn over one target pixel d.
std::array<std::uint8_t, 4> onePixel(std::int32_t position, std::array<std::uint8_t, 4> t,
                                     std::array<std::uint8_t, 4> d, std::int32_t opacity) {
    SpanCanvas c(position, 1, 1, 1, 1);
    std::memcpy(c.texture.data(), t.data(), c.texture.size());
    std::memcpy(c.target.data(), d.data(), c.target.size());
    drawSimd(position, false, c, opacity, 0, 0, 1, spanEnd(0, 0.5f, 0.5f), spanEnd(1, 0.5f, 0.5f));
    std::array<std::uint8_t, 4> out{};
    std::memcpy(out.data(), c.target.data(), c.target.size());
    return out;
}

TEST(SimdSpanPixels, TheRulesOfEachPositionKeepTheirRounding) {
    using Px = std::array<std::uint8_t, 4>;
    struct Case {
        const char* what;
        std::int32_t position, opacity;
        Px texel, target, result;
    };
    const Case cases[] = {
        {"blend by alpha 255 toward a lighter texel stops one short", 1, 255, {200, 200, 200, 255}, {100, 100, 100, 0}, {199, 199, 199, 0}},
        {"blend by alpha 255 toward a darker texel reaches it", 1, 255, {100, 100, 100, 255}, {200, 200, 200, 0}, {100, 100, 100, 0}},
        {"blend by alpha 0 keeps the target", 1, 255, {0, 0, 0, 0}, {9, 8, 7, 0}, {9, 8, 7, 0}},
        {"a transparent texel keeps the target", 3, 255, {1, 2, 3, 0}, {50, 60, 70, 80}, {50, 60, 70, 80}},
        {"an opaque texel is stored", 3, 255, {1, 2, 3, 255}, {50, 60, 70, 80}, {1, 2, 3, 255}},
        {"over a transparent target the texel keeps its alpha", 3, 255, {1, 2, 3, 77}, {50, 60, 70, 0}, {1, 2, 3, 77}},
        {"over an opaque target the alpha stays opaque", 3, 255, {255, 0, 100, 128}, {0, 255, 100, 255}, {127, 127, 100, 255}},
        // wd = (127 * 100 + 255) >> 8 = 50, Ao = 178, 65536 / 178 = 368.
        {"compose in between", 3, 255, {200, 0, 255, 128}, {100, 255, 0, 100}, {171, 71, 183, 178}},
        {"compose with a = 0 over alpha 1 keeps the colour", 10, 0, {200, 200, 200, 0}, {10, 20, 30, 1}, {10, 20, 30, 1}},
        {"opacity 0 over alpha 3 recomputes through the reciprocal", 10, 0, {0, 0, 0, 0}, {255, 3, 0, 3}, {254, 2, 0, 3}},
        {"texel alpha 0 at opacity keeps the target", 11, 200, {1, 2, 3, 0}, {50, 60, 70, 80}, {50, 60, 70, 80}},
        // floor(100 * 200 / 256) = 78.
        {"over a transparent target the scaled alpha is stored", 11, 200, {1, 2, 3, 100}, {50, 60, 70, 0}, {1, 2, 3, 78}},
        // a = floor(1 * 128 / 256) = 0 composes: Ao = Ad = 3, colour 255 * 3 * 21845 >> 16 = 254.
        {"a texel alpha scaled to 0 still composes", 11, 128, {0, 0, 0, 1}, {255, 255, 255, 3}, {254, 254, 254, 3}},
        {"opacity blend", 8, 254, {0, 0, 0, 0}, {255, 255, 255, 0}, {1, 1, 1, 0}},
        {"alpha scaled by opacity", 9, 128, {255, 255, 255, 255}, {0, 0, 0, 0}, {126, 126, 126, 0}},
        {"a 24-bit texel on a 32-bit target is opaque", 2, 255, {4, 5, 6, 0}, {0, 0, 0, 9}, {4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onePixel(c.position, c.texel, c.target, c.opacity), c.result) << c.what;
        // The model states the same rules.
        SpanCanvas m(c.position, 1, 1, 1, 1);
        std::memcpy(m.texture.data(), c.texel.data(), m.texture.size());
        std::memcpy(m.target.data(), c.target.data(), m.target.size());
        drawModel(c.position, false, true, m, c.opacity, 0, 0, 1, spanEnd(0, 0.5f, 0.5f), spanEnd(1, 0.5f, 0.5f));
        Px modelOut{};
        std::memcpy(modelOut.data(), m.target.data(), m.target.size());
        EXPECT_EQ(modelOut, c.result) << "model: " << c.what;
    }
}

TEST(SimdSpanForms, TheThresholdsSitAtExactlyTwoToTheMinusSixteen) {
    const ReciprocalChoice exact(SpanReciprocal::Exact);
    const float flat = 1.0f / 65536.0f;
    struct Case {
        std::int32_t position;
        float qLeft, vLeft, vRight;
        SpanForm form;
    };
    const Case cases[] = {
        {0, 1.0f + flat, 2.5f, 2.5f, SpanForm::kPerspective},
        {0, 1.0f - flat, 2.5f, 2.5f, SpanForm::kPerspective},
        {0, 1.0f + flat / 2, 2.5f, 2.5f, SpanForm::kFixedRow},
        {0, 1.0f, 3.2f, 3.9f, SpanForm::kFixedRow},
        {0, 1.0f, 3.9f, 4.1f, SpanForm::kAffine},
        {4, 1.0f, 3.0f, 3.0f + flat, SpanForm::kAffine},
        {4, 1.0f, 3.0f, 3.0f - flat, SpanForm::kAffine},
        {4, 1.0f, 3.0f, 3.0f + flat / 2, SpanForm::kFixedRow},
        {4, 1.0f, 3.0f, 3.001f, SpanForm::kAffine},
    };
    for (const Case& c : cases) {
        SpanCanvas canvas(c.position, 8, 8, 8, 1);
        // vq is given directly: v times q at each end.
        const RasterVertex l{0.0f, 0.0f, 0.0f, c.qLeft, 1.0f * c.qLeft, c.vLeft * c.qLeft};
        const RasterVertex r{8.0f, 0.0f, 0.0f, 1.0f, 6.0f, c.vRight};
        EXPECT_EQ(drawSimd(c.position, false, canvas, 255, 0, 0, 8, l, r), c.form)
            << c.position << " q " << c.qLeft << " v " << c.vLeft << " .. " << c.vRight;
    }
}

// A span of one texture row whose coordinates lie past 16384 texels (2^31
// in the fixed row's 15.17) stays beyond the same edge of the texture: every
// pixel takes the edge texel on that side, as the generic fillers take it and
// as the model states, untested and depth-tested, nearest and bilinear. Each
// filler is held to its own draw of that texel (their compose rules differ).
TEST(SimdSpanForms, FixedRowsFarPastTheTextureTakeTheEdgeTexelsOnTheirSide) {
    const ReciprocalChoice exact(SpanReciprocal::Exact);
    struct Case {
        const char* what;
        float u0, u1, v;           // texel coordinates at the span's ends
        std::int32_t column, row;  // the texel every pixel shows
    };
    constexpr std::int32_t kW = 5, kH = 4;
    const Case cases[] = {
        {"past the right edge", 20000.5f, 20008.5f, 1.5f, kW - 1, 1},
        {"far past the right edge", 3e9f, 3.1e9f, 2.5f, kW - 1, 2},
        {"past the left edge", -20000.5f, -19992.5f, 2.5f, 0, 2},
        {"below the last row", 2.5f, 2.5f, 17000.5f, 2, kH - 1},
        {"far below the last row", 1.5f, 1.5f, 1e12f, 1, kH - 1},
        {"above the first row", 3.5f, 3.5f, -17000.5f, 3, 0},
        {"just past 16384 texels both ways", 16384.5f, 16392.5f, 16384.5f, kW - 1, kH - 1},
    };
    // A filler drawing pixels x0 .. x1 - 1 of row 0 of the canvas.
    using Draw = std::function<void(SpanCanvas&, std::int32_t, std::int32_t, std::int32_t, const RasterVertex&,
                                    const RasterVertex&)>;
    for (std::int32_t position : {0, 3, 4, 7, 8, 15}) {
        for (bool depth : {false, true}) {
            const std::int32_t opacity = (position & 8) != 0 ? 200 : 255;
            const std::pair<const char*, Draw> fillers[] = {
                {"SSE2 filler",
                 [&](SpanCanvas& c, std::int32_t o, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                     const RasterVertex& r) {
                     EXPECT_EQ(drawSimd(position, depth, c, o, 0, x0, x1, l, r), SpanForm::kFixedRow);
                 }},
                {"model",
                 [&](SpanCanvas& c, std::int32_t o, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                     const RasterVertex& r) { drawModel(position, depth, true, c, o, 0, x0, x1, l, r); }},
                {"generic filler",
                 [&](SpanCanvas& c, std::int32_t o, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                     const RasterVertex& r) {
                     const SpanParams p = c.params(o);
                     (depth ? genericSpanFillerDepth(position) : genericSpanFiller(position))(p, 0, x0, x1, l, r);
                 }},
            };
            for (const Case& c : cases) {
                for (const auto& [name, draw] : fillers) {
                    const std::string what = std::string(c.what) + ", position " + std::to_string(position) +
                                             (depth ? ", depth-tested, " : ", ") + name;
                    // Opaque texels of their own colours over an opaque black row.
                    const auto canvas = [&](std::int32_t textureWidth, std::int32_t textureHeight, std::int32_t width) {
                        SpanCanvas out(position, textureWidth, textureHeight, width, 1);
                        for (std::int32_t b = 0; b < static_cast<std::int32_t>(out.target.size()); ++b)
                            out.target[b] = out.targetBytes == 4 && b % 4 == 3 ? 255 : 0;
                        return out;
                    };
                    SpanCanvas row = canvas(kW, kH, 8);
                    for (std::int32_t y = 0; y < kH; ++y)
                        for (std::int32_t x = 0; x < kW; ++x)
                            for (std::int32_t b = 0; b < row.textureBytes; ++b)
                                row.texel(x, y)[b] = static_cast<std::uint8_t>(b == 3 ? 255 : 16 * y + 3 * x + b);
                    draw(row, opacity, 0, 8, spanEnd(0, c.u0, c.v), spanEnd(8, c.u1, c.v));
                    // The edge texel alone, drawn by the same filler over one such pixel.
                    SpanCanvas one = canvas(1, 1, 1);
                    std::memcpy(one.texture.data(), row.texel(c.column, c.row), one.texture.size());
                    draw(one, opacity, 0, 1, spanEnd(0, 0.5f, 0.5f), spanEnd(1, 0.5f, 0.5f));
                    for (std::int32_t x = 0; x < 8; ++x)
                        EXPECT_EQ(std::vector<std::uint8_t>(row.pixel(x, 0), row.pixel(x, 0) + row.targetBytes),
                                  one.target)
                            << what << ", pixel " << x;
                }
            }
        }
    }
}

struct SweepCase {
    std::int32_t position;
    SpanReciprocal reciprocal;
};

// The members run in the three-operand encoding where the processor has
// AVX2; switching that off gives the two-operand one. Restores the switch.
class EncodingChoice {
public:
    EncodingChoice() : saved_(image::avx2KernelsEnabled) {}
    ~EncodingChoice() { image::avx2KernelsEnabled = saved_; }
    EncodingChoice(const EncodingChoice&) = delete;
    EncodingChoice& operator=(const EncodingChoice&) = delete;
    void wide(bool on) { image::avx2KernelsEnabled = saved_ && on; }

private:
    bool saved_;
};

class SimdSpanSweep : public ::testing::TestWithParam<SweepCase> {};

// Random spans, each drawn by the member and by the model over the same
// random row; every row must come out byte for byte the same, and every form
// must be drawn. Both encodings take turns every 64 spans.
TEST_P(SimdSpanSweep, EveryRandomSpanEqualsTheModel) {
    const auto [position, reciprocal] = GetParam();
    const ReciprocalChoice choice(reciprocal);
    EncodingChoice encoding;
    const bool exact = reciprocal == SpanReciprocal::Exact;
    std::mt19937 random(1000 + static_cast<std::uint32_t>(position) * 2 + (exact ? 1 : 0));
    constexpr std::int32_t kWidth = 24;
    SpanCanvas simd(position, 11, 7, kWidth, 1);
    simd.randomise(random);
    SpanCanvas model = simd;
    std::uniform_int_distribution<std::int32_t> opacity(0, 254);
    std::array<int, 4> forms{};
    // The estimate is the processor's own, compared on fewer spans.
    const int spans = exact ? 100000 : 20000;
    for (int i = 0; i < spans; ++i) {
        const RandomSpan s = testing::randomSpan(random, kWidth, 1, 11.0f, 7.0f);
        const std::int32_t o = (position & 8) != 0 ? opacity(random) : 255;
        if (i % 64 == 0) {  // fresh target bytes, with transparent and opaque alphas
            simd.randomise(random);
            model = simd;
            encoding.wide(i % 128 == 0);
        }
        const SpanForm got = drawSimd(position, false, simd, o, 0, s.x0, s.x1, s.left, s.right);
        const SpanForm want = drawModel(position, false, exact, model, o, 0, s.x0, s.x1, s.left, s.right);
        ASSERT_EQ(got, want) << "span " << i;
        ASSERT_EQ(simd.target, model.target) << "span " << i << " x " << s.x0 << ".." << s.x1;
        ++forms[static_cast<std::size_t>(got)];
    }
    EXPECT_GT(forms[static_cast<std::size_t>(SpanForm::kPerspective)], spans / 100);
    EXPECT_GT(forms[static_cast<std::size_t>(SpanForm::kAffine)], spans / 100);
    EXPECT_GT(forms[static_cast<std::size_t>(SpanForm::kFixedRow)], spans / 100);
}

// Random spans across a row of the given width over a texture of the given
// size, each drawn by the member and by the model over the same random target
// and depth cells (renewed every few spans); tested(i) picks the
// depth-tested member for span i, opacity(i) its opacity. Returns how often
// each form was drawn.
template <class Tested, class Opacity>
std::array<int, 4> sweepDepthCells(const SweepCase& c, std::uint32_t seed, std::int32_t width, std::int32_t textureWidth,
                                   std::int32_t textureHeight, int spans, int renew, Tested&& tested,
                                   Opacity&& opacity) {
    const ReciprocalChoice choice(c.reciprocal);
    const bool exact = c.reciprocal == SpanReciprocal::Exact;
    std::mt19937 random(seed + static_cast<std::uint32_t>(c.position) * 2 + (exact ? 1 : 0));
    SpanCanvas simd(c.position, textureWidth, textureHeight, width, 1);
    std::uniform_int_distribution<std::int32_t> cell(0, 1 << 30);
    std::array<int, 4> forms{};
    for (int i = 0; i < spans; ++i) {
        if (i % renew == 0) {
            simd.randomise(random);
            for (auto& d : simd.depth) d = cell(random);
        }
        SpanCanvas model = simd;
        const RandomSpan s = testing::randomSpan(random, width, 1, static_cast<float>(textureWidth),
                                                 static_cast<float>(textureHeight));
        const bool depth = tested(i);
        const std::int32_t o = (c.position & 8) != 0 ? opacity(i) : 255;
        const SpanForm got = drawSimd(c.position, depth, simd, o, 0, s.x0, s.x1, s.left, s.right);
        drawModel(c.position, depth, exact, model, o, 0, s.x0, s.x1, s.left, s.right);
        EXPECT_EQ(simd.target, model.target) << "span " << i << " x " << s.x0 << ".." << s.x1;
        EXPECT_EQ(simd.depth, model.depth) << "span " << i;
        if (simd.target != model.target || simd.depth != model.depth) break;
        ++forms[static_cast<std::size_t>(got)];
    }
    return forms;
}

// The depth-tested members against the model over a buffer of random depths.
TEST_P(SimdSpanSweep, DepthTestedSpansEqualTheModel) {
    sweepDepthCells(GetParam(), 5000, 24, 11, 7, 10000, 16, [](int) { return true; }, [](int) { return 77; });
}

// Spans across a wide row, untested and depth-tested by turns: positions
// stepped four pixels at a time over hundreds of pixels, groups of four at
// every offset from the row start, and a last group cut short.
TEST_P(SimdSpanSweep, WideSpansEqualTheModel) {
    const std::array<int, 4> forms = sweepDepthCells(
        GetParam(), 9000, 701, 64, 48, 400, 8, [](int i) { return i % 2 == 1; }, [](int i) { return 1 + i % 254; });
    EXPECT_GT(forms[static_cast<std::size_t>(SpanForm::kPerspective)], 40);
    EXPECT_GT(forms[static_cast<std::size_t>(SpanForm::kAffine)], 40);
}

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (std::int32_t p = 0; p < 16; ++p) {
        cases.push_back({p, SpanReciprocal::Exact});
        cases.push_back({p, SpanReciprocal::Estimate});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Positions, SimdSpanSweep, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return "p" + std::to_string(info.param.position) +
                                    (info.param.reciprocal == SpanReciprocal::Exact ? "Exact" : "Estimate");
                         });

// Rows of an image scaled without turning, 24-bit texels drawn opaque onto
// 24- and 32-bit targets (positions 4 and 6), in both encodings: every
// scale that steps at most a texel a pixel and some faster ones, starts
// before, on and between texel centres, rows between two texel rows, on one
// and on the last, textures just wide enough for eight pixels a step and
// narrower, and a texture stored bottom-up. Every row must equal the model's
// byte for byte, and nothing outside the span may change. The textures are
// exactly their size, so a sanitizer build sees any read past the last texel.
TEST(SimdSpanScaledRows, EveryScaleStartAndRowEqualsTheModel) {
    const ReciprocalChoice exact(SpanReciprocal::Exact);
    EncodingChoice encoding;
    std::mt19937 random(4242);
    const float steps[] = {2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.99f, 1.0f, 1.01f, 2.0f, 0.0f, 0.123f};
    const float starts[] = {-3.2f, 0.5f, 0.77f, 5.31f};
    const float rows[] = {1.5f, 1.3f, 0.5f, 2.5f, 2.9f, 0.2f};
    constexpr std::int32_t kTextureHeight = 3, kRow = 131;
    for (bool wide : {true, false}) {
        encoding.wide(wide);
        for (std::int32_t position : {4, 6}) {
            for (std::int32_t textureWidth : {10, 11, 12, 13, 40, 97}) {
                for (bool bottomUp : {false, true}) {
                    for (float du : steps) {
                        for (float u0 : starts) {
                            for (float v : rows) {
                                SpanCanvas simd(position, textureWidth, kTextureHeight, kRow, 1);
                                simd.randomise(random);
                                SpanCanvas model = simd;
                                const std::int32_t x0 = static_cast<std::int32_t>(random() % 9);
                                const std::int32_t x1 = kRow - static_cast<std::int32_t>(random() % 9);
                                const RasterVertex l = spanEnd(static_cast<float>(x0), u0, v);
                                const RasterVertex r =
                                    spanEnd(static_cast<float>(x1), u0 + du * static_cast<float>(x1 - x0), v);
                                auto params = [&](SpanCanvas& c) {
                                    SpanParams p = c.params();
                                    if (bottomUp) {
                                        const std::int32_t pitch = textureWidth * 3;
                                        p.texturePixels = c.texture.data() + (kTextureHeight - 1) * pitch;
                                        p.texturePitch = -pitch;
                                    }
                                    return p;
                                };
                                const SpanParams ps = params(simd);
                                const SpanForm form = sse2SpanFiller(position)(ps, 0, x0, x1, l, r);
                                const SpanParams pm = params(model);
                                SimdSpanModel(position, false, true).fill(pm, 0, x0, x1, l, r);
                                ASSERT_EQ(form, SpanForm::kFixedRow);
                                ASSERT_EQ(simd.target, model.target)
                                    << (wide ? "wide, " : "") << "position " << position << ", texture width "
                                    << textureWidth << (bottomUp ? ", bottom-up" : "") << ", step " << du
                                    << ", u " << u0 << ", v " << v << ", x " << x0 << ".." << x1;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Runs that read one texel per pixel at positions 0, 4, 8 and 12 become block
// copies and 8-byte blends; at every alignment of the target they write what
// the pixel-by-pixel rule writes, and nothing outside the span.
TEST(SimdSpanBlocks, ConsecutiveRunsEqualThePixelRuleAtEveryAlignment) {
    const ReciprocalChoice exact(SpanReciprocal::Exact);
    std::mt19937 random(77);
    for (std::int32_t position : {0, 4, 8, 12}) {
        for (std::int32_t align = 0; align < 16; ++align) {
            for (std::int32_t n : {1, 5, 6, 17, 40}) {
                SpanCanvas texture(position, 64, 3, 1, 1);
                texture.randomise(random);
                // The target row starts align bytes past a 16-byte boundary,
                // with guard bytes on both sides.
                alignas(16) std::uint8_t simdBytes[256];
                alignas(16) std::uint8_t modelBytes[256];
                for (auto& b : simdBytes) b = static_cast<std::uint8_t>(random());
                std::memcpy(modelBytes, simdBytes, sizeof simdBytes);
                auto params = [&](std::uint8_t* bytes) {
                    return SpanParams(bytes + 16 + align, 3 * 60, 60, 1, texture.texture.data(), 64 * 3, 64, 3,
                                      nullptr, 0, 0, 0, (position & 8) != 0 ? 150 : 255, 0);
                };
                // Texel centres one apart: u from 2.5, one row (bilinear: at a
                // centre, so the run needs no weights).
                const float v = (position & 4) != 0 ? 1.5f : 1.2f;
                const RasterVertex l = spanEnd(0, 2.0f, v), r = spanEnd(static_cast<float>(n), 2.0f + n, v);
                const SpanParams ps = params(simdBytes);
                EXPECT_EQ(sse2SpanFiller(position)(ps, 0, 0, n, l, r), SpanForm::kFixedRow);
                const SpanParams pm = params(modelBytes);
                SimdSpanModel(position, false, true).fill(pm, 0, 0, n, l, r);
                ASSERT_EQ(0, std::memcmp(simdBytes, modelBytes, sizeof simdBytes))
                    << "position " << position << " align " << align << " n " << n;
            }
        }
    }
}

TEST(SimdSpanSelection, TheSimdMembersServeBlendModeZeroWhenSseRuns) {
    // On under VELMARIN_NO_SIMD=1 too: the choice is what is checked here.
    const velmarin::test::SimdSwitch simd(true);
    if (!image::useSseKernels()) GTEST_SKIP() << "this processor has no SSE";
    for (std::int32_t p = 0; p < 16; ++p) {
        const std::int32_t targetMask = (p & 2) != 0 ? 3 : 1, textureMask = (p & 1) != 0 ? 3 : 1;
        EXPECT_EQ(selectSpanFiller(targetMask, textureMask, false, (p & 8) != 0, (p & 4) != 0), sse2SpanFiller(p));
        EXPECT_EQ(selectSpanFillerDepth(targetMask, textureMask, false, (p & 8) != 0, (p & 4) != 0),
                  sse2SpanFillerDepth(p));
    }
    EXPECT_EQ(sse2SpanFiller(16), nullptr);
    EXPECT_EQ(sse2SpanFillerDepth(-1), nullptr);
}

}  // namespace
}  // namespace lumo::gl
