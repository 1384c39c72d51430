#pragma once
// Pictures for the transition tests, made in code so that every pixel is
// known: a red field, a gradient, a grid of numbered cells, and an 8-bit
// rule image whose values sweep from the top-left to the bottom-right.

#include <cstdint>
#include <memory>

#include "image/ImageBRGB.h"
#include "image/ImageBS.h"

namespace velmarin::test {

// Every pixel red (B 0, G 0, R 255).
std::shared_ptr<lumo::image::ImageBRGB> makeRedField(std::int32_t width, std::int32_t height);
// Blue rises along x, green along y, red along x + y, each over 0 to 255.
std::shared_ptr<lumo::image::ImageBRGB> makeGradient(std::int32_t width, std::int32_t height);
// Cells of 32 x 32 in two alternating shades with a white 1-pixel grid and
// each cell's number (row-major from 0) written in 3 x 5 digits.
std::shared_ptr<lumo::image::ImageBRGB> makeNumberedGrid(std::int32_t width, std::int32_t height);
// (x + y) * 255 / (width + height - 2) with a ripple of rings, so that the
// rule dissolve runs diagonally with round islands.
std::shared_ptr<lumo::image::ImageBS> makeRuleImage(std::int32_t width, std::int32_t height);

}  // namespace velmarin::test
