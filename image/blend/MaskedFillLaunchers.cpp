/*
 * Paints a colour through an 8-bit coverage mask onto a clipped target rectangle. On 24-bit
 * targets the colour's alpha picks an opaque or a translucent row function, both built on
 * maskedFillRows with a per-pixel coverage operation. On 32-bit targets an SSE2 or portable kernel
 * is called with the packed colour. Target and mask are walked in step, each with its own pitch.
 */
#include "image/blend/MaskedFillLaunchers.h"

#include "image/CpuFeatures.h"
#include "image/ImageBS.h"
#include "image/blend/PixelBlend.h"
#include "image/kernels/FillCompositeKernels.h"

namespace lumo::image {
namespace {

using CoverageOp = void (*)(std::uint8_t* target, const std::uint8_t* color, std::int32_t coverage);

// The target advances BytesPerPixel bytes per pixel and the mask one byte per pixel, so mask byte
// x weights target pixel x of the same row.
template <int BytesPerPixel, CoverageOp Op>
void maskedFillRows(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                    const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color) {
    // An empty or negative rectangle returns before any row address is formed.
    if (height <= 0 || width <= 0) return;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = rowAddress(first, pitch, y);
        // The row index is widened to pointer width before it is multiplied by the pitch.
        const std::uint8_t* m = maskFirst + static_cast<std::ptrdiff_t>(y) * maskPitch;
        // The coverage byte is passed as the operation's opacity argument.
        for (std::int32_t x = 0; x < width; ++x, p += BytesPerPixel) Op(p, color.bgra, m[x]);
    }
}

// The opaque class passes the colour with its alpha byte cleared; its kernels
// never read it.
void launch(const MaskedFillRecord& r, MaskedFillKernel kernel, bool opaque) {
    FillColor color = FillColor::fromArgb(r.color);
    if (opaque) color.bgra[3] = 0;
    kernel(r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height,
           r.mask->getPixelAddress(r.maskX, r.maskY), r.mask->getPitch(), color);
}

}  // namespace

void maskedFillRowsRgbTranslucent(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                                  const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color) {
    // The weight is divide255(colour alpha * m): a colour alpha of 128 under full coverage 255
    // gives a weight of 128.
    maskedFillRows<3, &lerpRgb24ByArgb>(first, pitch, width, height, maskFirst, maskPitch, color);
}
void maskedFillRowsRgbOpaque(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             const std::uint8_t* maskFirst, std::int32_t maskPitch, FillColor color) {
    // The weight is the coverage byte itself. For example, m = 255 moves a 0 channel toward 255
    // only as far as 0 + (255 * 255 >> 8) = 254.
    maskedFillRows<3, &blendRgbRgbOpacity<0>>(first, pitch, width, height, maskFirst, maskPitch, color);
}

// Both classes of the 32-bit target are one "over" through the coverage.
void maskedFillSelectorArgb(const MaskedFillRecord& r) {
    (useMmxKernels() ? kernelFillMaskedArgbSse2 : kernelFillMaskedArgb)(
        r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height,
        r.mask->getPixelAddress(r.maskX, r.maskY), r.mask->getPitch(), r.color);
}

void maskedFillSelectorRgb(const MaskedFillRecord& r) {
    // Only alpha 255 takes the opaque rows; every lower alpha goes to the translucent rows.
    if ((r.color >> 24) == 255) {
        launch(r, &maskedFillRowsRgbOpaque, true);
    } else {
        launch(r, &maskedFillRowsRgbTranslucent, false);
    }
}

}  // namespace lumo::image
