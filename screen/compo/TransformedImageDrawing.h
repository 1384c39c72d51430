#pragma once
// Drawing one image under a 4x4 projective matrix through the rasteriser's
// span fillers: the source rectangle becomes a quad, clipped to the target's
// writable rectangle (and the depth range), and is scan-converted row by row
// with perspective-correct texture coordinates.

#include <cstdint>

#include "image/Image.h"
#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "render3d/math/Matrix4.h"

namespace lumo::gl {
class DepthBuffer;
}

namespace lumo::imagecompo {

// matrix maps source image coordinates (row vectors (x, y, 0, 1)) to target
// coordinates; sourceRect is in source image coordinates. Nothing is drawn for
// a missing or unaddressable image, a rectangle of negative size, an opacity
// below 1, a pair of formats no filler draws, or a degenerate or fully clipped
// quad. With a depth buffer (the target's size) pixels are depth-tested.
// 8-bit sources draw as 24-bit colours (palette entries or grey levels); a
// plain move by whole pixels without depth test or blend mode goes to the
// image engine's blits, which give the same pixels.
void drawTransformedImage(image::ImageBitmap* target, const image::Image* source, const gl::Matrix4& matrix,
                          const Rect& sourceRect, std::int32_t opacity, std::int32_t blendMode, bool smoothing,
                          gl::DepthBuffer* depth);

// The general path alone, every case through the span fillers: full maps raw
// source pixels to raw target pixels and raw is the source rectangle in raw
// source pixels. Both images must be addressable and the depth buffer, when
// given, at least the target's size.
void drawProjectedQuad(image::ImageBitmap& target, const image::Image& source, const gl::Matrix4& full,
                       const Rect& raw, std::int32_t opacity, std::int32_t blendMode, bool smoothing,
                       gl::DepthBuffer* depth);

}  // namespace lumo::imagecompo
