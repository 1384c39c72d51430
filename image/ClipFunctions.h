#pragma once
// The clipping every drawing operation applies before it touches a pixel.
//
// Coordinates handed in are drawing coordinates; each function adds the
// images' drawing offsets, turning them into raw coordinates, and cuts the
// operation down in place. A target is limited to clip ∩ bounds (its clip
// rectangle and its own extent 0..width, 0..height); a source (and the third
// image of clipBlitThrough) to its own extent, never to its clip rectangle.
// false means nothing is left to draw; the in/out arguments are then left in
// an unspecified state and the caller draws nothing. The arithmetic runs in
// 64 bits (doubles for clipScaled), so any int32 input, and NaN or infinity
// for clipScaled, is handled without overflow; a result that could not be
// stored in its int32 argument is reported as nothing to draw.

#include <cstdint>

#include "image/Image.h"

namespace lumo::image {

// Same-size blits: target rectangle (dx, dy, w, h), source rectangle at (sx, sy).
bool clipBlit(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t& sx,
              std::int32_t& sy, std::int32_t& w, std::int32_t& h);

// Fills and per-pixel operations on the target alone. A negative size covers
// the pixels left of (above) the position, the position itself excluded.
bool clipFill(const Image& target, std::int32_t& x, std::int32_t& y, std::int32_t& w, std::int32_t& h);

// Operations that read two images at the target's size: the rectangle is cut
// to the target, then to the extents of source and mask.
bool clipBlitThrough(const Image& target, const Image& source, const Image& mask, std::int32_t& dx,
                     std::int32_t& dy, std::int32_t& sx, std::int32_t& sy, std::int32_t& mx, std::int32_t& my,
                     std::int32_t& w, std::int32_t& h);

// Box blur: target rectangle (dx, dy, dw, dh); (ax, ay) the source position
// aligned with its top-left pixel; (sx, sy, sw, sh) the source window read,
// clamped to the source (an empty window is not a failure: the blur then
// clears the target rectangle). Radii pass through; divisor becomes >= 1.
bool clipBoxBlur(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t& dw,
                 std::int32_t& dh, std::int32_t& sx, std::int32_t& sy, std::int32_t& sw, std::int32_t& sh,
                 std::int32_t& ax, std::int32_t& ay, std::int32_t& rx, std::int32_t& ry, std::int32_t& divisor);

// Nearest-neighbour stretch of (sx, sy, sw, sh) onto (dx, dy, dw, dh). The
// mapping stays whole (target column dx + i samples source column
// sx + floor(i * sw / dw)); left, top, right, bottom are the target columns and
// rows cut at each side, so columns dx + left .. dx + dw - right - 1 are drawn.
bool clipStretch(const Image& target, const Image& source, std::int32_t& dx, std::int32_t& dy, std::int32_t dw,
                 std::int32_t dh, std::int32_t& sx, std::int32_t& sy, std::int32_t sw, std::int32_t sh,
                 std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom);

// Scaled draw in doubles; left, top, right, bottom are the integer target
// edges (columns left .. right - 1 are drawn), each edge e rounded by
// ceil(e - 0.5).
bool clipScaled(const Image& target, const Image& source, double& dx, double& dy, double dw, double dh, double& sx,
                double& sy, double sw, double sh, std::int32_t& left, std::int32_t& top, std::int32_t& right,
                std::int32_t& bottom);

}  // namespace lumo::image
