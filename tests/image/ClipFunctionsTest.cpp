/*
 * Table-driven tests that pin the exact arguments each clip function hands back. Each case
 * describes the target, source and mask images as Frames, which makeImage turns into real images.
 * The case's inputs are copied into local variables, because the clip functions take them by
 * reference and rewrite them. A test first checks whether the function reports that anything is
 * drawn, and only then compares every rewritten argument with the expected row. The expected rows
 * are absolute coordinates: offsets are already added and the cuts are already made.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "image/ClipFunctions.h"
#include "image/ImageBS.h"

using namespace lumo::image;
using lumo::Rect;

namespace {

// Describes one test image: its size, the offset that gets added to every coordinate passed for
// it, and an optional clip rectangle.
struct Frame {
    std::int32_t width, height, offsetX, offsetY;
    Rect clip;  // width 0: the default (whole image)
};

// The offset is always set, but the clip is set only when the frame's clip is non-empty in width.
// A frame therefore cannot ask for a zero-width clip.
std::unique_ptr<ImageBS> makeImage(const Frame& f) {
    auto image = ImageBS::create(f.width, f.height);
    image->setOffset(f.offsetX, f.offsetY);
    if (f.clip.width != 0) image->setClipRect(f.clip);
    return image;
}

// Shared frames with no offset and the default clip: a 100×100 target and a 50×50 source.
const Frame kTarget100{100, 100, 0, 0, {}};
const Frame kSource50{50, 50, 0, 0, {}};

}  // namespace

// Worked rows for clipBlit. With "source from x -3", the first 3 columns lie left of the source,
// so dx 10 becomes 13, sx becomes 0 and w shrinks from 20 to 17. With "target offset", (5, -2) is
// added, so (10, 10) becomes (15, 8). With "source offset", the source's offset moves sx and sy
// the same way. With "source clip ignored", a 1×1 source clip still lets the full 4×4 run through.
TEST(ClipFunctionsTest, Blit) {
    struct Case {
        const char* name;
        Frame target, source;
        std::int32_t in[6];   // dx, dy, sx, sy, w, h
        bool drawn;
        std::int32_t out[6];
    };
    // In "target clip past its bounds", the clip from -50 to 950 is first cut to the 0..100
    // bounds. dx -10 then moves to 0, which shifts sx by 10, and w 150 ends at 100. Height 50 at
    // dy 90 keeps 10 rows. The INT_MIN and INT_MAX rows require the sums to be worked out without
    // wrapping around.
    const Case cases[] = {
        {"inside", kTarget100, kSource50, {10, 20, 5, 6, 7, 8}, true, {10, 20, 5, 6, 7, 8}},
        {"source from x -3", kTarget100, kSource50, {10, 10, -3, 0, 20, 5}, true, {13, 10, 0, 0, 17, 5}},
        {"target left of the clip by 3", {100, 100, 0, 0, {10, 0, 90, 100}}, kSource50, {7, 0, 0, 0, 20, 5}, true,
         {10, 0, 3, 0, 17, 5}},
        {"entirely left of the clip", {100, 100, 0, 0, {10, 10, 50, 50}}, kSource50, {0, 20, 0, 0, 5, 5}, false, {}},
        {"entirely above the clip", {100, 100, 0, 0, {10, 10, 50, 50}}, kSource50, {20, 0, 0, 0, 5, 5}, false, {}},
        {"cut at the source's right edge", kTarget100, kSource50, {0, 0, 45, 40, 20, 20}, true, {0, 0, 45, 40, 5, 10}},
        {"target offset", {100, 100, 5, -2, {}}, kSource50, {10, 10, 0, 0, 4, 4}, true, {15, 8, 0, 0, 4, 4}},
        {"source offset", kTarget100, {50, 50, 5, 6, {}}, {0, 0, 0, 0, 4, 4}, true, {0, 0, 5, 6, 4, 4}},
        {"source clip ignored", kTarget100, {50, 50, 0, 0, {0, 0, 1, 1}}, {0, 0, 0, 0, 4, 4}, true, {0, 0, 0, 0, 4, 4}},
        {"target clip past its bounds", {100, 100, 0, 0, {-50, -50, 1000, 1000}}, {200, 200, 0, 0, {}},
         {-10, 90, 0, 0, 150, 50}, true, {0, 90, 10, 0, 100, 10}},
        {"negative size", kTarget100, kSource50, {10, 10, 0, 0, -5, 5}, false, {}},
        {"int32 extremes", kTarget100, kSource50, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false, {}},
        {"huge rectangle from far left", kTarget100, kSource50, {INT_MIN, 0, INT_MIN, 0, INT_MAX, 10}, false, {}},
        {"huge rectangle covering all", kTarget100, kSource50, {-1000, -1000, -1000, -1000, INT_MAX, INT_MAX}, true,
         {0, 0, 0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target), source = makeImage(c.source);
        // Copied into a mutable array because clipBlit rewrites all six arguments in place.
        std::int32_t v[6] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]};
        ASSERT_EQ(clipBlit(*target, *source, v[0], v[1], v[2], v[3], v[4], v[5]), c.drawn);
        // After a false return the arguments are not checked, so their values there are not part
        // of the contract.
        if (!c.drawn) continue;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], c.out[i]) << "argument " << i;
    }
}

// A negative size is flipped first. Width -10 at x 20 covers 10..20, which gives x 10 and w 10.
// Height -5 at y 3 covers -2..3, which is cut to 0..3. The target offset (-10, 4) turns (20, 5)
// into (10, 9). INT_MIN width at x 50 covers everything left of 50, which is cut to 0..50. INT_MAX
// plus INT_MAX would overflow int32 and must report nothing drawn.
TEST(ClipFunctionsTest, Fill) {
    struct Case {
        const char* name;
        Frame target;
        std::int32_t in[4];
        bool drawn;
        std::int32_t out[4];
    };
    const Case cases[] = {
        {"inside", kTarget100, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
        {"width -10 at x 20", kTarget100, {20, 5, -10, 3}, true, {10, 5, 10, 3}},
        {"height -5 at y 3", kTarget100, {0, 3, 4, -5}, true, {0, 0, 4, 3}},
        {"offset", {100, 100, -10, 4, {}}, {20, 5, 10, 10}, true, {10, 9, 10, 10}},
        {"cut to the clip", {100, 100, 0, 0, {10, 20, 30, 40}}, {0, 0, 100, 100}, true, {10, 20, 30, 40}},
        {"clip past the bounds", {100, 100, 0, 0, {50, 50, 500, 500}}, {-100, -100, 1000, 1000}, true,
         {50, 50, 50, 50}},
        {"zero width", kTarget100, {0, 0, 0, 10}, false, {}},
        {"INT_MIN width", kTarget100, {50, 50, INT_MIN, 10}, true, {0, 50, 50, 10}},
        {"INT_MAX from INT_MAX", kTarget100, {INT_MAX, 0, INT_MAX, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target);
        std::int32_t v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        ASSERT_EQ(clipFill(*target, v[0], v[1], v[2], v[3]), c.drawn);
        if (!c.drawn) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.out[i]) << "argument " << i;
    }
}

// The target clip shifts all three images together. In "target clip moves both", dx 5 moves to the
// clip edge 10, so sx and mx each gain 5 (25 and 35). dy 0 moves to 10, so sy and my gain 10. In
// "cut to the mask", my -3 pushes dy and sy down 3, and the 10×10 mask limits w to 5 from mx 5 and
// h to 10.
TEST(ClipFunctionsTest, BlitThrough) {
    struct Case {
        const char* name;
        Frame target, source, mask;
        std::int32_t in[8];  // dx, dy, sx, sy, mx, my, w, h
        bool drawn;
        std::int32_t out[8];
    };
    const Case cases[] = {
        {"inside", kTarget100, kSource50, kSource50, {1, 2, 3, 4, 5, 6, 7, 8}, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"target clip moves both", {100, 100, 0, 0, {10, 10, 80, 80}}, kSource50, kSource50,
         {5, 0, 20, 20, 30, 30, 10, 20}, true, {10, 10, 25, 30, 35, 40, 5, 10}},
        {"offsets", {100, 100, 1, 2, {}}, {50, 50, 3, 4, {}}, {50, 50, 5, 6, {}}, {0, 0, 0, 0, 0, 0, 2, 2}, true,
         {1, 2, 3, 4, 5, 6, 2, 2}},
        {"cut to the source", kTarget100, {10, 10, 0, 0, {}}, kSource50, {0, 0, -2, 5, 0, 0, 20, 20}, true,
         {2, 0, 0, 5, 2, 0, 10, 5}},
        {"cut to the mask", kTarget100, kSource50, {10, 10, 0, 0, {}}, {0, 0, 0, 0, 5, -3, 20, 20}, true,
         {0, 3, 0, 3, 5, 0, 5, 10}},
        {"mask outside", kTarget100, kSource50, {10, 10, 0, 0, {}}, {0, 0, 0, 0, 10, 0, 5, 5}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target), source = makeImage(c.source), mask = makeImage(c.mask);
        std::int32_t v[8];
        std::copy(std::begin(c.in), std::end(c.in), v);
        ASSERT_EQ(clipBlitThrough(*target, *source, *mask, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), c.drawn);
        if (!c.drawn) continue;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], c.out[i]) << "argument " << i;
    }
}

// A divisor of zero or below comes back as 1. The aligned position (ax, ay) moves with the
// target's clipped start: clip x 10 and y 5 turn ax and ay from 0 into 10 and 5. The source window
// (sx..sh) is only clamped to the source. Window -5..15 becomes 0..15, and sy 40 keeps 10 rows. A
// window that is wholly outside collapses to width 0 at the edge (sx 50) and the call still
// returns true.
TEST(ClipFunctionsTest, BoxBlur) {
    struct Case {
        const char* name;
        Frame target, source;
        std::int32_t in[13];  // dx, dy, dw, dh, sx, sy, sw, sh, ax, ay, rx, ry, divisor
        bool drawn;
        std::int32_t out[13];
    };
    const Case cases[] = {
        {"inside", kTarget100, kSource50, {1, 2, 10, 10, 0, 0, 50, 50, 3, 4, 2, 2, 25}, true,
         {1, 2, 10, 10, 0, 0, 50, 50, 3, 4, 2, 2, 25}},
        {"divisor 0", kTarget100, kSource50, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0}, true,
         {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1}},
        {"divisor -7", kTarget100, kSource50, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, -7}, true,
         {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1}},
        {"clip moves the aligned position only", {100, 100, 0, 0, {10, 5, 90, 95}}, kSource50,
         {0, 0, 20, 20, 2, 3, 10, 10, 0, 0, 1, 1, 9}, true, {10, 5, 10, 15, 2, 3, 10, 10, 10, 5, 1, 1, 9}},
        {"window clamped to the source", kTarget100, kSource50, {0, 0, 5, 5, -5, 40, 20, 20, 0, 0, 1, 1, 9}, true,
         {0, 0, 5, 5, 0, 40, 15, 10, 0, 0, 1, 1, 9}},
        {"empty window is drawn", kTarget100, kSource50, {0, 0, 5, 5, 60, 0, 5, 5, 0, 0, 1, 1, 9}, true,
         {0, 0, 5, 5, 50, 0, 0, 5, 0, 0, 1, 1, 9}},
        {"offsets", {100, 100, 3, 3, {}}, {50, 50, -1, 2, {}}, {0, 0, 5, 5, 1, 1, 5, 5, 1, 1, 1, 1, 9}, true,
         {3, 3, 5, 5, 0, 3, 5, 5, 0, 3, 1, 1, 9}},
        {"target outside", kTarget100, kSource50, {100, 0, 5, 5, 0, 0, 5, 5, 0, 0, 1, 1, 9}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target), source = makeImage(c.source);
        std::int32_t v[13];
        std::copy(std::begin(c.in), std::end(c.in), v);
        ASSERT_EQ(clipBoxBlur(*target, *source, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                              v[11], v[12]),
                  c.drawn);
        if (!c.drawn) continue;
        for (int i = 0; i < 13; ++i) EXPECT_EQ(v[i], c.out[i]) << "argument " << i;
    }
}

// Outputs differ from inputs: dx, dy, sx and sy come back with offsets added, and the cut is given
// as left/top/right/bottom target pixels to skip. For 10 source columns stretched over 20, source
// column -1 covers target 0..2, so left is 2. With "shrinking past the bottom edge", row i reads
// source row 4 + 3i, so i = 2 would read row 10 and bottom is 1.
TEST(ClipFunctionsTest, Stretch) {
    struct Case {
        const char* name;
        Frame target, source;
        std::int32_t in[8];  // dx, dy, dw, dh, sx, sy, sw, sh
        bool drawn;
        std::int32_t out[8];  // dx, dy, sx, sy, left, top, right, bottom
    };
    const Frame source10{10, 10, 0, 0, {}};
    const Case cases[] = {
        {"inside", kTarget100, source10, {0, 0, 20, 20, 0, 0, 10, 10}, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"source at x -1 onto 20", kTarget100, source10, {0, 0, 20, 20, -1, 0, 10, 10}, true, {0, 0, -1, 0, 2, 0, 0, 0}},
        {"source at x -1, dx 5, clip x 8", {100, 100, 0, 0, {8, 0, 92, 100}}, source10, {5, 0, 20, 20, -1, 0, 10, 10},
         true, {5, 0, -1, 0, 3, 0, 0, 0}},
        {"source past its right edge", kTarget100, source10, {0, 0, 20, 20, 5, 0, 10, 10}, true,
         {0, 0, 5, 0, 0, 0, 10, 0}},
        {"shrinking past the bottom edge", kTarget100, source10, {0, 0, 10, 3, 0, 4, 10, 9}, true,
         {0, 0, 0, 4, 0, 0, 0, 1}},
        {"cut by the target's bounds", {100, 100, 0, 0, {0, 0, 500, 500}}, source10, {90, 95, 20, 20, 0, 0, 10, 10},
         true, {90, 95, 0, 0, 0, 0, 10, 15}},
        {"offsets", {100, 100, 2, 3, {}}, {10, 10, -1, 0, {}}, {0, 0, 20, 20, 0, 0, 10, 10}, true,
         {2, 3, -1, 0, 2, 0, 0, 0}},
        {"zero target width", kTarget100, source10, {0, 0, 0, 20, 0, 0, 10, 10}, false, {}},
        {"negative source height", kTarget100, source10, {0, 0, 20, 20, 0, 0, 10, -1}, false, {}},
        {"source entirely left", kTarget100, source10, {0, 0, 20, 20, -10, 0, 10, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target), source = makeImage(c.source);
        // The edges start at -1 so that a function which never writes them fails the comparison.
        std::int32_t dx = c.in[0], dy = c.in[1], sx = c.in[4], sy = c.in[5], l = -1, t = -1, r = -1, b = -1;
        ASSERT_EQ(clipStretch(*target, *source, dx, dy, c.in[2], c.in[3], sx, sy, c.in[6], c.in[7], l, t, r, b),
                  c.drawn);
        if (!c.drawn) continue;
        const std::int32_t got[8] = {dx, dy, sx, sy, l, t, r, b};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.out[i]) << "output " << i;
    }
}

// Edges are the target pixel range [left, right) × [top, bottom) in absolute coordinates. A pixel
// is included when its centre lies in [edge, far edge). Edge 2.5 is exactly the centre of pixel 2,
// so left is 2 and right 12.5 gives 12. For 3.6..4.1 no centre falls inside, so the range is empty
// (4..4) yet the call still reports drawn. NaN, infinity and zero width are rejected, but a
// denormal source width is accepted.
TEST(ClipFunctionsTest, Scaled) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Frame target, source;
        double in[8];  // dx, dy, dw, dh, sx, sy, sw, sh
        bool drawn;
        std::int32_t edges[4];
    };
    const Case cases[] = {
        {"edge at 2.5 rounds down", kTarget100, kSource50, {2.5, 0, 10, 10, 0, 0, 10, 10}, true, {2, 0, 12, 10}},
        {"edge just past 2.5 rounds up", kTarget100, kSource50, {2.5000001, 0, 10, 10, 0, 0, 10, 10}, true,
         {3, 0, 13, 10}},
        {"negative half goes down", {100, 100, 0, 0, {-10, -10, 110, 110}}, kSource50,
         {-2.5, -2.5, 10, 10, 0, 0, 10, 10}, true, {0, 0, 7, 7}},
        {"source edge lands inside", kTarget100, kSource50, {0, 0, 40, 40, -5, 45, 20, 20}, true, {10, 0, 40, 10}},
        {"target clip", {100, 100, 0, 0, {20, 30, 10, 10}}, kSource50, {0, 0, 100, 100, 0, 0, 50, 50}, true,
         {20, 30, 30, 40}},
        {"offsets", {100, 100, 1, 2, {}}, {50, 50, 10, 0, {}}, {0, 0, 10, 10, 35, 0, 10, 10}, true, {1, 2, 6, 12}},
        {"half a pixel wide, no centre inside", kTarget100, kSource50, {3.6, 0, 0.5, 1, 0, 0, 1, 1}, true, {4, 0, 4, 1}},
        {"half a pixel wide over a centre", kTarget100, kSource50, {3.2, 0, 0.5, 1, 0, 0, 1, 1}, true, {3, 0, 4, 1}},
        {"zero width", kTarget100, kSource50, {0, 0, 0, 10, 0, 0, 10, 10}, false, {}},
        {"NaN width", kTarget100, kSource50, {0, 0, kNaN, 10, 0, 0, 10, 10}, false, {}},
        {"NaN position", kTarget100, kSource50, {kNaN, 0, 10, 10, 0, 0, 10, 10}, false, {}},
        {"infinite size", kTarget100, kSource50, {0, 0, kInf, 10, 0, 0, 10, 10}, false, {}},
        {"tiny source width", kTarget100, kSource50, {0, 0, 10, 10, 0, 0, 1e-310, 10}, true, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = makeImage(c.target), source = makeImage(c.source);
        double dx = c.in[0], dy = c.in[1], sx = c.in[4], sy = c.in[5];
        std::int32_t l = -1, t = -1, r = -1, b = -1;
        ASSERT_EQ(clipScaled(*target, *source, dx, dy, c.in[2], c.in[3], sx, sy, c.in[6], c.in[7], l, t, r, b),
                  c.drawn);
        if (!c.drawn) continue;
        // dx and sx are rewritten to include the target's and source's offsets, not snapped to the
        // edges.
        EXPECT_EQ(dx, c.in[0] + c.target.offsetX);
        EXPECT_EQ(sx, c.in[4] + c.source.offsetX);
        const std::int32_t got[4] = {l, t, r, b};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.edges[i]) << "edge " << i;
    }
}
