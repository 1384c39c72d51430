#include "image/Rect.h"

#include <algorithm>
#include <limits>

namespace lumo {

namespace {

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

Rect bounding(const Rect& a, const Rect& b) {
    Rect out;
    out.x = std::min(a.x, b.x);
    out.y = std::min(a.y, b.y);
    out.width = clamp32(std::max(a.right(), b.right()) - out.x);
    out.height = clamp32(std::max(a.bottom(), b.bottom()) - out.y);
    return out;
}

}  // namespace

Rect& intersectRects(Rect& out, const Rect& a, const Rect& b) {
    const std::int32_t x = std::max(a.x, b.x);
    const std::int32_t y = std::max(a.y, b.y);
    out.width = clamp32(std::min(a.right(), b.right()) - x);
    out.height = clamp32(std::min(a.bottom(), b.bottom()) - y);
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

}  // namespace lumo
