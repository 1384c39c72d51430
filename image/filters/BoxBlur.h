#pragma once
// The box blur: every target pixel is the box-filtered mean (or, with a
// smaller divisor, a brightened mean) of the source pixels within rx columns
// and ry rows of its aligned source position, counting only pixels inside the
// source window; pixels outside count as absent, so the borders darken.
//
// Separable running sums: every source row enters and leaves the column sums
// once, and every column sum enters and leaves a row's running total once, so
// the cost does not depend on the radii. Sums are 64-bit: any radius, divisor
// and window size is exact.

#include <cstdint>

#include "image/kernels/SampleWrites.h"

namespace lumo::image {

// Images by the address of their pixel (0, 0); no address is formed for a
// pixel that is not read or written (an empty window may sit at the image's
// edge).
struct BoxBlurArgs {
    std::uint8_t* target;  // pixel (0, 0)
    std::int32_t targetPitch;
    std::int32_t dx, dy, dw, dh;  // the target rectangle
    const std::uint8_t* source;   // pixel (0, 0)
    std::int32_t sourcePitch;
    std::int32_t sx, sy, sw, sh;  // the window that is read (may be empty)
    // The window position (ax - sx, ay - sy) on which target pixel (dx, dy) is
    // centred; target pixel (dx + i, dy + j) is centred on (ox + i, oy + j).
    std::int32_t ox, oy;
    std::int32_t rx, ry;   // a negative radius makes every box empty
    std::int32_t divisor;  // below 1 counts as 1
};

// 32-bit and 24-bit results from 32-bit and 24-bit sources (colours weighted
// by alpha; a 24-bit source counts as alpha 255), and 8-bit from 8-bit.
// Returns false for a pair it does not serve (nothing is drawn).
bool boxBlur(SampleFormat targetFormat, SampleFormat sourceFormat, const BoxBlurArgs& args);

// Whether the 24-bit and 8-bit plain sums are quantised by the 16.16
// reciprocal of the divisor ((x * (65536 / divisor)) >> 16, one lower than
// the quotient at times) instead of the quotient: when the full box holds
// fewer than 256 pixels and the divisor is below 256.
bool boxBlurUsesReciprocal(std::int32_t rx, std::int32_t ry, std::int32_t divisor);

}  // namespace lumo::image
