// Seeded random sweeps of every clip function with values from the whole int32
// range (and NaN and infinities for the floating-point ones). Each result is
// compared with the clip ∩ bounds of the target and the bounds of the sources,
// and, where the rule is a plain interval intersection, with that intersection
// computed independently.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "image/ClipFunctions.h"
#include "image/ImageBARGB.h"
#include "image/TransformBlitSetup.h"

using namespace lumo::image;
using lumo::Rect;
using i64 = std::int64_t;
using i128 = __int128;

namespace {

// Each sweep makes this many calls. Every sweep has its own fixed seed, so a failing call number
// can be reproduced.
constexpr int kCalls = 1000000;

// Draws argument values biased toward the places where clipping arithmetic overflows or changes
// case.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    // Out of ten picks: one each gives INT_MIN, INT_MAX, just above INT_MIN and just below
    // INT_MAX; one gives -3..3; two give -80..80; one gives about ±2^20; and two give any int32.
    std::int32_t value() {
        switch (pick(10)) {
            case 0: return INT_MIN;
            case 1: return INT_MAX;
            case 2: return INT_MIN + pick(3);
            case 3: return INT_MAX - pick(3);
            case 4: return range(-3, 3);
            case 5:
            case 6: return range(-80, 80);
            case 7: return range(-(1 << 20), 1 << 20);
            default: return static_cast<std::int32_t>(random_());
        }
    }
    // NaN, each infinity, ±max, small multiples of the smallest denormal (zero included) and
    // integral values each come up one time in twelve. The remaining seven in twelve are uniform
    // in [-100, 100).
    double real() {
        switch (pick(12)) {
            case 0: return std::numeric_limits<double>::quiet_NaN();
            case 1: return std::numeric_limits<double>::infinity();
            case 2: return -std::numeric_limits<double>::infinity();
            case 3: return std::numeric_limits<double>::max() * (pick(2) ? 1 : -1);
            case 4: return std::numeric_limits<double>::denorm_min() * pick(5);
            case 5: return static_cast<double>(value());
            default: return std::uniform_real_distribution<double>(-100.0, 100.0)(random_);
        }
    }
    // One time in four gives a small integer -2..2 (zero included), which is useful for degenerate
    // matrix entries.
    float realFloat() {
        if (pick(4) == 0) return static_cast<float>(range(-2, 2));
        return static_cast<float>(real());
    }
    // Exposed so that callers can draw from their own distributions with the same seeded stream.
    std::mt19937_64& engine() { return random_; }
    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    // Both ends of the range are inclusive.
    std::int32_t range(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random_);
    }

private:
    std::mt19937_64 random_;
};

// Images of assorted sizes whose offsets and clip rectangles are drawn anew for
// every call, from small values mostly and the int32 extremes sometimes.
class ImagePool {
public:
    // The sizes include zero-width and zero-height images, so empty sources and targets are
    // exercised.
    ImagePool() {
        for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {7, 3}, {40, 40}, {33, 17}, {0, 5}, {64, 1}, {16, 16}}) {
            images_.push_back(ImageBARGB::create(w, h, false));
        }
    }
    // Changes the chosen image in place and returns it. The pool has eight images, so two calls in
    // one iteration can return the same object, and the later call's offset and clip then apply to
    // both references.
    const Image& any(Generator& g) {
        Image& image = *images_[static_cast<std::size_t>(g.pick(static_cast<int>(images_.size())))];
        const bool wild = g.pick(8) == 0;
        image.setOffset(wild ? g.value() : g.range(-5, 5), wild ? g.value() : g.range(-5, 5));
        // One time in three the clip equals the bounds. Otherwise a wild clip uses arbitrary int32
        // values, including negative sizes, and a tame one uses small values that may overhang the
        // image.
        if (g.pick(3) == 0) {
            image.setClipRect(image.getBounds());
        } else if (wild) {
            image.setClipRect(Rect{g.value(), g.value(), g.value(), g.value()});
        } else {
            image.setClipRect(Rect{g.range(-10, 50), g.range(-10, 50), g.range(-5, 60), g.range(-5, 60)});
        }
        return image;
    }

private:
    std::vector<std::unique_ptr<ImageBARGB>> images_;
};

// A half-open range [lo, hi) in 64-bit integers. It is empty when hi ≤ lo, so inverted ranges
// count as empty.
struct Interval {
    i64 lo, hi;
    bool empty() const { return hi <= lo; }
};

// A negative writable width counts as 0, and the end is summed in 64 bits so that x + width cannot
// wrap around.
Interval writableX(const Image& t) {
    const Rect r = t.getWritableRect();
    return {r.x, r.x + i64{std::max(r.width, 0)}};
}
Interval writableY(const Image& t) {
    const Rect r = t.getWritableRect();
    return {r.y, r.y + i64{std::max(r.height, 0)}};
}
// Negative image sizes count as zero extent.
i64 extent(std::int32_t size) { return std::max(size, 0); }

// A run of zero or negative length is never inside, so a drawn result must have a positive size.
bool inside(i64 pos, i64 len, const Interval& range) { return len > 0 && pos >= range.lo && pos + len <= range.hi; }

// The target positions of a run at target position d, source position s and
// length n against the allowed target range and a source extent.
Interval blitAxis(i64 d, i64 s, i64 n, const Interval& target, i64 sourceExtent) {
    // Here d - s is the target position where source column 0 lands. For example, d 10, s -3, n
    // 20, target [0, 100) and extent 50 give max(10, 0, 13) = 13 and min(30, 100, 60) = 30, which
    // matches the exact test's 13 and 17.
    return {std::max({d, target.lo, d - s}), std::min({d + n, target.hi, d + sourceExtent - s})};
}

}  // namespace

TEST(ClipRandomTest, Blit) {
    Generator g(1);
    ImagePool pool;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        std::int32_t dx = g.value(), dy = g.value(), sx = g.value(), sy = g.value(), w = g.value(), h = g.value();
        // Offsets are added in 64 bits because value() produces int32 extremes and the sums must
        // not wrap around.
        const i64 dxm = i64{dx} + t.getOffsetX(), dym = i64{dy} + t.getOffsetY();
        const i64 sxm = i64{sx} + s.getOffsetX(), sym = i64{sy} + s.getOffsetY();
        const Interval ex = blitAxis(dxm, sxm, w, writableX(t), extent(s.getWidth()));
        const Interval ey = blitAxis(dym, sym, h, writableY(t), extent(s.getHeight()));
        const bool drawn = clipBlit(t, s, dx, dy, sx, sy, w, h);
        // The call draws exactly when both expected axes are non-empty.
        ASSERT_EQ(drawn, !ex.empty() && !ey.empty()) << "call " << call;
        if (!drawn) continue;
        // The returned positions are compared with the writable rectangle directly, so they
        // already include the target's offset.
        ASSERT_TRUE(inside(dx, w, writableX(t)) && inside(dy, h, writableY(t))) << "call " << call;
        ASSERT_TRUE(inside(sx, w, {0, extent(s.getWidth())}) && inside(sy, h, {0, extent(s.getHeight())}));
        ASSERT_EQ(dx, ex.lo);
        ASSERT_EQ(w, ex.hi - ex.lo);
        ASSERT_EQ(dy, ey.lo);
        ASSERT_EQ(h, ey.hi - ey.lo);
        // The source must be shifted by exactly as much as the target, so a clip never slides the
        // picture.
        ASSERT_EQ(sx - sxm, dx - dxm) << "source moved unlike the target, call " << call;
        ASSERT_EQ(sy - sym, dy - dym);
    }
}

TEST(ClipRandomTest, Fill) {
    Generator g(2);
    ImagePool pool;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        std::int32_t x = g.value(), y = g.value(), w = g.value(), h = g.value();
        i64 px = i64{x} + t.getOffsetX(), py = i64{y} + t.getOffsetY(), n = w, m = h;
        // A negative extent is flipped by moving the start. The negation happens in 64 bits, so a
        // width of INT_MIN stays exact.
        if (n < 0) px += n, n = -n;
        if (m < 0) py += m, m = -m;
        const Interval ex{std::max(px, writableX(t).lo), std::min(px + n, writableX(t).hi)};
        const Interval ey{std::max(py, writableY(t).lo), std::min(py + m, writableY(t).hi)};
        const bool drawn = clipFill(t, x, y, w, h);
        ASSERT_EQ(drawn, !ex.empty() && !ey.empty()) << "call " << call;
        if (!drawn) continue;
        ASSERT_TRUE(inside(x, w, writableX(t)) && inside(y, h, writableY(t))) << "call " << call;
        ASSERT_EQ(x, ex.lo);
        ASSERT_EQ(w, ex.hi - ex.lo);
        ASSERT_EQ(y, ey.lo);
        ASSERT_EQ(h, ey.hi - ey.lo);
    }
}

TEST(ClipRandomTest, BlitThrough) {
    Generator g(3);
    ImagePool pool;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        const Image& k = pool.any(g);
        std::int32_t dx = g.value(), dy = g.value(), sx = g.value(), sy = g.value(), mx = g.value(), my = g.value();
        std::int32_t w = g.value(), h = g.value();
        const i64 dxm = i64{dx} + t.getOffsetX(), dym = i64{dy} + t.getOffsetY();
        const i64 sxm = i64{sx} + s.getOffsetX(), sym = i64{sy} + s.getOffsetY();
        const i64 mxm = i64{mx} + k.getOffsetX(), mym = i64{my} + k.getOffsetY();
        Interval ex = blitAxis(dxm, sxm, w, writableX(t), extent(s.getWidth()));
        // The mask narrows the run a second time. Its column 0 lands at dxm - mxm, and its right
        // edge at that point plus its width.
        ex.lo = std::max(ex.lo, dxm - mxm);
        ex.hi = std::min(ex.hi, dxm + extent(k.getWidth()) - mxm);
        Interval ey = blitAxis(dym, sym, h, writableY(t), extent(s.getHeight()));
        ey.lo = std::max(ey.lo, dym - mym);
        ey.hi = std::min(ey.hi, dym + extent(k.getHeight()) - mym);
        const bool drawn = clipBlitThrough(t, s, k, dx, dy, sx, sy, mx, my, w, h);
        ASSERT_EQ(drawn, !ex.empty() && !ey.empty()) << "call " << call;
        if (!drawn) continue;
        ASSERT_TRUE(inside(dx, w, writableX(t)) && inside(dy, h, writableY(t))) << "call " << call;
        ASSERT_TRUE(inside(sx, w, {0, extent(s.getWidth())}) && inside(sy, h, {0, extent(s.getHeight())}));
        ASSERT_TRUE(inside(mx, w, {0, extent(k.getWidth())}) && inside(my, h, {0, extent(k.getHeight())}));
        ASSERT_EQ(dx, ex.lo);
        ASSERT_EQ(w, ex.hi - ex.lo);
        ASSERT_EQ(dy, ey.lo);
        ASSERT_EQ(h, ey.hi - ey.lo);
        ASSERT_EQ(sx - sxm, dx - dxm);
        ASSERT_EQ(mx - mxm, dx - dxm);
        ASSERT_EQ(my - mym, dy - dym);
    }
}

// The expected range comes from the target's writable area only. The source window is checked
// afterwards just for containment.
TEST(ClipRandomTest, BoxBlur) {
    Generator g(4);
    ImagePool pool;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        std::int32_t dx = g.value(), dy = g.value(), dw = g.value(), dh = g.value();
        std::int32_t sx = g.value(), sy = g.value(), sw = g.value(), sh = g.value();
        std::int32_t ax = g.value(), ay = g.value(), rx = g.value(), ry = g.value(), divisor = g.value();
        const std::int32_t rxIn = rx, ryIn = ry;
        const i64 dxm = i64{dx} + t.getOffsetX(), dym = i64{dy} + t.getOffsetY();
        const i64 axm = i64{ax} + s.getOffsetX(), aym = i64{ay} + s.getOffsetY();
        const Interval ex{std::max(dxm, writableX(t).lo), std::min(dxm + dw, writableX(t).hi)};
        const Interval ey{std::max(dym, writableY(t).lo), std::min(dym + dh, writableY(t).hi)};
        const bool drawn = clipBoxBlur(t, s, dx, dy, dw, dh, sx, sy, sw, sh, ax, ay, rx, ry, divisor);
        // Checked before the drawn test: the divisor is raised to at least 1 on every call,
        // including those that report nothing drawn.
        ASSERT_GE(divisor, 1);
        ASSERT_EQ(rx, rxIn);
        ASSERT_EQ(ry, ryIn);
        // The aligned position moves by the same amount as the clipped target start.
        const i64 expectedAx = axm + (ex.lo - dxm), expectedAy = aym + (ey.lo - dym);
        // When the moved aligned position does not fit in int32, the function must refuse to draw.
        const bool representable = expectedAx >= INT_MIN && expectedAx <= INT_MAX && expectedAy >= INT_MIN &&
                                   expectedAy <= INT_MAX;
        ASSERT_EQ(drawn, !ex.empty() && !ey.empty() && representable) << "call " << call;
        if (!drawn) continue;
        ASSERT_TRUE(inside(dx, dw, writableX(t)) && inside(dy, dh, writableY(t))) << "call " << call;
        ASSERT_EQ(dx, ex.lo);
        ASSERT_EQ(dw, ex.hi - ex.lo);
        ASSERT_EQ(ax, expectedAx);
        ASSERT_EQ(ay, expectedAy);
        // A window of zero width or height may sit anywhere, even at the edge. Any other window
        // must lie in the source.
        ASSERT_TRUE(sw == 0 || inside(sx, sw, {0, extent(s.getWidth())})) << "call " << call;
        ASSERT_TRUE(sh == 0 || inside(sy, sh, {0, extent(s.getHeight())})) << "call " << call;
        ASSERT_TRUE(sw >= 0 && sh >= 0);
    }
}

namespace {

// Rounds toward positive infinity for b > 0. For example, 7/2 gives 4 and -7/2 gives -(7/2) = -3.
// The 128-bit type keeps the products from validRun exact.
i128 ceilDiv(i128 a, i128 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

TEST(ClipRandomTest, Stretch) {
    Generator g(5);
    ImagePool pool;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        std::int32_t dx = g.value(), dy = g.value(), sx = g.value(), sy = g.value();
        // Two times in three a size is a small value from -2..90, so most calls reach the scaling
        // arithmetic rather than being rejected.
        const std::int32_t dw = g.pick(3) ? g.range(-2, 90) : g.value();
        const std::int32_t dh = g.pick(3) ? g.range(-2, 90) : g.value();
        const std::int32_t sw = g.pick(3) ? g.range(-2, 90) : g.value();
        const std::int32_t sh = g.pick(3) ? g.range(-2, 90) : g.value();
        const i64 dxm = i64{dx} + t.getOffsetX(), dym = i64{dy} + t.getOffsetY();
        const i64 sxm = i64{sx} + s.getOffsetX(), sym = i64{sy} + s.getOffsetY();
        // Indices i of the target run whose pixel is writable and whose source
        // column sx + floor(i * sw / dw) lies in the source.
        const auto validRun = [](i64 d, i64 dn, i64 sp, i64 sn, const Interval& target, i64 sourceExtent) {
            // A zero or negative size in either the target or the source leaves nothing to draw.
            if (dn <= 0 || sn <= 0) return Interval{0, 0};
            // The first index is the smallest i with sp + floor(i·sn/dn) ≥ 0, which is
            // ceil(-sp·dn/sn). For sp -1, sn 10 and dn 20 this gives 2, as in the exact test.
            const i128 lo = std::max<i128>({0, target.lo - d, ceilDiv(i128{-sp} * dn, sn)});
            // The end is the first index whose source column reaches the source extent, which is
            // ceil((extent - sp)·dn/sn), further capped by the writable range.
            const i128 hi = std::min<i128>({dn, target.hi - d, ceilDiv(i128{sourceExtent - sp} * dn, sn)});
            // hi is raised to at least lo, so an empty run has length zero rather than a negative
            // length.
            return Interval{static_cast<i64>(lo), static_cast<i64>(std::max(lo, hi))};
        };
        const Interval vx = validRun(dxm, dw, sxm, sw, writableX(t), extent(s.getWidth()));
        const Interval vy = validRun(dym, dh, sym, sh, writableY(t), extent(s.getHeight()));
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        const bool drawn = clipStretch(t, s, dx, dy, dw, dh, sx, sy, sw, sh, left, top, right, bottom);
        if (!drawn) {
            // The right edge is cut conservatively (a whole column when the
            // source edge falls inside it), so one column may be left out.
            ASSERT_TRUE(vx.hi - vx.lo <= 1 || vy.hi - vy.lo <= 1) << "call " << call;
            continue;
        }
        // dx and sx come back with offsets added but are not moved by the cut. The cut is carried
        // only by left, top, right and bottom.
        ASSERT_EQ(dx, dxm);
        ASSERT_EQ(sx, sxm);
        ASSERT_EQ(left, vx.lo) << "call " << call;
        ASSERT_EQ(top, vy.lo) << "call " << call;
        // The right and bottom cuts may be one pixel larger than the exact valid end, but never
        // smaller.
        ASSERT_TRUE(dw - right <= vx.hi && dw - right >= vx.hi - 1) << "call " << call;
        ASSERT_TRUE(dh - bottom <= vy.hi && dh - bottom >= vy.hi - 1) << "call " << call;
        ASSERT_TRUE(inside(i64{dx} + left, i64{dw} - left - right, writableX(t))) << "call " << call;
        ASSERT_TRUE(inside(i64{dy} + top, i64{dh} - top - bottom, writableY(t))) << "call " << call;
        // These recompute the source columns that the kept first and last target pixels read, with
        // the same floor(i·sw/dw) mapping as validRun.
        const i64 firstColumn = sx + static_cast<i64>(i128{left} * sw / dw);
        const i64 lastColumn = sx + static_cast<i64>(i128{dw - right - 1} * sw / dw);
        ASSERT_TRUE(firstColumn >= 0 && lastColumn < extent(s.getWidth())) << "call " << call;
        const i64 firstRow = sy + static_cast<i64>(i128{top} * sh / dh);
        const i64 lastRow = sy + static_cast<i64>(i128{dh - bottom - 1} * sh / dh);
        ASSERT_TRUE(firstRow >= 0 && lastRow < extent(s.getHeight())) << "call " << call;
    }
}

// Positions and sizes are mostly tame. Because clipScaled has no exact integer model, only the
// properties that any correct result must have are checked.
TEST(ClipRandomTest, Scaled) {
    Generator g(6);
    ImagePool pool;
    int drawnCalls = 0;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        // Each argument is wild one time in sixteen, else a plain position or size.
        const auto position = [&g] { return g.pick(16) ? std::uniform_real_distribution<double>(-20, 50)(g.engine()) : g.real(); };
        const auto size = [&g] { return g.pick(16) ? std::uniform_real_distribution<double>(0, 80)(g.engine()) : g.real(); };
        double dx = position(), dy = position(), sx = position(), sy = position();
        const double dw = size(), dh = size(), sw = size(), sh = size();
        const bool finite = std::isfinite(dx) && std::isfinite(dy) && std::isfinite(sx) && std::isfinite(sy) &&
                            std::isfinite(dw) && std::isfinite(dh) && std::isfinite(sw) && std::isfinite(sh);
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        const bool drawn = clipScaled(t, s, dx, dy, dw, dh, sx, sy, sw, sh, left, top, right, bottom);
        if (!drawn) continue;
        ++drawnCalls;
        // Any call that draws must have had only finite inputs.
        ASSERT_TRUE(finite) << "call " << call;
        ASSERT_TRUE(left <= right && top <= bottom) << "call " << call;
        ASSERT_TRUE(left >= writableX(t).lo && right <= writableX(t).hi) << "call " << call;
        ASSERT_TRUE(top >= writableY(t).lo && bottom <= writableY(t).hi) << "call " << call;
        if (left < right) {
            // The centres of the first and last column map inside the source
            // (within rounding of the half-pixel edges).
            const double first = sx + (left + 0.5 - dx) * sw / dw, last = sx + (right - 0.5 - dx) * sw / dw;
            // The tolerance is half a target pixel in source units plus a relative slack for large
            // sx.
            const double tolerance = 0.5 * sw / dw + 1e-9 * std::max(1.0, std::fabs(sx));
            ASSERT_GE(first, -tolerance) << "call " << call;
            ASSERT_LE(last, extent(s.getWidth()) + tolerance) << "call " << call;
        }
    }
    // Requiring more than kCalls/500 drawn calls ensures the property checks actually run.
    EXPECT_GT(drawnCalls, kCalls / 500);  // thousands of cases that reach the edge arithmetic
}

// Half the matrices have arbitrary float entries, including NaN, infinities and zeros. The other
// half are built from small values a and b and small move values.
TEST(ClipRandomTest, TransformBlitSetup) {
    Generator g(7);
    ImagePool pool;
    int validCalls = 0;
    for (int call = 0; call < kCalls; ++call) {
        const Image& t = pool.any(g);
        const Image& s = pool.any(g);
        lumo::Matrix3x3 m{};
        if (g.pick(2)) {
            m = {g.realFloat(), g.realFloat(), g.realFloat(), g.realFloat(), g.realFloat(),
                 g.realFloat(), g.realFloat(), g.realFloat(), g.realFloat()};
        } else {
            // Mostly well-behaved: scale, rotate and move with small values.
            const float a = static_cast<float>(g.range(-40, 40)) / 8, b = static_cast<float>(g.range(-40, 40)) / 8;
            m = {a, b, 0, -b, a, 0, static_cast<float>(g.range(-50, 50)), static_cast<float>(g.range(-50, 50)), 1};
        }
        TransformBlitSetup setup;
        const auto small = [&g] { return g.pick(8) ? g.range(-10, 40) : g.value(); };
        const auto size = [&g] { return g.pick(8) ? g.range(1, 40) : g.value(); };
        // The position comes from small() and the size from size(). Each is tame seven times in
        // eight and an arbitrary int32 otherwise.
        const bool valid = setup.prepare(t, s, m, small(), small(), size(), size());
        ASSERT_EQ(valid, setup.valid);
        if (!valid) continue;
        ++validCalls;
        ASSERT_TRUE(inside(setup.x, setup.width, writableX(t)) && inside(setup.y, setup.height, writableY(t)))
            << "call " << call;
        // The prepared target pointer must be the address of the first pixel of the chosen target
        // rectangle.
        ASSERT_EQ(setup.target, t.getPixelAddress(setup.x, setup.y));
        ASSERT_GE(setup.srcLeft, 0);
        ASSERT_GE(setup.srcTop, 0);
        // The source window is non-negative and lies within the source's width and height
        // multiplied by 8192.
        ASSERT_LE(i64{setup.srcLeft} + setup.srcWidth, i64{s.getWidth()} * 8192) << "call " << call;
        ASSERT_LE(i64{setup.srcTop} + setup.srcHeight, i64{s.getHeight()} * 8192) << "call " << call;
    }
    // This keeps the sweep from passing on rejected calls alone.
    EXPECT_GT(validCalls, kCalls / 500);
}
