#pragma once
// One-pixel-wide straight lines onto 24-bit and 32-bit bitmaps.
//
// All eight directions fold into one stepping scheme along the major axis.
// Pixel i (0..D, both end points included) lies i major steps and m(i) minor
// steps from the start, with m(i) = floor((2 i d + D) / 2D) when the line runs
// toward smaller coordinates along its major axis (a tie rounds toward the end
// point) and floor((2 i d + D - 1) / 2D) otherwise (a tie rounds toward the
// start). A line and its reverse fall on opposite sides of that rule, so both
// directions draw the same pixels. The line is clipped once, exactly, in
// integer arithmetic: a clipped line draws the pixels the unclipped line would
// draw inside clip ∩ bounds and touches nothing else. End points are drawing
// coordinates; the target's offset is added in 64 bits, so no argument can
// overflow, and no address is formed for a pixel the clip does not keep.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"

namespace lumo::image {

// Composites the colour: opaque stores it (alpha 255 on 32-bit targets),
// translucent blends it (32-bit: compositeArgbOver; 24-bit: d + ((s - d) * a >> 8)).
// Alpha 0 draws nothing; formats other than 24-bit and 32-bit are left alone.
void drawLine(ImageBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, ColorARGB color);

// Adds the colour weighted by its alpha, saturating at 255 (32-bit targets:
// the target weighted by its own alpha, result opaque).
void drawLineAdd(ImageBitmap& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 ColorARGB color);

}  // namespace lumo::image
