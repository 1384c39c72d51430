#pragma once
// A colour painted through an 8-bit coverage image (glyphs): the choice of the
// opacity class and the launchers that hand raw row arguments of the target
// and the mask to the masked-colour kernel of (target format, class). Each
// target pixel is weighted by the mask byte at the same offset.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/blend/BlendRowKernels.h"

namespace lumo::image {

class ImageBitmap;
class ImageBS;

// Already offset and clipped; x, y and mask x, mask y are raw pixels of the
// target and of the mask.
struct MaskedFillRecord {
    ImageBitmap* target = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t maskX = 0;
    std::int32_t maskY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ColorARGB color = 0;
    const ImageBS* mask = nullptr;
};

using MaskedFillKernel = void (*)(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                                  const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color);

// Per pixel with coverage m (ca the colour's alpha), 24-bit target:
// d + ((c - d) * w >> 8) with w = m * ca / 255, or m when opaque. (The 32-bit
// target's rows are kernelFillMaskedArgb in image/kernels/FillCompositeKernels.h.)
void maskedFillRowsRgbTranslucent(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                                  const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color);
void maskedFillRowsRgbOpaque(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color);

// 32-bit target: compositeArgbOverOpacity with opacity m per pixel, which for
// an opaque colour is compositeRgbAlphaOver with alpha m (the entry point has
// returned for alpha 0).
void maskedFillSelectorArgb(const MaskedFillRecord& record);
// 24-bit target: alpha 255 the opaque launcher, below 255 the translucent one.
void maskedFillSelectorRgb(const MaskedFillRecord& record);

}  // namespace lumo::image
