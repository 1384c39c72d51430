/*
 * Set operations and moves for Rect: intersection, union through one bounding helper that skips
 * empty inputs, overlap and containment tests, and translation. Far edges come from right() and
 * bottom() in 64 bits, and each derived width or height passes saturateToInt32, so no field wraps.
 */
#include "image/Rect.h"

namespace lumo {

namespace {

Rect bounding(const Rect& a, const Rect& b) {
    Rect out;
    out.x = std::min(a.x, b.x);
    out.y = std::min(a.y, b.y);
    // The width runs from the leftmost left edge to the rightmost right edge: {0, 0, 4, 4} and
    // {10, 2, 3, 3} give {0, 0, 13, 5}.
    out.width = saturateToInt32(std::max(a.right(), b.right()) - out.x);
    out.height = saturateToInt32(std::max(a.bottom(), b.bottom()) - out.y);
    return out;
}

}  // namespace

Rect& intersectRects(Rect& out, const Rect& a, const Rect& b) {
    // These are kept in locals and written last, so out may be a or b itself: every field of a and
    // b is read before it is overwritten. {0, 0, 2, 2} and {5, 0, 2, 2} give x 5 and width 2 - 5 =
    // -3, an empty result.
    const std::int32_t x = std::max(a.x, b.x);
    const std::int32_t y = std::max(a.y, b.y);
    out.width = saturateToInt32(std::min(a.right(), b.right()) - x);
    out.height = saturateToInt32(std::min(a.bottom(), b.bottom()) - y);
    out.x = x;
    out.y = y;
    return out;
}

Rect& uniteRects(Rect& out, const Rect& a, const Rect& b) {
    if (a.isEmpty()) {
        out = b;
    } else if (b.isEmpty()) {
        out = a;
    } else {
        out = bounding(a, b);
    }
    return out;
}

void Rect::setUnion(const Rect& a, const Rect& b) {
    if (a.isEmpty()) {
        *this = b;
    } else if (b.isEmpty()) {
        *this = a;
    } else {
        *this = bounding(a, b);
    }
}

bool intersects(const Rect& a, const Rect& b) {
    return !a.isEmpty() && !b.isEmpty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() &&
           b.y < a.bottom();
}

bool Rect::containsRect(const Rect& inner) const {
    return inner.x >= x && inner.y >= y && inner.x < right() && inner.y < bottom() && inner.right() >= x &&
           inner.right() <= right() && inner.bottom() >= y && inner.bottom() <= bottom();
}

Rect Rect::translated(std::int64_t dx, std::int64_t dy) const {
    Rect out;
    // With x = 2147483640, width 20 and dx = 5, left is 2147483645 and the far edge 2147483665
    // saturates to 2147483647, leaving width 2.
    const std::int64_t left = x + dx;
    const std::int64_t top = y + dy;
    out.x = saturateToInt32(left);
    out.y = saturateToInt32(top);
    // A non-empty rectangle keeps its far edges where they fit; a cut-off
    // width may not fit int32 either, and saturates too.
    out.width = width > 0 ? saturateToInt32(std::int64_t{saturateToInt32(left + width)} - out.x) : width;
    out.height = height > 0 ? saturateToInt32(std::int64_t{saturateToInt32(top + height)} - out.y) : height;
    return out;
}

}  // namespace lumo
