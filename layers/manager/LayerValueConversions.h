#pragma once
// How a property's double becomes the integer or float a layer keeps. None of
// them can hit undefined behaviour: beyond the int32 range the nearest end,
// NaN 0 for integers; beyond the float range an infinity of the same sign.

#include <cmath>
#include <cstdint>
#include <limits>

#include "image/Saturate.h"

namespace tov {

inline std::int32_t truncateToInt32(double v) { return lumo::image::saturateToInt32(v); }

// Floored, then saturated (NaN 0).
inline std::int32_t floorToInt32(double v) { return lumo::image::saturateToInt32(std::floor(v)); }

inline float roundToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Anything but 0 is set; NaN too.
inline bool toFlag(double v) { return v != 0.0; }

// Stores v when it differs from what the field holds; true when it did.
template <class T>
bool storeIfChanged(T& field, T v) {
    if (field == v) return false;
    field = v;
    return true;
}

}  // namespace tov
