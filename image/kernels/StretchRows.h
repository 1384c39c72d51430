#pragma once
// Nearest-sample stretching of an integer source rectangle onto an integer
// target rectangle of another size, by exact integer stepping from the
// rectangles' top-left corners: target pixel (i, j) of the unclipped target
// rectangle takes source pixel (floor(i * sw / dw), floor(j * sh / dh)).

#include <cstdint>

#include "image/kernels/SampleWrites.h"

namespace lumo::image {

// The images are passed by the address of their pixel (0, 0) and the
// rectangles by position: the unclipped target rectangle and the source
// rectangle may start outside their images (clipping only cuts insets), and
// no address is formed for a pixel that is not drawn or read.
struct StretchRowArgs {
    std::uint8_t* target;  // pixel (0, 0)
    std::int32_t targetPitch;
    std::int32_t dx, dy, dw, dh;  // the unclipped target rectangle
    const std::uint8_t* source;   // pixel (0, 0)
    std::int32_t sourcePitch;
    std::int32_t sx, sy, sw, sh;  // the source rectangle
    // Columns and rows that clipping cut off each side of the target
    // rectangle: columns left .. dw - right - 1 and rows top .. dh - bottom - 1
    // are written, nothing else is read or written. A negative inset, or a
    // size below 1, draws nothing.
    std::int32_t left, top, right, bottom;
};

// The drawing, adding and copying stretches. Served: drawing and adding for
// 32-bit and 24-bit targets from 32-bit, 24-bit and 8-bit sources, except
// drawing a 32-bit source onto a 24-bit target (the blend kernels stretch that
// pair with their own rounding); copying 24-bit from 24-bit. An opacity of 255
// or more uses the plain rule, 1..254 the opacity rule, <= 0 draws nothing.
// Returns false for a combination it does not serve (nothing is drawn).
bool stretchRows(SampleOp op, SampleFormat targetFormat, SampleFormat sourceFormat, const StretchRowArgs& args,
                 std::int32_t opacity);

}  // namespace lumo::image
