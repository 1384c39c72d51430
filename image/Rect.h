#pragma once
// Integer rectangles of the drawing code. A rectangle is empty when its width or
// height is not positive. Edges are computed in 64 bits and the results
// saturate to 32 bits, so rectangles near the ends of the int32 range (which
// drawing calls may be given) never overflow.

#include <cstdint>

namespace lumo {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::int64_t right() const { return std::int64_t{x} + width; }
    std::int64_t bottom() const { return std::int64_t{y} + height; }
    // This becomes the bounding rectangle of a and b; an empty one is ignored,
    // and when both are empty the result is b.
    void setUnion(const Rect& a, const Rect& b);

    friend bool operator==(const Rect&, const Rect&) = default;
};

// out = a ∩ b. The width or height may come out zero or negative (empty).
Rect& intersectRects(Rect& out, const Rect& a, const Rect& b);
// out = the bounding rectangle of a and b; an empty one contributes nothing.
Rect& uniteRects(Rect& out, const Rect& a, const Rect& b);

}  // namespace lumo
