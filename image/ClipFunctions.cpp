/*
 * Clips the parameters of blits, fills, masked blits, box blurs and stretched or scaled blits
 * against the target's writable rectangle and the extents of the source and mask, and writes the
 * clipped values back. Each function first adds every image's offset, so written positions include
 * the offsets, and works in 64 bits or doubles so the sums cannot overflow. A cut at one image's
 * start moves the matching positions in the others by the same amount, keeping corresponding
 * pixels aligned. False means nothing is left to draw.
 */
#include "image/ClipFunctions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace lumo::image {

namespace {

using i64 = std::int64_t;

bool fitsInt32(i64 v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// One axis: the run (p, n) is cut to [lo, lo + size); the positions in movers
// follow p when its start moves.
bool clipAxis(i64& p, i64& n, i64 lo, i64 size, std::initializer_list<i64*> movers) {
    // Worked through: p = -3, n = 10, lo = 0, size = 5 gives d = 3, so n = 7, p = 0 and each mover
    // gains 3; the end 7 is past 5, so n = 5.
    if (p < lo) {
        const i64 d = lo - p;
        n -= d;
        p = lo;
        for (i64* q : movers) *q += d;
    }
    if (p + n > lo + size) n = lo + size - p;
    return n > 0;
}

// Negative image sizes count as an extent of 0, so every run against them clips away.
i64 extentX(const Image& image) { return std::max(image.getWidth(), 0); }
i64 extentY(const Image& image) { return std::max(image.getHeight(), 0); }

}  // namespace

bool clipBlit(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t& sx,
              std::int32_t& sy, std::int32_t& w, std::int32_t& h) {
    const Rect area = target.getWritableRect();
    i64 x = i64{dx} + target.getOffsetX(), y = i64{dy} + target.getOffsetY();
    i64 u = sx, v = sy, n = w, m = h;
    // A negative w or h is not flipped here, unlike in clipFill, so it draws nothing.
    if (!clipAxis(x, n, area.x, area.width, {&u}) || !clipAxis(y, m, area.y, area.height, {&v})) return false;
    // The source offset is added after the target clip; only the sum matters, since the mover has
    // already shifted u by the cut.
    u += source.getOffsetX();
    v += source.getOffsetY();
    // Cutting at the source's start moves x forward by as much as n shrinks, so the right edge
    // stays inside the target.
    if (!clipAxis(u, n, 0, extentX(source), {&x}) || !clipAxis(v, m, 0, extentY(source), {&y})) return false;
    dx = static_cast<std::int32_t>(x);
    dy = static_cast<std::int32_t>(y);
    sx = static_cast<std::int32_t>(u);
    sy = static_cast<std::int32_t>(v);
    w = static_cast<std::int32_t>(n);
    h = static_cast<std::int32_t>(m);
    return true;
}

bool clipFill(const Image& target, std::int32_t& x, std::int32_t& y, std::int32_t& w, std::int32_t& h) {
    const Rect area = target.getWritableRect();
    i64 px = i64{x} + target.getOffsetX(), py = i64{y} + target.getOffsetY();
    i64 n = w, m = h;
    // A negative size extends left or up from the point: x = 10 with w = -4 becomes x = 6, w = 4,
    // covering 6 to 9.
    if (n < 0) {
        px += n;
        n = -n;
    }
    if (m < 0) {
        py += m;
        m = -m;
    }
    if (!clipAxis(px, n, area.x, area.width, {}) || !clipAxis(py, m, area.y, area.height, {})) return false;
    x = static_cast<std::int32_t>(px);
    y = static_cast<std::int32_t>(py);
    w = static_cast<std::int32_t>(n);
    h = static_cast<std::int32_t>(m);
    return true;
}

bool clipBlitThrough(const Image& target, const Image& source, const Image& mask, std::int32_t& dx,
                     std::int32_t& dy, std::int32_t& sx, std::int32_t& sy, std::int32_t& mx, std::int32_t& my,
                     std::int32_t& w, std::int32_t& h) {
    const Rect area = target.getWritableRect();
    i64 x = i64{dx} + target.getOffsetX(), y = i64{dy} + target.getOffsetY();
    i64 u = i64{sx} + source.getOffsetX(), v = i64{sy} + source.getOffsetY();
    i64 p = i64{mx} + mask.getOffsetX(), q = i64{my} + mask.getOffsetY();
    i64 n = w, m = h;
    // Each of the three passes cuts against one image and shifts the positions in the other two.
    if (!clipAxis(x, n, area.x, area.width, {&u, &p}) || !clipAxis(y, m, area.y, area.height, {&v, &q})) return false;
    if (!clipAxis(u, n, 0, extentX(source), {&x, &p}) || !clipAxis(v, m, 0, extentY(source), {&y, &q})) return false;
    if (!clipAxis(p, n, 0, extentX(mask), {&x, &u}) || !clipAxis(q, m, 0, extentY(mask), {&y, &v})) return false;
    dx = static_cast<std::int32_t>(x);
    dy = static_cast<std::int32_t>(y);
    sx = static_cast<std::int32_t>(u);
    sy = static_cast<std::int32_t>(v);
    mx = static_cast<std::int32_t>(p);
    my = static_cast<std::int32_t>(q);
    w = static_cast<std::int32_t>(n);
    h = static_cast<std::int32_t>(m);
    return true;
}

bool clipBoxBlur(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t& dw,
                 std::int32_t& dh, std::int32_t& sx, std::int32_t& sy, std::int32_t& sw, std::int32_t& sh,
                 std::int32_t& ax, std::int32_t& ay, std::int32_t& /*rx*/, std::int32_t& /*ry*/,
                 std::int32_t& divisor) {
    // Raised to 1 before any early return, so the caller sees at least 1 even when false comes
    // back.
    if (divisor < 1) divisor = 1;
    const Rect area = target.getWritableRect();
    i64 x = i64{dx} + target.getOffsetX(), y = i64{dy} + target.getOffsetY();
    i64 n = dw, m = dh;
    i64 u = i64{sx} + source.getOffsetX(), v = i64{sy} + source.getOffsetY();
    i64 a = i64{ax} + source.getOffsetX(), b = i64{ay} + source.getOffsetY();
    // The destination clip moves the anchor a, b with it, not the read window u, v, which is only
    // clamped below.
    if (!clipAxis(x, n, area.x, area.width, {&a}) || !clipAxis(y, m, area.y, area.height, {&b})) return false;
    if (!fitsInt32(a) || !fitsInt32(b)) return false;
    // The read window is clamped to the source; an empty one stays at a
    // position inside the source's range.
    const auto clampWindow = [](i64& pos, i64& len, i64 extent) {
        // Worked through for an extent of 10: pos = -2, len = 5 gives pos = 0, len = 3; pos = 12,
        // len = 4 gives pos = 10, len = 0.
        if (pos < 0) {
            len += pos;
            pos = 0;
        }
        if (pos > extent) pos = extent;
        if (pos + len > extent) len = extent - pos;
        if (len < 0) len = 0;
    };
    i64 sn = sw, sm = sh;
    clampWindow(u, sn, extentX(source));
    clampWindow(v, sm, extentY(source));
    dx = static_cast<std::int32_t>(x);
    dy = static_cast<std::int32_t>(y);
    dw = static_cast<std::int32_t>(n);
    dh = static_cast<std::int32_t>(m);
    sx = static_cast<std::int32_t>(u);
    sy = static_cast<std::int32_t>(v);
    sw = static_cast<std::int32_t>(sn);
    sh = static_cast<std::int32_t>(sm);
    ax = static_cast<std::int32_t>(a);
    ay = static_cast<std::int32_t>(b);
    return true;
}

namespace {

// One axis of clipStretch: the target run (d, dn) maps onto the source run
// (s, sn) of a source of the given extent; computes the cut at each end.
bool stretchAxis(i64 d, i64 dn, i64 s, i64 sn, i64 extent, i64 clipLo, i64 clipSize, i64& first, i64& last) {
    // A source run wholly outside the source would cut all of dn anyway; ending
    // here keeps the products below under 2^62.
    if (s + sn <= 0 || s >= extent) return false;
    first = 0;
    // first counts destination pixels to cut: d = 0, dn = 100, s = -5, sn = 50 gives (50 + 500 -
    // 1) / 50 = 10, the ten pixels that map to the five missing source pixels.
    if (s < 0) first = (sn - s * dn - 1) / sn;  // ceil(dn * -s / sn)
    if (d + first < clipLo) first = clipLo - d;
    last = 0;
    // The same at the far end: s = 30, sn = 50, extent = 60, dn = 100 overshoots by 20 and cuts
    // (50 + 2000 - 1) / 50 = 40.
    if (s + sn > extent) last = (sn + dn * (s + sn - extent) - 1) / sn;
    if (d + dn - last > clipLo + clipSize) last = d + dn - clipLo - clipSize;
    return dn - last - first > 0;
}

}  // namespace

// Unlike the other clips, the sizes stay as given and the cuts come back in left, top, right and
// bottom as counts of destination pixels to drop at each edge; only the positions gain the
// offsets.
bool clipStretch(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t dw,
                 std::int32_t dh, std::int32_t& sx, std::int32_t& sy, std::int32_t sw, std::int32_t sh,
                 std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    const Rect area = target.getWritableRect();
    const i64 x = i64{dx} + target.getOffsetX(), y = i64{dy} + target.getOffsetY();
    const i64 u = i64{sx} + source.getOffsetX(), v = i64{sy} + source.getOffsetY();
    i64 l = 0, r = 0, t = 0, b = 0;
    if (!stretchAxis(x, dw, u, sw, extentX(source), area.x, area.width, l, r)) return false;
    if (!stretchAxis(y, dh, v, sh, extentY(source), area.y, area.height, t, b)) return false;
    if (!fitsInt32(x) || !fitsInt32(y) || !fitsInt32(u) || !fitsInt32(v)) return false;
    dx = static_cast<std::int32_t>(x);
    dy = static_cast<std::int32_t>(y);
    sx = static_cast<std::int32_t>(u);
    sy = static_cast<std::int32_t>(v);
    left = static_cast<std::int32_t>(l);
    top = static_cast<std::int32_t>(t);
    right = static_cast<std::int32_t>(r);
    bottom = static_cast<std::int32_t>(b);
    return true;
}

bool clipScaled(const Image& target, const Image& source, double& dx, double& dy, double dw, double dh, double& sx,
                double& sy, double sw, double sh, std::int32_t& left, std::int32_t& top, std::int32_t& right,
                std::int32_t& bottom) {
    // Any NaN or infinity ends here before it can reach the edge arithmetic.
    for (double value : {dx, dy, dw, dh, sx, sy, sw, sh}) {
        if (!std::isfinite(value)) return false;
    }
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    const Rect area = target.getWritableRect();
    // The offsets are written into dx, dy, sx and sy at once, so they stay added even when false
    // follows.
    dx += target.getOffsetX();
    dy += target.getOffsetY();
    sx += source.getOffsetX();
    sy += source.getOffsetY();
    const double sourceWidth = static_cast<double>(extentX(source));
    const double sourceHeight = static_cast<double>(extentY(source));
    // Each edge is the tightest of the destination, the writable rectangle and where the source's
    // edge lands: dx = 10, dw = 100, sx = -20, sw = 50 put source x = 0 at 10 + 20 * 2 = 50.
    const double l = std::max({dx, static_cast<double>(area.x), dx + (0 - sx) * dw / sw});
    const double t = std::max({dy, static_cast<double>(area.y), dy + (0 - sy) * dh / sh});
    const double r = std::min({dx + dw, static_cast<double>(area.right()), dx + (sourceWidth - sx) * dw / sw});
    const double b = std::min({dy + dh, static_cast<double>(area.bottom()), dy + (sourceHeight - sy) * dh / sh});
    // Written so that a NaN edge also ends here.
    if (!(l < r) || !(t < b)) return false;
    // Every edge now lies inside the writable rectangle, so the rounding
    // cannot leave the int32 range.
    left = static_cast<std::int32_t>(std::ceil(l - 0.5));
    // ceil(v - 0.5) rounds to the nearest integer with halves going down, so 2.5 gives 2 and 2.6
    // gives 3; unlike clipStretch the results are absolute edges, not cuts.
    top = static_cast<std::int32_t>(std::ceil(t - 0.5));
    right = static_cast<std::int32_t>(std::ceil(r - 0.5));
    bottom = static_cast<std::int32_t>(std::ceil(b - 0.5));
    return true;
}

}  // namespace lumo::image
