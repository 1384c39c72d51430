#pragma once
// The translucent mode-0 fill of a 24-bit target: every channel moves toward the
// colour by its alpha, d + ((c - d) * alpha >> 8). The SSE2 twin keeps only the
// low 16 bits of each product and shifts them logically, as the original MMX
// kernel did; the low byte of the sum, which is all that is stored, is the same.

#include <cstdint>

#include "image/blend/BlendRowKernels.h"

namespace lumo::image {

void fillRowsTowardRgb(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       FillColor color);
void fillRowsTowardRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                           FillColor color);

}  // namespace lumo::image
