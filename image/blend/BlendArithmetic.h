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

}  // namespace lumo::image
