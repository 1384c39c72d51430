#pragma once
// SSE2 forms of the adding fills of a 24-bit target (modes 1 and 20), the
// screen's most common translucent fill. Each byte of a 24-bit pixel depends
// only on itself and its colour channel, so a row is a run of bytes whose
// colour repeats every 3 bytes and 48 bytes hold a whole number of pixels; the
// pixels left at a row's end take the per-pixel operation. Results are the
// per-pixel operations' bytes:
//   opaque colour, mode 1 or 20:   min(d + c, 255)
//   translucent colour, mode 1:    floor((d * (255 - a) + min(d + c, 255) * a) / 255)
//   translucent colour, mode 20:   min(d + floor(c * a / 255), 255)

#include <cstdint>

#include "image/blend/BlendRowKernels.h"

namespace lumo::image {

#if defined(__SSE2__)
void fillRowsAddRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        FillColor color);
void fillRowsAddRgbTranslucentSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width,
                                   std::int32_t height, FillColor color);
void fillRowsAddWeightedRgbSse2(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                                FillColor color);
#endif

// The SSE2 member for (translucent colour, blend-mode slot) of a 24-bit
// target, or null where there is none.
FillKernel rgbFillKernelSse2(bool translucent, int slot);

}  // namespace lumo::image
