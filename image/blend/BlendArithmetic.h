#pragma once
// The three integer rounding rules of the pixel arithmetic. They differ on
// purpose: results are pinned byte for byte, so each formula names the rule it
// uses instead of writing the operator inline.

#include <cstdint>

namespace lumo::image {

// floor(x / 256) also for negative x: the ">> 8" of the interpolations.
constexpr std::int32_t shiftRight8(std::int32_t x) { return x >> 8; }

// x / 256 truncated toward zero (only the single-colour 24-bit blend uses it).
constexpr std::int32_t divideTrunc256(std::int32_t x) { return x / 256; }

// x / 255 truncated toward zero. Every caller passes x >= 0, where this is the
// exact floor; the compiler turns the constant division into an exact
// multiply-and-shift.
constexpr std::int32_t divide255(std::int32_t x) { return x / 255; }

constexpr std::int32_t saturate255(std::int32_t x) { return x > 255 ? 255 : x; }

// The effective alpha of a 32-bit source's alpha sa drawn onto a 32-bit
// target at an opacity o (0..255) by drawImageOpacity and its stretched,
// scaled and transformed forms, and by the textured spans: sa * o >> 8, the
// rule of the SIMD kernels (which the selection runs first), on the portable
// paths too, so that what draws at all does not depend on the path (sa * o
// up to 255 draws nothing on any).
constexpr std::int32_t alphaAtOpacity(std::int32_t sa, std::int32_t o) { return shiftRight8(sa * o); }

}  // namespace lumo::image
