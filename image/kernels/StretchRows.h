#pragma once
// The portable nearest-sample stretches (StretchStep.h gives the mapping),
// one write rule of SampleWrites.h per pixel.

#include <cstdint>

#include "image/kernels/SampleWrites.h"
#include "image/kernels/StretchStep.h"

namespace lumo::image {

// The drawing, adding and copying stretches. Served: drawing and adding for
// 32-bit and 24-bit targets from 32-bit, 24-bit and 8-bit sources, except
// drawing a 32-bit source onto a 24-bit target (the blend kernels stretch that
// pair with their own rounding); copying 24-bit from 24-bit. An opacity of 255
// or more uses the plain rule, 1..254 the opacity rule, <= 0 draws nothing.
// Returns false for a combination it does not serve (nothing is drawn).
bool stretchRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const StretchArgs& args,
                 std::int32_t opacity);

}  // namespace lumo::image
