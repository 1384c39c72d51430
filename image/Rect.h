#pragma once
// Integer rectangles of the drawing code. A rectangle is empty when its width or
// height is not positive. Edges are computed in 64 bits and the results
// saturate to 32 bits, so rectangles near the ends of the int32 range (which
// drawing calls may be given) never overflow.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumo {

// v cut to the int32 range.
constexpr std::int32_t saturateToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::int64_t right() const { return std::int64_t{x} + width; }
    std::int64_t bottom() const { return std::int64_t{y} + height; }
    // x <= px < right and y <= py < bottom.
    bool containsPoint(std::int32_t px, std::int32_t py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    // inner's top-left pixel lies inside, and its far corner within
    // [x, right] x [y, bottom] (the edges may touch).
    bool containsRect(const Rect& inner) const;
    // The rectangle moved by (dx, dy). Edges beyond the int32 range saturate;
    // an empty rectangle keeps its width and height.
    Rect translated(std::int64_t dx, std::int64_t dy) const;
    // This becomes the bounding rectangle of a and b; an empty one is ignored,
    // and when both are empty the result is b.
    void setUnion(const Rect& a, const Rect& b);

    friend bool operator==(const Rect&, const Rect&) = default;
};

// out = a ∩ b. The width or height may come out zero or negative (empty).
Rect& intersectRects(Rect& out, const Rect& a, const Rect& b);
// out = the bounding rectangle of a and b; an empty one contributes nothing.
Rect& uniteRects(Rect& out, const Rect& a, const Rect& b);
// True only when a and b share an area: both non-empty, strictly overlapping
// on both axes.
bool intersects(const Rect& a, const Rect& b);

}  // namespace lumo
