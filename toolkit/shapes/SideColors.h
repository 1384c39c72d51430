#pragma once

#include "image/ColorARGB.h"
#include "image/Rect.h"

namespace lumo::zaf {

// The colours of a bordered rectangle: one per side and the inside.
struct SideColors {
    image::ColorARGB left = 0xFF000000u;
    image::ColorARGB top = 0xFF000000u;
    image::ColorARGB right = 0xFF000000u;
    image::ColorARGB bottom = 0xFF000000u;
    image::ColorARGB body = 0xFF000000u;
};

// x <= px < x + w and y <= py < y + h: the hit test of the plain shapes.
inline bool hitsRect(std::int32_t px, std::int32_t py, const Rect& rect) { return rect.containsPoint(px, py); }

}  // namespace lumo::zaf
