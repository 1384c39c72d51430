#pragma once
// Rounded rectangles with anti-aliased corners. Each corner pixel that the
// arc cuts is plotted with the colour's alpha scaled by the pixel's coverage
// (QuarterCircleCoverage), alpha * trunc(coverage * 255) / 255; everything
// wholly inside is filled with fillRect. The radius is limited to half the
// shorter side.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"

namespace lumo::image {

// w <= 1, h <= 1 or radius <= 0 is fillRect of the rectangle.
void fillRoundRectSmooth(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::int32_t radius, ColorARGB color);

// The ring between the outer arc (radius) and the inner arc (radius - border)
// with straight sides border pixels wide. The twelve colours run clockwise
// from the top: 0 top side, 1 and 2 the top-right corner's top and right
// halves, 3 right side, 4 and 5 the bottom-right corner's right and bottom
// halves, 6 bottom side, 7 and 8 the bottom-left corner's bottom and left
// halves, 9 left side, 10 and 11 the top-left corner's left and top halves. A
// corner pixel in column c and row j (counted outward from the arc's centre)
// takes the top or bottom half when c < j, else the left or right half. Needs
// w > 1, h > 1, radius > 0 and border > 0; border is limited to the radius.
void drawRoundRectBorder(ImageBitmap& target, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::int32_t radius, std::int32_t border, const ColorARGB* colors);

}  // namespace lumo::image
