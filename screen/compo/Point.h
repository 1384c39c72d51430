#pragma once
// A point in some component's coordinates.

#include <cstdint>

#include "image/Rect.h"

namespace lumo::imagecompo {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    // Moved by (dx, dy), saturating at the ends of the int32 range.
    Point translated(std::int64_t dx, std::int64_t dy) const {
        return Point{saturateToInt32(x + dx), saturateToInt32(y + dy)};
    }

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace lumo::imagecompo
