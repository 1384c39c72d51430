#pragma once
// Per-pixel blend operations, one per pixel class and blend mode. A pixel class
// is fixed by the target format (24-bit blue, green, red or 32-bit blue, green,
// red, straight alpha), the source format and whether an opacity applies. Each
// operation reads the target pixel d and the source pixel s and stores the
// result over d; operations with an opacity use only its low byte.
//
// Mode 0 is not "the class formula with B = s": its shortcuts and its
// shift-by-8 rounding are part of the result, so it has forms of its own.

#include <cstdint>

#include "image/blend/BlendArithmetic.h"
#include "image/blend/BlendChannel.h"

namespace lumo::image {

namespace blend_detail {

inline void storeColor(std::uint8_t* d, const std::uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// d + ((s - d) * a >> 8) per channel.
inline void lerpShift(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + shiftRight8((s[c] - d[c]) * a));
}

// floor((d * (255 - a) + B * a) / 255) per channel: a blend shown through an
// effective source alpha a onto a target without alpha.
template <int Mode>
inline void mixByAlpha(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(divide255(d[c] * (255 - a) + blendChannel<Mode>(d[c], s[c]) * a));
}

// min(d + floor(s * a / 255), 255) per channel.
inline void addWeighted(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(saturate255(d[c] + divide255(s[c] * a)));
}

// min(floor(d * da / 255) + floor(s * a / 255), 255), result opaque.
inline void addPremultipliedArgb(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    const std::int32_t da = d[3];
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(saturate255(divide255(d[c] * da) + divide255(s[c] * a)));
    d[3] = 255;
}

// The 32-bit compositing of modes 1..12 with effective source alpha sa.
template <int Mode>
inline void compositeBlend(std::uint8_t* d, const std::uint8_t* s, std::int32_t sa) {
    const std::int32_t da = d[3];
    const std::int32_t wd = divide255((255 - sa) * da);
    const std::int32_t ao = sa + wd;
    if (ao == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    const std::int32_t ws = divide255((255 - da) * sa);
    const std::int32_t wb = divide255(sa * da);
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(weightedChannel<Mode>(d[c], s[c], wb, ws, wd, ao));
    d[3] = static_cast<std::uint8_t>(ao);
}

// The mode-0 "over" of a 32-bit target with effective source alpha a. An
// alpha of 0 leaves the target as it is, even a transparent one, whose colour
// bytes would otherwise take the source's: drawing nothing changes nothing, as
// in the SIMD kernels.
inline void compositeOver(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    if (a == 0) return;
    const std::int32_t da = d[3];
    if (da == 0 || a == 255) {
        storeColor(d, s);
        d[3] = static_cast<std::uint8_t>(a);
        return;
    }
    if (da == 255) {
        lerpShift(d, s, a);
        return;
    }
    const std::int32_t g = divide255((255 - a) * da);
    const std::int32_t ao = a + g;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((d[c] * g + s[c] * a) / ao);
    d[3] = static_cast<std::uint8_t>(ao);
}

}  // namespace blend_detail

// ---- named mode-0 operations ----

// Class 32/32.
inline void compositeArgbOver(std::uint8_t* d, const std::uint8_t* s) { blend_detail::compositeOver(d, s, s[3]); }

// Class 32/32+o.
inline void compositeArgbOverOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    blend_detail::compositeOver(d, s, divide255(s[3] * (opacity & 0xFF)));
}

// Class 32/32+o as the opacity draws of images and the textured spans take
// it: the steps of compositeArgbOver with the effective alpha
// alphaAtOpacity(sa, o) of the SIMD kernels, the colour divided exactly.
inline void drawArgbOverOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    blend_detail::compositeOver(d, s, alphaAtOpacity(s[3], opacity & 0xFF));
}

// Class 32/24+o: a 24-bit source with the opacity as its alpha.
inline void compositeRgbAlphaOver(std::uint8_t* d, const std::uint8_t* s, std::int32_t alpha) {
    blend_detail::compositeOver(d, s, alpha & 0xFF);
}

// Class 24/32+o. No shortcut for a weight of 0 or 255: 255 moves 0 only to 254.
inline void lerpRgb24ByArgb(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    blend_detail::lerpShift(d, s, divide255(s[3] * (opacity & 0xFF)));
}

// Class 24/32: the quotient is truncated toward zero, unlike every other
// interpolation here.
inline void blendColorOverRgb24(std::uint8_t* d, const std::uint8_t* s) {
    const std::int32_t a = s[3];
    if (a == 0) return;
    if (a == 255) {
        blend_detail::storeColor(d, s);
        return;
    }
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + divideTrunc256((s[c] - d[c]) * a));
}

// ---- one template per class; Mode is 0..12 or 20 ----

// 24-bit target, 24-bit source.
template <int Mode>
inline void blendRgbRgb(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        blend_detail::storeColor(d, s);
    } else if constexpr (Mode == 20) {
        blend_detail::addWeighted(d, s, 255);
    } else {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(blendChannel<Mode>(d[c], s[c]));
    }
}

// 24-bit target, 24-bit source, opacity.
template <int Mode>
inline void blendRgbRgbOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    const std::int32_t o = opacity & 0xFF;
    if constexpr (Mode == 0) {
        blend_detail::lerpShift(d, s, o);
    } else if constexpr (Mode == 20) {
        blend_detail::addWeighted(d, s, o);
    } else {
        blend_detail::mixByAlpha<Mode>(d, s, o);
    }
}

// 24-bit target, 32-bit source.
template <int Mode>
inline void blendRgbArgb(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        blendColorOverRgb24(d, s);
    } else if constexpr (Mode == 20) {
        blend_detail::addWeighted(d, s, s[3]);
    } else {
        blend_detail::mixByAlpha<Mode>(d, s, s[3]);
    }
}

// 24-bit target, 32-bit source as the noise kernels blend it: mode 0 moves by
// the alpha with a shift and has no shortcut for alpha 0 or 255.
template <int Mode>
inline void blendRgbArgbNoise(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        blend_detail::lerpShift(d, s, s[3]);
    } else {
        blendRgbArgb<Mode>(d, s);
    }
}

// 24-bit target, 32-bit source, opacity.
template <int Mode>
inline void blendRgbArgbOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    if constexpr (Mode == 0) {
        lerpRgb24ByArgb(d, s, opacity);
    } else {
        const std::int32_t a = divide255(s[3] * (opacity & 0xFF));
        if constexpr (Mode == 20) {
            blend_detail::addWeighted(d, s, a);
        } else {
            blend_detail::mixByAlpha<Mode>(d, s, a);
        }
    }
}

// 32-bit target, 24-bit source: the source shows unblended where the target is
// transparent; the result is opaque.
template <int Mode>
inline void blendArgbRgb(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        blend_detail::storeColor(d, s);
        d[3] = 255;
    } else if constexpr (Mode == 20) {
        blend_detail::addPremultipliedArgb(d, s, 255);
    } else {
        const std::int32_t da = d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>(divide255(s[c] * (255 - da) + blendChannel<Mode>(d[c], s[c]) * da));
        d[3] = 255;
    }
}

// 32-bit target, 24-bit source, opacity (the opacity is the source alpha).
template <int Mode>
inline void blendArgbRgbOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    const std::int32_t o = opacity & 0xFF;
    if constexpr (Mode == 0) {
        blend_detail::compositeOver(d, s, o);
    } else if constexpr (Mode == 20) {
        blend_detail::addPremultipliedArgb(d, s, o);
    } else {
        blend_detail::compositeBlend<Mode>(d, s, o);
    }
}

// 32-bit target, 32-bit source.
template <int Mode>
inline void blendArgbArgb(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        compositeArgbOver(d, s);
    } else if constexpr (Mode == 20) {
        blend_detail::addPremultipliedArgb(d, s, s[3]);
    } else {
        blend_detail::compositeBlend<Mode>(d, s, s[3]);
    }
}

// 32-bit target, 32-bit source, opacity.
template <int Mode>
inline void blendArgbArgbOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) {
    const std::int32_t a = divide255(s[3] * (opacity & 0xFF));
    if constexpr (Mode == 0) {
        blend_detail::compositeOver(d, s, a);
    } else if constexpr (Mode == 20) {
        blend_detail::addPremultipliedArgb(d, s, a);
    } else {
        blend_detail::compositeBlend<Mode>(d, s, a);
    }
}

// 32-bit target whose alpha byte stays, 24-bit (opaque) source.
template <int Mode>
inline void blendKeepAlphaRgb(std::uint8_t* d, const std::uint8_t* s) {
    blendRgbRgb<Mode>(d, s);
}

// 32-bit target whose alpha byte stays, 32-bit source.
template <int Mode>
inline void blendKeepAlphaArgb(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (Mode == 0) {
        blend_detail::lerpShift(d, s, s[3]);
    } else {
        blendRgbArgb<Mode>(d, s);
    }
}

}  // namespace lumo::image
