#pragma once
// Per-channel blend functions B(d, s) of modes 1..12 (d destination, s source,
// both 0..255) and the alpha-weighted channel of the 32-bit compositing class.
// Everything is inline so that each row kernel carries its own straight-line copy.

#include <cmath>
#include <cstdint>

#include "image/blend/BlendArithmetic.h"
#include "image/blend/BlendMode.h"

namespace lumo::image {

// Power curve on d with an exponent from s: 2 at s = 0, 1 at s = 128, about 0.5 at
// s = 255. The conversions are pinned: single-precision arguments, the
// double-precision pow, a single-precision product truncated toward zero.
inline std::int32_t softLightChannel(std::int32_t d, std::int32_t s) {
    if (s == 128) return d;
    const std::int32_t numerator = s < 128 ? 2 * (255 - s) : 32640 / s;
    const float base = static_cast<float>(d) / 255.0f;
    const float exponent = static_cast<float>(numerator) / 255.0f;
    const float p = static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
    const float scaled = p * 255.0f;
    return static_cast<std::int32_t>(scaled) & 0xFF;
}

inline std::int32_t colorDodgeChannel(std::int32_t d, std::int32_t s) {
    if (s == 255) return d == 0 ? 0 : 255;
    if (d >= 255 - s) return 255;
    return 255 * d / (255 - s);
}

inline std::int32_t colorBurnChannel(std::int32_t d, std::int32_t s) {
    if (s == 0) return d == 255 ? 255 : 0;
    if (255 - d >= s) return 0;
    return 255 - 255 * (255 - d) / s;
}

// 128 is a branch of its own: the formulas on either side miss d (or s) there.
inline std::int32_t hardLightChannel(std::int32_t d, std::int32_t s) {
    if (s < 128) return divide255(2 * s * d);
    if (s == 128) return d;
    return 255 - divide255(2 * (255 - s) * (255 - d));
}

template <int Mode>
inline std::int32_t blendChannel(std::int32_t d, std::int32_t s) {
    static_assert(Mode >= 1 && Mode <= 12, "modes 0 and 20 have no channel function");
    if constexpr (Mode == 1) {
        return saturate255(d + s);
    } else if constexpr (Mode == 2) {
        return divide255(d * s);
    } else if constexpr (Mode == 3) {
        return 255 - divide255((255 - d) * (255 - s));
    } else if constexpr (Mode == 4) {
        return hardLightChannel(s, d);
    } else if constexpr (Mode == 5) {
        return softLightChannel(d, s);
    } else if constexpr (Mode == 6) {
        return hardLightChannel(d, s);
    } else if constexpr (Mode == 7) {
        return colorDodgeChannel(d, s);
    } else if constexpr (Mode == 8) {
        return colorBurnChannel(d, s);
    } else if constexpr (Mode == 9) {
        return d < s ? d : s;
    } else if constexpr (Mode == 10) {
        return d > s ? d : s;
    } else if constexpr (Mode == 11) {
        return d > s ? d - s : s - d;
    } else {
        return divide255((255 - s) * d) + divide255((255 - d) * s);
    }
}

// floor((wb * B + ws * s + wd * d) / ao): one channel of the 32-bit compositing
// class, wb/ws/wd being the weights of the blended, source-only and
// destination-only parts and ao (never 0 here) the result alpha.
template <int Mode>
inline std::int32_t weightedChannel(std::int32_t d, std::int32_t s, std::int32_t wb, std::int32_t ws,
                                    std::int32_t wd, std::int32_t ao) {
    return (wb * blendChannel<Mode>(d, s) + ws * s + wd * d) / ao;
}

inline std::int32_t pixelSoftLightWeighted(std::int32_t d, std::int32_t s, std::int32_t wb, std::int32_t ws,
                                           std::int32_t wd, std::int32_t ao) {
    return weightedChannel<5>(d, s, wb, ws, wd, ao);
}
inline std::int32_t pixelColorDodgeWeighted(std::int32_t d, std::int32_t s, std::int32_t wb, std::int32_t ws,
                                            std::int32_t wd, std::int32_t ao) {
    return weightedChannel<7>(d, s, wb, ws, wd, ao);
}
inline std::int32_t pixelColorBurnWeighted(std::int32_t d, std::int32_t s, std::int32_t wb, std::int32_t ws,
                                           std::int32_t wd, std::int32_t ao) {
    return weightedChannel<8>(d, s, wb, ws, wd, ao);
}

}  // namespace lumo::image
