#pragma once
// Float-to-integer conversions that never hit undefined behaviour: values
// beyond the int32 range give its nearest end, NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumo::image {

inline std::int32_t saturateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);  // truncates toward zero
}

inline std::int32_t saturateToInt32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// A floating-point edge to a pixel boundary: ceil(v - 0.5), so that a half
// goes down (2.5 gives 2, -2.5 gives -3).
inline std::int32_t edgeToPixel(double v) { return saturateToInt32(std::ceil(v - 0.5)); }
inline std::int32_t edgeToPixel(float v) { return saturateToInt32(static_cast<double>(std::ceil(v - 0.5f))); }

}  // namespace lumo::image
