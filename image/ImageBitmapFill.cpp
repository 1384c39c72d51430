// The colour-filling entry points of ImageBitmap: the fill rule, then the
// blend-mode switches of image/blend for the fills and noise fills, and the
// one-mode members for keep-alpha fills, glyph fills and inversion.

#include <limits>

#include "image/ClipFunctions.h"
#include "image/CpuFeatures.h"
#include "image/ImageBS.h"
#include "image/ImageBitmap.h"
#include "image/blend/BlendRowKernels.h"
#include "image/blend/FillLaunchers.h"
#include "image/blend/MaskedFillLaunchers.h"
#include "image/blend/NoiseLaunchers.h"
#include "image/kernels/FillKernels.h"

namespace lumo::image {
namespace {

FillRecord fillRecord(ImageBitmap* target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      ColorARGB color) {
    // Only collects the arguments and checks nothing, so callers clip before building it.
    FillRecord r;
    r.target = target;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.color = color;
    return r;
}

NoiseRecord noiseRecord(ImageBitmap* target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        ColorARGB color, const NoiseSelectors& selectors, std::uint32_t seed) {
    NoiseRecord r;
    r.target = target;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.color = color;
    r.selectors = selectors;
    r.seed = seed;
    return r;
}

// The glyph fill of a 24-bit target: the opaque colour takes the SIMD kernel
// when the MMX test passes.
void dispatchFillMaskedRgb(const MaskedFillRecord& r) {
    // The SIMD kernel is taken only for a fully opaque colour when useMmxKernels allows it; any
    // translucent colour, or a failed test, goes to the selector path.
    if ((r.color >> 24) == 255 && useMmxKernels()) {
        kernelFillMaskedRgbSse2(r.target->getPixelAddress(r.x, r.y), r.target->getPitch(), r.width, r.height,
                                r.mask->getPixelAddress(r.maskX, r.maskY), r.mask->getPitch(), r.color);
    } else {
        maskedFillSelectorRgb(r);
    }
}

}  // namespace

void ImageBitmap::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color) {
    // A plain fill is mode 0 of fillRectMode.
    fillRectMode(x, y, w, h, color, 0);
}

void ImageBitmap::fillRectMode(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color,
                               std::int32_t mode) {
    // The top byte of the colour is its alpha, so a fully transparent colour fills nothing;
    // clipFill trims x, y, w and h in place and fails when nothing remains.
    if ((color >> 24) == 0 || !clipFill(*this, x, y, w, h)) return;
    // The mode is passed as unsigned, so a negative mode reaches the switch as a large value.
    fillRectModeSwitch(fillRecord(this, x, y, w, h, color), static_cast<std::uint32_t>(mode));
}

void ImageBitmap::fillRectKeepAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color) {
    if ((color >> 24) == 0 || !clipFill(*this, x, y, w, h)) return;
    const FillRecord r = fillRecord(this, x, y, w, h, color);
    // Only the two bitmap types below are filled; a 24-bit target has no alpha to keep, so it gets
    // the normal fill.
    switch (getType()) {
        case kImageTypeBRGB:
            return fillNormalOperationRgb(r);
        case kImageTypeBARGB:
            return fillKeepAlphaOperation(r);
        default:
            return;
    }
}

void ImageBitmap::fillNoiseMode(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color,
                                const NoiseSelectors& selectors, std::uint32_t seed, std::int32_t mode) {
    // Unlike the colour fills, a zero alpha is not rejected here; the last argument of the switch
    // selects the keep-alpha form.
    if (!clipFill(*this, x, y, w, h)) return;
    fillNoiseModeSwitch(noiseRecord(this, x, y, w, h, color, selectors, seed), static_cast<std::uint32_t>(mode), false);
}

void ImageBitmap::fillNoiseModeKeepAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                         ColorARGB color, const NoiseSelectors& selectors, std::uint32_t seed,
                                         std::int32_t mode) {
    if (!clipFill(*this, x, y, w, h)) return;
    fillNoiseModeSwitch(noiseRecord(this, x, y, w, h, color, selectors, seed), static_cast<std::uint32_t>(mode), true);
}

void ImageBitmap::invertRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // The pixel address is taken after clipping, so it points at the first cell still inside.
    if (!clipFill(*this, x, y, w, h)) return;
    switch (getType()) {
        case kImageTypeBRGB:
            return kernelInvertRgb(getPixelAddress(x, y), pitch_, w, h);
        case kImageTypeBARGB:
            return invertRows(getPixelAddress(x, y), pitch_, w, h);
        default:
            return;
    }
}

void ImageBitmap::fillMasked(std::int32_t x, std::int32_t y, std::int32_t mx, std::int32_t my, std::int32_t w,
                             std::int32_t h, ColorARGB color, const Image* mask) {
    // The mask must be an ImageBS since it is cast to one; clipBlit cuts the target and mask
    // rectangles together.
    if ((color >> 24) == 0 || mask == nullptr || mask->getType() != kImageTypeBS) return;
    if (!clipBlit(*this, *mask, x, y, mx, my, w, h)) return;
    MaskedFillRecord r;
    r.target = this;
    r.x = x;
    r.y = y;
    r.maskX = mx;
    r.maskY = my;
    r.width = w;
    r.height = h;
    r.color = color;
    r.mask = static_cast<const ImageBS*>(mask);
    // Target types other than these two are left untouched.
    switch (getType()) {
        case kImageTypeBRGB:
            return dispatchFillMaskedRgb(r);
        case kImageTypeBARGB:
            return maskedFillSelectorArgb(r);
        default:
            return;
    }
}

void ImageBitmap::drawImageAnchoredBlended(std::int32_t x, std::int32_t y, ColorARGB color, const Image* mask) {
    if (mask == nullptr) return;
    // Places the mask with its offset point at (x, y) and reads it from minus its offset; e.g. x
    // 10 and an offset of 4 give dx 6 and mx -4.
    const std::int64_t dx = std::int64_t{x} - mask->getOffsetX(), dy = std::int64_t{y} - mask->getOffsetY();
    const std::int64_t mx = -std::int64_t{mask->getOffsetX()}, my = -std::int64_t{mask->getOffsetY()};
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    // Computed in 64 bits; any value outside the 32-bit range cancels the draw instead of
    // wrapping.
    for (std::int64_t v : {dx, dy, mx, my}) {
        if (v < lo || v > hi) return;
    }
    fillMasked(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), static_cast<std::int32_t>(mx),
               static_cast<std::int32_t>(my), mask->getWidth(), mask->getHeight(), color, mask);
}

}  // namespace lumo::image
