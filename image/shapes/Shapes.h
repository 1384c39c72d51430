#pragma once
// Outlines and circles built from rectangle fills and single-pixel plots.
// Coordinates are drawing coordinates; every point is computed in 64 bits, so
// shapes reaching past the int32 range are cut, not wrapped.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"

namespace lumo::image {

// A one-pixel outline of the rectangle (a negative size flips it as fillRect
// does): the top and bottom rows across the whole width, the left and right
// columns between them, each with fillRect.
void drawRect(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color);

// Midpoint outline of radius r; every point blends once through plotPixel.
// r <= 0 or alpha 0 draws nothing.
void drawCircle(ImageBitmap& target, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorARGB color);

// The disc bounded by drawCircle's points, one fillRect span per row, so a
// translucent colour blends evenly. r <= 0 or alpha 0 draws nothing.
void fillCircle(ImageBitmap& target, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorARGB color);

}  // namespace lumo::image
