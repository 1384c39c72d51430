#pragma once
// The rectangle of a layer that has a size of its own (colour and adjustment
// layers): width x height scaled by (sx, sy) about the point (ox, oy), which
// stays in place.

#include <cstdint>

#include "image/Rect.h"

namespace tov {

// x = ox - trunc(ox x sx), y = oy - trunc(oy x sy), width = trunc(width x sx),
// height = trunc(height x sy). The caller decides whether its size counts
// signed or unsigned. A scaled size that is negative, not a number or beyond
// the int32 range gives 0, so such a rectangle is empty rather than covering
// the whole screen; edges beyond the int32 range saturate.
lumo::Rect rectScaledAbout(std::int32_t ox, std::int32_t oy, double width, double height, double sx, double sy);

}  // namespace tov
