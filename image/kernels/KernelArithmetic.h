#pragma once
// The per-pixel arithmetic of the same-size, stretch, run-coded and cross-fade
// kernels, written once in plain integers. Each SIMD kernel has one of these as
// its model: the SIMD code reaches the same bytes by other instructions, and the
// tests compare the two byte for byte.
//
// These differ on purpose from the blend-mode operations (image/blend): the
// 32-bit "over" divides by a truncated 16.16 reciprocal instead of exactly, and
// the interpolations have no shortcut where the SIMD code had none.

#include <cstddef>
#include <cstdint>

#include "image/blend/BlendArithmetic.h"

namespace lumo::image::kernel {

// Row addresses are formed per visited row only, so no pointer steps past the
// rows of a bottom-up image.
inline std::uint8_t* row(std::uint8_t* first, std::int32_t pitch, std::int32_t y) {
    return first + static_cast<std::ptrdiff_t>(y) * pitch;
}
inline const std::uint8_t* row(const std::uint8_t* first, std::int32_t pitch, std::int32_t y) {
    return first + static_cast<std::ptrdiff_t>(y) * pitch;
}

// d + ((s - d) * a >> 8), the shift a floor of the signed product.
inline std::uint8_t lerp(std::int32_t d, std::int32_t s, std::int32_t a) {
    return static_cast<std::uint8_t>(d + ((s - d) * a >> 8));
}

inline void lerpColor(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    d[0] = lerp(d[0], s[0], a);
    d[1] = lerp(d[1], s[1], a);
    d[2] = lerp(d[2], s[2], a);
}

inline void copyColor(std::uint8_t* d, const std::uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// BLEND with shortcuts: alpha 0 skips, 255 copies.
inline void blendWithShortcuts(std::uint8_t* d, const std::uint8_t* s) {
    const std::int32_t a = s[3];
    if (a == 0) return;
    if (a == 255) {
        copyColor(d, s);
        return;
    }
    lerpColor(d, s, a);
}

// BLEND-O: the alpha scaled by the opacity; no copy at 255.
inline void blendOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) {
    const std::int32_t a = o * s[3] >> 8;
    if (a != 0) lerpColor(d, s, a);
}

// ADD: min(d + (s * o >> 8), 255).
inline void addOpacity(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) {
    for (int c = 0; c < 3; ++c) {
        const std::int32_t v = d[c] + (s[c] * o >> 8);
        d[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
}

// The general step of OVER: the source weight a and the target's remaining
// weight f are combined and divided by their sum through a truncated 16.16
// reciprocal, both factors taken as 16-bit values.
inline void overGeneral(std::uint8_t* d, const std::uint8_t* s, std::int32_t a) {
    const std::uint32_t da = d[3];
    const std::uint32_t f = ((255u - static_cast<std::uint32_t>(a)) * da + 255u) >> 8;
    const std::uint32_t ra = static_cast<std::uint32_t>(a) + f;
    const std::uint32_t g = (65536u / ra) & 0xFFFFu;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t x = (s[c] * static_cast<std::uint32_t>(a) + d[c] * f) & 0xFFFFu;
        d[c] = static_cast<std::uint8_t>((x * g) >> 16);
    }
    d[3] = static_cast<std::uint8_t>(ra);
}

// OVER with the effective source alpha a. copyAt255 is the plain OVER, whose
// a = 255 stores the source; the opacity forms have no such shortcut (their a
// never reaches 255).
inline void over(std::uint8_t* d, const std::uint8_t* s, std::int32_t a, bool copyAt255) {
    if (a == 0) return;
    const std::int32_t da = d[3];
    if (da == 0 || (copyAt255 && a == 255)) {
        copyColor(d, s);
        d[3] = static_cast<std::uint8_t>(a);
        return;
    }
    if (da == 255) {
        lerpColor(d, s, a);
        return;
    }
    overGeneral(d, s, a);
}

}  // namespace lumo::image::kernel
