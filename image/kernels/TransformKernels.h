#pragma once
// Affine transformed blits, nearest sample: each target row of the rectangle
// walks the source from (startU, startV) + row * (dudy, dvdy) by (dudx, dvdx)
// per pixel, in 1/8192 pixel. The leading pixels whose sample lies outside
// [left, right) x [top, bottom) are skipped, the span that stays inside is
// drawn from source pixel (u >> 13, v >> 13), and the pixels after it are left
// untouched. Members (the Sse2 forms give the bytes of the integer forms):
//   24 from 24: copy; LERP by o.
//   24 from 32: BLEND with shortcuts; BLEND-O.
//   32 from 24: alpha 255; OVER with the constant alpha o.
//   32 from 32: OVER; OVER with o * sa >> 8.

#include <cstdint>

namespace lumo::image {

struct TransformBlitSetup;

struct TransformArgs {
    std::uint8_t* target;  // first pixel of the rectangle
    std::int32_t width, height;
    std::int32_t targetPitch;
    const std::uint8_t* source;  // source pixel (0, 0)
    std::int32_t sourcePitch;
    std::int32_t left, top, right, bottom;
    std::int32_t startU, startV, dudx, dvdx, dudy, dvdy;

    // The arguments of a valid set-up; right and bottom saturate.
    static TransformArgs from(const TransformBlitSetup& setup, std::int32_t targetBytesPerPixel);
};

void kernelTransformRgbRgb(const TransformArgs& a);
void kernelTransformRgbRgbOpacity(const TransformArgs& a, std::int32_t opacity);
void kernelTransformRgbRgbOpacitySse2(const TransformArgs& a, std::int32_t opacity);
void kernelTransformRgbArgb(const TransformArgs& a);
void kernelTransformRgbArgbSse2(const TransformArgs& a);
void kernelTransformRgbArgbOpacity(const TransformArgs& a, std::int32_t opacity);
void kernelTransformRgbArgbOpacitySse2(const TransformArgs& a, std::int32_t opacity);
void kernelTransformArgbRgb(const TransformArgs& a);
void kernelTransformArgbRgbOpacity(const TransformArgs& a, std::int32_t opacity);
void kernelTransformArgbRgbOpacitySse2(const TransformArgs& a, std::int32_t opacity);
void kernelTransformArgbArgb(const TransformArgs& a);
void kernelTransformArgbArgbSse2(const TransformArgs& a);
void kernelTransformArgbArgbOpacity(const TransformArgs& a, std::int32_t opacity);
void kernelTransformArgbArgbOpacitySse2(const TransformArgs& a, std::int32_t opacity);

}  // namespace lumo::image
