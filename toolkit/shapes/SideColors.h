#pragma once

#include "image/ColorARGB.h"

namespace lumo::zaf {

// The colours of a bordered rectangle: one per side and the inside.
struct SideColors {
    image::ColorARGB left = 0xFF000000u;
    image::ColorARGB top = 0xFF000000u;
    image::ColorARGB right = 0xFF000000u;
    image::ColorARGB bottom = 0xFF000000u;
    image::ColorARGB body = 0xFF000000u;
};

}  // namespace lumo::zaf
