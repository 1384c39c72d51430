#pragma once
// Affine transformed drawing by nearest sample: the source position steps
// linearly along each target row and from row to row (1/8192 pixel), and the
// part of each row whose samples lie in the source rectangle is found with
// two divisions per coordinate, so no sample outside it is ever read. Target
// pixels whose sample falls outside are left unchanged.

#include <cstdint>

#include "image/TransformBlitSetup.h"
#include "image/kernels/SampleWrites.h"

namespace lumo::image {

// The drawing (SampleOp::Draw) and adding (SampleOp::Add) transforms of 32-bit
// and 24-bit targets from 32-bit, 24-bit and 8-bit sources over a valid
// set-up (an invalid one draws nothing). Opacity >= 255 uses the plain rule,
// 1..254 the opacity rule, <= 0 draws nothing. Returns false for a
// combination it does not serve.
bool transformRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const TransformBlitSetup& setup,
                   std::int32_t opacity);

// The set-up's nine mapping values as integers, each truncated toward zero
// (saturating; NaN gives 0).
void truncateMapping(const float (&in)[9], std::int32_t (&out)[9]);

}  // namespace lumo::image
