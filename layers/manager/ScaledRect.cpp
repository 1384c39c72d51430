/*
 * Scales a layer's rectangle about a fixed point, with int32 results that never overflow.
 */
#include "layers/manager/ScaledRect.h"

#include <cmath>

#include "image/Saturate.h"

namespace tov {
namespace {

std::int32_t scaledSize(double size, double scale) {
    const double v = std::trunc(size * scale);
    // NaN fails both comparisons.
    return v > 0.0 && v <= 2147483647.0 ? static_cast<std::int32_t>(v) : 0;
}

std::int32_t scaledEdge(std::int32_t origin, double scale) {
    // The difference is taken in 64 bits so it cannot overflow: origin 100 and scale 1.5 give 100
    // - 150 = -50.
    return lumo::image::saturateToInt32(std::int64_t{origin} - lumo::image::saturateToInt32(origin * scale));
}

}  // namespace

lumo::Rect rectScaledAbout(std::int32_t ox, std::int32_t oy, double width, double height, double sx, double sy) {
    return lumo::Rect{scaledEdge(ox, sx), scaledEdge(oy, sy), scaledSize(width, sx), scaledSize(height, sy)};
}

}  // namespace tov
