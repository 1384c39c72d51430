#pragma once
// How a property's double becomes the integer or float a layer keeps. None of
// them can hit undefined behaviour: beyond the int32 range the nearest end,
// NaN 0 for integers; beyond the float range an infinity of the same sign.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "image/Saturate.h"

namespace tov {

inline std::int32_t truncateToInt32(double v) { return lumo::image::saturateToInt32(v); }

// Floored, then saturated (NaN 0).
inline std::int32_t floorToInt32(double v) { return lumo::image::saturateToInt32(std::floor(v)); }

// An opacity of 0 to 1 as the 0 to 255 the drawing takes, the one rule of
// every layer: value x 255 + 0.5 rounded down (half up), held to 0..255, NaN
// 0, so the byte read back (divided by 255) and set again lands where it was.
// Beyond 0 to 1 a layer draws as at the nearer end: a fade whose curve
// overshoots 0 ends transparent, not as an opaque curtain.
inline std::int32_t toOpacityByte(double v) { return std::clamp(floorToInt32(v * 255.0 + 0.5), 0, 255); }
// The reverse: the 0 to 1 a layer reads back for the byte it draws with.
inline double fromOpacityByte(std::int32_t byte) { return byte / 255.0; }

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
