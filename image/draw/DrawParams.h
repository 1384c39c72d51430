#pragma once
// The records a drawing entry point of ImageBitmap hands to the drawing
// dispatch. Every position is already offset and clipped: it is a raw pixel of
// the image it names, and width and height are at least 1. The dispatch and
// the selections read a record and change nothing in it.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/TransformBlitSetup.h"

namespace lumo::image {

class Image;
class ImageBitmap;
class ImageBS;

// Same-size operations with one source. opacity is 255 for the entry points
// without one; the operation's own parameter follows it.
struct BlitParams {
    ImageBitmap* target = nullptr;
    const Image* source = nullptr;
    std::int32_t dx = 0, dy = 0;
    std::int32_t sx = 0, sy = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t opacity = 255;
    // copyImagePatterned: the dither word; drawImageTinted: the tint colour.
    std::uint32_t value = 0;
    // drawThresholdRamp: low, high, lower and upper threshold.
    std::int32_t ramp[4] = {0, 0, 0, 0};
    // copyImageMasked(Range): the coverage image at (mx, my) under (dx, dy),
    // and the caller's table (null for copyImageMasked).
    const ImageBS* mask = nullptr;
    std::int32_t mx = 0, my = 0;
    const std::uint8_t* table = nullptr;
    std::int32_t tableLength = 0;
};

// Nearest-neighbour stretches: the whole unclipped mapping of (sx, sy, sw, sh)
// onto (dx, dy, dw, dh) and the target columns and rows clipping cut from each
// side.
struct StretchParams {
    ImageBitmap* target = nullptr;
    const Image* source = nullptr;
    std::int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    std::int32_t sx = 0, sy = 0, sw = 0, sh = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t opacity = 255;
};

// Affine transformed draws: the prepared, valid set-up (target area and
// source stepping) of TransformBlitSetup.
struct TransformParams {
    ImageBitmap* target = nullptr;
    const Image* source = nullptr;
    TransformBlitSetup setup;
    std::int32_t opacity = 255;
};

// Bilinear scaling: the unclipped mapping of the source rectangle onto the
// target rectangle in doubles, and the clipped target edges (columns left ..
// right - 1 and rows top .. bottom - 1 are drawn).
struct ScaledParams {
    ImageBitmap* target = nullptr;
    const Image* source = nullptr;
    double dx = 0, dy = 0, dw = 0, dh = 0;
    double sx = 0, sy = 0, sw = 0, sh = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t opacity = 255;
};

// Box blur: the target rectangle, the source window read (not empty), the
// source position (ax, ay) aligned with the target rectangle's first pixel,
// the radii and the divisor (at least 1).
struct BoxBlurParams {
    ImageBitmap* target = nullptr;
    const Image* source = nullptr;
    std::int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    std::int32_t sx = 0, sy = 0, sw = 0, sh = 0;
    std::int32_t ax = 0, ay = 0;
    std::int32_t rx = 0, ry = 0;
    std::int32_t divisor = 1;
};

// Two sources A and B of the same size mixed into the target rectangle; ratio
// 1..254 (0 shows A, 255 B), or the coverage image read at the target
// position for the masked cross-fade.
struct CrossFadeParams {
    ImageBitmap* target = nullptr;
    const Image* first = nullptr;
    const Image* second = nullptr;
    std::int32_t dx = 0, dy = 0;
    std::int32_t ax = 0, ay = 0;
    std::int32_t bx = 0, by = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t ratio = 0;
    const ImageBS* mask = nullptr;
};

}  // namespace lumo::image
