#pragma once
// A plain model of an image-draw component painting a 32-bit straight-alpha
// image onto a 24-bit background, written from the drawing rules alone and
// sharing no code with the rasteriser: every target pixel centre is mapped
// back through the placement in doubles; a centre that lands
// inside the image takes the nearest texel or the 16.16 bilinear sample, and
// is composed over the target by the 24-from-32 rule (alpha 0 keeps, 255
// copies, otherwise d + (s - d) * a / 256 truncated toward zero).

#include <cstdint>
#include <vector>

#include "image/ImageBARGB.h"
#include "render3d/math/Matrix4.h"

namespace velmarin::test {

struct ReferencePlacement {
    lumo::gl::Matrix4 transform;
    bool smoothing = false;
};

// Red, green, blue bytes, rows top-down, of a width x height picture filled
// with background (0xRRGGBB) and then drawn on by every placement in order.
std::vector<std::uint8_t> referenceImageDraw(const lumo::image::ImageBARGB& image, std::int32_t width,
                                             std::int32_t height, std::uint32_t background,
                                             const std::vector<ReferencePlacement>& placements);

}  // namespace velmarin::test
