#pragma once
// Shrinking a 24-bit picture by plain block averages (the save thumbnails),
// and the choice between that and the nearest-sample copy.

#include <cstdint>

#include "image/kernels/StretchRows.h"

namespace lumo::image {

// Every written target pixel X (counted from the unclipped rectangle's left
// edge) becomes the truncated mean of source columns floor(X * sw / dw) ..
// floor((X + 1) * sw / dw) - 1 (of the source rectangle) and the rows found
// the same way. Requires dw < sw and dh < sh (each block then holds at least
// one pixel); other sizes draw nothing. Only the rectangle left by the insets
// is written.
void reduceAreaAverageRgb(const StretchArgs& args);

// copyImageStretched of a 24-bit pair: the area average when the target is
// smaller in both directions, both source sides are at least 2 and the copy is
// opaque; otherwise the nearest-sample stretch (copy when opaque,
// d + (o * (s - d) >> 8) for 1..254, nothing for <= 0).
void copyStretchedRgbRgb(const StretchArgs& args, std::int32_t opacity);

}  // namespace lumo::image
