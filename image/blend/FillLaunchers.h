#pragma once
// Colour fills after clipping: the choice of the opacity class by the colour's
// alpha (opaque 255, translucent 1..254, nothing 0) and the launchers that turn
// a fill record into the raw row arguments of the kernel for (blend mode,
// target format, class).

#include <cstdint>

#include "image/ColorARGB.h"

namespace lumo::image {

class ImageBitmap;

// Already offset and clipped; x, y are raw target pixels.
struct FillRecord {
    ImageBitmap* target = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ColorARGB color = 0;
};

// Mode 0 on a 24-bit target: 255 stores the colour, 1..254 moves each channel
// toward it by d + ((c - d) * alpha >> 8), 0 does nothing.
void fillNormalOperationRgb(const FillRecord& record);
// Mode 0 on a 32-bit target: 255 stores the whole colour, 1..254 composites it
// over each pixel, 0 does nothing.
void fillNormalOperationArgb(const FillRecord& record);
// 32-bit target keeping its alpha bytes: below 255 each colour channel moves
// toward the colour by its alpha, 255 stores blue, green and red.
void fillKeepAlphaOperation(const FillRecord& record);

// The blend-mode switch of the mode fills: modes 0..12 and 20 on 24-bit and
// 32-bit targets go to that mode's opacity-class selection (mode 0 to the
// fillNormalOperation of the format); any other mode, target format or a null
// target draws nothing.
void fillRectModeSwitch(const FillRecord& record, std::uint32_t mode);

}  // namespace lumo::image
