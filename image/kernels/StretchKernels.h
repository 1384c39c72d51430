#pragma once
// Nearest-neighbour stretch kernels over StretchArgs (StretchStep.h): target
// columns left .. dw - right - 1 and rows top .. dh - bottom - 1 of the
// unclipped target rectangle are drawn, column j from source column
// floor(j * sw / dw) of the source rectangle, stepped by a remainder so that
// no division is done per pixel (rows alike); the opacity forms take
// opacities 1..254.
//
// The Sse2 forms give the bytes of the integer forms of their names.
// kernelStretchRgbArgbLerp is the blend without the copy at alpha 255 (255
// over 0 gives 254), the rounding of the SIMD path, which draws with its Sse2
// form where the portable path draws with kernelStretchRgbArgb. The 32-bit
// targets use the OVER of OverKernels.h.

#include <cstdint>

#include "image/kernels/StretchStep.h"

namespace lumo::image {

// 24 from 24.
void kernelStretchRgbRgb(const StretchArgs& a);
void kernelStretchRgbRgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchRgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity);
void kernelStretchAddRgb(const StretchArgs& a, std::int32_t opacity);
void kernelStretchAddRgbSse2(const StretchArgs& a, std::int32_t opacity);

// 24 from 32.
void kernelStretchRgbArgb(const StretchArgs& a);
void kernelStretchRgbArgbLerpSse2(const StretchArgs& a);
void kernelStretchRgbArgbLerp(const StretchArgs& a);
void kernelStretchRgbArgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchRgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity);

// 32 from 24.
void kernelStretchArgbRgb(const StretchArgs& a);
void kernelStretchArgbRgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchArgbRgbOpacitySse2(const StretchArgs& a, std::int32_t opacity);

// 32 from 32.
void kernelStretchArgbArgb(const StretchArgs& a);
void kernelStretchArgbArgbSse2(const StretchArgs& a);
void kernelStretchArgbArgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchArgbArgbOpacitySse2(const StretchArgs& a, std::int32_t opacity);

}  // namespace lumo::image
