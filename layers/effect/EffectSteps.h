#pragma once
// The arithmetic of the transition kinds that does not draw: step counts,
// the dither patterns, the spiral's cell order and the proportional products.

#include <array>
#include <cstdint>

#include "image/Rect.h"

namespace tov::effect {

// Steps of a kind for an effect of width by height: -1 when the kind runs on
// elapsed milliseconds, 0 when it ends at once.
std::int32_t defaultStepCount(std::int32_t kind, std::int32_t width, std::int32_t height);

// Whether a kind's step only marks the target for paintEffect.
bool isPaintTimeKind(std::int32_t kind);

// length * n / count truncated toward zero, with the product in 64 bits (a
// 1920-pixel zoom over an hour of milliseconds passes 2^31); 0 for a count of
// 0. |n| <= count keeps the result within |length|.
constexpr std::int32_t part(std::int64_t length, std::int64_t n, std::int64_t count) {
    return count == 0 ? 0 : static_cast<std::int32_t>(length * n / count);
}

// The 8 x 4 patterns of the dither dissolve, two new pixels of every cell a step.
inline constexpr std::array<std::uint32_t, 15> kDitherPatterns = {
    0x88000000u, 0x00002200u, 0x22000000u, 0x00008800u, 0x00440000u, 0x00000011u, 0x00110000u, 0x00000044u,
    0x44000000u, 0x00001100u, 0x11000000u, 0x00004400u, 0x00880000u, 0x00000022u, 0x00220000u,
};

// The spiral's 8 x 8 grid: cell (column, row) of step n (0 to 63), clockwise
// ring by ring from the top-left corner inward.
struct GridCell {
    std::int32_t column;
    std::int32_t row;
};
GridCell spiralCell(std::int32_t n);
// The pixels of a cell of the 8 x 8 grid over width by height.
lumo::Rect gridCellRect(GridCell cell, std::int32_t width, std::int32_t height);

}  // namespace tov::effect
