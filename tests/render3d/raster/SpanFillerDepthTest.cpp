/*
 * Checks the depth-tested span fillers against hand-traced depths and against the plain fillers. A
 * pixel's depth is its centre's z times 2^30; it draws when that depth is not greater than its
 * cell's, and the cell then takes it, even under a transparent texel. Fixed cases drive each of
 * the three span forms directly, and a randomised run over every table position checks that, into
 * emptied cells, the depth twin picks the same form and writes the same bytes as the plain filler.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "render3d/raster/SpanFillers.h"
#include "tests/render3d/raster/SpanTestSupport.h"

namespace lumo::gl {
namespace {

using testing::SpanCanvas;
using testing::spanEnd;

// A new canvas's cells hold this value; spans write depths near 0..2^30, far below it, so such
// cells never hide a pixel here.
constexpr std::int32_t kEmptyDepth = std::numeric_limits<std::int32_t>::max();
// One eighth of the depth scale: z 0.125 at the centre of pixel 0 of a four-pixel span from z 0 to
// 1 gives 2^27.
constexpr std::int32_t k27 = 1 << 27;
const SpanForm kForms[] = {SpanForm::kPerspective, SpanForm::kAffine, SpanForm::kFixedRow};

// Position 1 (32-bit texture into a 24-bit target): one texel of half alpha
// over a 4 x 1 target of 200.
SpanCanvas halfAlphaCanvas() {
    SpanCanvas c(1, 1, 1, 4, 1);
    c.texture = {100, 100, 100, 128};
    c.target.assign(c.target.size(), 200);
    return c;
}

TEST(SpanFillerDepth, DepthsAreSteppedFromThePixelCentre) {
    // z 0 to 1 over four pixels: g = 0.25, S = 2^28, the first depth at the
    // centre of pixel 0 (h = 0.5).
    for (SpanForm form : kForms)
        for (std::int32_t p : {0, 1, 7, 11, 19, 31}) {
            SpanCanvas c(p, 2, 2, 4, 1);
            // Pixel k's centre lies at z (k + 0.5) / 4, giving (2k + 1) 2^27, whatever the
            // position or form.
            genericSpanFormDepth(p, form)(c.params(), 0, 0, 4, spanEnd(0, 0, 0, 1, 0.0f), spanEnd(4, 2, 0, 1, 1.0f));
            EXPECT_EQ(c.depth, (std::vector<std::int32_t>{k27, 3 * k27, 5 * k27, 7 * k27}))
                << "position " << p << " form " << static_cast<int>(form);
        }
    // A span parallel to the screen gives every pixel the same depth.
    SpanCanvas flat(0, 1, 1, 4, 1);
    // x0 = 1 leaves pixel 0's cell empty; z 0.5 at both ends gives 0.5 x 2^30 = 2^29 to the rest.
    genericSpanFillerDepth(0)(flat.params(), 0, 1, 4, spanEnd(0.7f, 0, 0, 1, 0.5f), spanEnd(4, 0, 0, 1, 0.5f));
    EXPECT_EQ(flat.depth, (std::vector<std::int32_t>{kEmptyDepth, 1 << 29, 1 << 29, 1 << 29}));
}

TEST(SpanFillerDepth, EqualDepthPassesSoATranslucentDrawBlendsTwice) {
    SpanCanvas c = halfAlphaCanvas();
    const auto left = spanEnd(0, 0, 0, 1, 0.25f);
    const auto right = spanEnd(4, 0, 0, 1, 0.75f);
    // The first draw fills every cell and blends 200 + (100 - 200) 128 / 256 = 150.
    genericSpanFillerDepth(1)(c.params(), 0, 0, 4, left, right);
    EXPECT_EQ(c.target, std::vector<std::uint8_t>(12, 150));
    // Its depths now equal the cells' and equal passes, so the blend is applied again.
    genericSpanFillerDepth(1)(c.params(), 0, 0, 4, left, right);
    EXPECT_EQ(c.target, std::vector<std::uint8_t>(12, 125));  // 150 + (-50 * 128) / 256
}

TEST(SpanFillerDepth, HiddenPixelsTouchNeitherTargetNorCell) {
    for (SpanForm form : kForms) {
        SpanCanvas c = halfAlphaCanvas();
        c.depth = {0, kEmptyDepth, 3 * k27, 3 * k27};  // pixel 0 nearer, 2 equal, 3 nearer than its 7 * 2^27
        // Only pixel 1 draws: its 3 x 2^27 beats the empty cell, pixels 0 and 3 lie behind theirs,
        // and hidden pixels keep both byte and cell.
        genericSpanFormDepth(1, form)(c.params(), 0, 0, 4, spanEnd(0, 0, 0, 1, 0.0f), spanEnd(4, 0, 0, 1, 1.0f));
        // Pixel 2 gets 5 * 2^27 > 3 * 2^27: hidden too.
        EXPECT_EQ(c.depth, (std::vector<std::int32_t>{0, 3 * k27, 3 * k27, 3 * k27}));
        EXPECT_EQ(c.target, (std::vector<std::uint8_t>{200, 200, 200, 150, 150, 150, 200, 200, 200, 200, 200, 200}));
    }
}

TEST(SpanFillerDepth, TransparentTexelStillSetsItsCell) {
    for (std::int32_t p : {1, 3, 17, 19}) {
        SpanCanvas c(p, 1, 1, 4, 1);
        c.texture = {9, 9, 9, 0};
        c.target.assign(c.target.size(), 200);
        const std::vector<std::uint8_t> before = c.target;
        // Alpha 0 leaves the target bytes, yet each cell still takes the span's depth, so later
        // spans are tested against it.
        genericSpanFillerDepth(p)(c.params(255, 0), 0, 0, 4, spanEnd(0, 0, 0, 1, 0.0f), spanEnd(4, 0, 0, 1, 1.0f));
        EXPECT_EQ(c.target, before) << p;
        EXPECT_EQ(c.depth, (std::vector<std::int32_t>{k27, 3 * k27, 5 * k27, 7 * k27})) << p;
    }
}

TEST(SpanFillerDepth, DroppedOrEmptySpansChangeNoCell) {
    struct Case {
        std::int32_t y, x0, x1;
    };
    // Past the width, rows -1 and 1 of a one-row target, x0 of -1, reversed and empty spans.
    for (Case s : {Case{0, 0, 5}, Case{-1, 0, 4}, Case{1, 0, 4}, Case{0, -1, 2}, Case{0, 3, 2}, Case{0, 2, 2}})
        for (SpanForm form : kForms) {
            SpanCanvas c = halfAlphaCanvas();
            genericSpanFormDepth(1, form)(c.params(), s.y, s.x0, s.x1, spanEnd(0, 0, 0, 1, 0.0f),
                                          spanEnd(4, 0, 0, 1, 1.0f));
            EXPECT_EQ(c.depth, std::vector<std::int32_t>(4, kEmptyDepth)) << s.y << " " << s.x0 << " " << s.x1;
            EXPECT_EQ(c.target, std::vector<std::uint8_t>(12, 200));
        }
}

TEST(SpanFillerDepth, DepthRunsOnThroughTheThreeFixedRowRuns) {
    // u from -2 to 6 over 8 pixels of a 4-texel row: pixels 0 and 1 lie left
    // of the row, 6 and 7 right of it, and the depth steps by 2^27 through
    // all three runs.
    SpanCanvas c(0, 4, 1, 8, 1);
    c.texture = {1, 0, 0, 11, 0, 0, 21, 0, 0, 31, 0, 0};
    c.depth[5] = 0;  // hides pixel 5
    // v 0.5 stays in texel row 0, so the fixed-row form is taken; u at pixel k's centre is k -
    // 1.5.
    EXPECT_EQ(genericSpanFillerDepth(0)(c.params(), 0, 0, 8, spanEnd(0, -2, 0.5f, 1, 0.0f),
                                        spanEnd(8, 6, 0.5f, 1, 1.0f)),
              SpanForm::kFixedRow);
    std::vector<std::int32_t> depths;
    // z 0 to 1 over eight pixels: (2k + 1) 2^26 at pixel k, pixel 5 keeping the 0 that hid it.
    for (std::int32_t k = 0; k < 8; ++k) depths.push_back(k == 5 ? 0 : (2 * k + 1) * (k27 / 2));
    EXPECT_EQ(c.depth, depths);
    std::vector<std::uint8_t> blues;
    for (std::int32_t k = 0; k < 8; ++k) blues.push_back(c.pixel(k, 0)[0]);
    // Pixels 0 and 1 (u -1.5, -0.5) clamp to texel 0, pixels 2 to 4 read texels 0 to 2, and 6 and
    // 7 (u 4.5, 5.5) clamp to texel 3.
    EXPECT_EQ(blues, (std::vector<std::uint8_t>{1, 1, 1, 11, 21, 0, 31, 31}));
}

TEST(SpanFillerDepth, CrossingSpansShowTheNearerPerPixel) {
    SpanCanvas c(0, 2, 1, 8, 1);
    c.texture = {10, 10, 10, 90, 90, 90};
    // Texel 0 runs from near to far, texel 1 from far to near: they cross
    // between pixels 3 and 4.
    genericSpanFillerDepth(0)(c.params(), 0, 0, 8, spanEnd(0, 0.5f, 0.5f, 1, 0.1f), spanEnd(8, 0.5f, 0.5f, 1, 0.9f));
    // At pixel k the first span lies at z 0.1 + 0.1 (k + 0.5), this one at 0.9 - 0.1 (k + 0.5);
    // they meet at k = 3.5.
    genericSpanFillerDepth(0)(c.params(), 0, 0, 8, spanEnd(0, 1.5f, 0.5f, 1, 0.9f), spanEnd(8, 1.5f, 0.5f, 1, 0.1f));
    std::vector<std::uint8_t> shown;
    for (std::int32_t k = 0; k < 8; ++k) shown.push_back(c.pixel(k, 0)[0]);
    EXPECT_EQ(shown, (std::vector<std::uint8_t>{10, 10, 10, 10, 90, 90, 90, 90}));
}

TEST(SpanFillerDepth, IntoAnEmptyBufferEveryPositionMatchesItsTwin) {
    constexpr int kSpans = 100000;
    std::mt19937 random(5150);
    // Both targets carry over from span to span, so every draw must leave them byte-equal.
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        SCOPED_TRACE(p);
        const std::int32_t tw = 1 + static_cast<std::int32_t>(random() % 9);
        const std::int32_t th = 1 + static_cast<std::int32_t>(random() % 9);
        SpanCanvas plain(p, tw, th, 24, 8);
        plain.randomise(random);
        SpanCanvas tested = plain;
        std::set<SpanForm> formsSeen;
        for (int i = 0; i < kSpans / kSpanTableSize; ++i) {
            const auto s = testing::randomSpan(random, 24, 8, static_cast<float>(tw), static_cast<float>(th));
            const std::int32_t opacity = (p & 8) != 0 ? static_cast<std::int32_t>(random() % 255) : 255;
            const std::int32_t mode = (p & 16) != 0 ? 1 + static_cast<std::int32_t>(random() % 22) : 0;
            // Emptying the cells before each span means depth never hides a pixel.
            tested.depth.assign(tested.depth.size(), kEmptyDepth);
            const SpanForm a = genericSpanFiller(p)(plain.params(opacity, mode), s.y, s.x0, s.x1, s.left, s.right);
            const SpanForm b =
                genericSpanFillerDepth(p)(tested.params(opacity, mode), s.y, s.x0, s.x1, s.left, s.right);
            ASSERT_EQ(a, b) << "span " << i;
            formsSeen.insert(a);
            ASSERT_EQ(plain.target, tested.target) << "span " << i;
            // Drawn cells must lie within 64 of 0..2^30; every other cell stays empty.
            for (std::int32_t k = 0; k < static_cast<std::int32_t>(tested.depth.size()); ++k) {
                const bool inSpan = k / 24 == s.y && k % 24 >= s.x0 && k % 24 < s.x1;
                const std::int32_t d = tested.depth[static_cast<std::size_t>(k)];
                if (inSpan)
                    ASSERT_TRUE(d >= -64 && d <= (1 << 30) + 64) << "span " << i << " cell " << k << " depth " << d;
                else
                    ASSERT_EQ(d, kEmptyDepth) << "span " << i << " cell " << k;
            }
        }
        // The random spans must reach all three forms at every position.
        EXPECT_EQ(formsSeen.size(), 3u);
    }
}

}  // namespace
}  // namespace lumo::gl
