#pragma once
// Readable rectangles in test failures, for every suite that compares them.

#include <ostream>

#include "image/Rect.h"

namespace lumo {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace lumo
