#pragma once
// Bilinear scaling: target pixel (x, y) samples the source at 16.16 positions
// sourceX[x], sourceY[y]. The pixel at (X >> 16, Y >> 16) is read always, the
// one to its right only when X & 65535 is not 0 and the row below only when
// Y & 65535 is not 0, so the last source column and row can be addressed at
// the image edge. Per channel (all four of a 32-bit source):
// top = p00 + floor((p01 - p00) * fx / 65536), bottom likewise on the next
// row, result = top + floor((bottom - top) * fy / 65536); the result is then
// drawn with the member's operation:
//   24 from 24: stored; with an opacity LERP by o.
//   24 from 32: d + ((s - d) * a >> 8) by the filtered alpha a, also at 0 and
//               255; with an opacity a = o * a >> 8 first.
//   32 from 24: alpha 255; with an opacity OVER with the constant alpha o.
//   32 from 32: OVER with the filtered alpha; with an opacity o * a >> 8.
// The Buffered forms (24-bit targets) keep the horizontally filtered current
// and next source rows in the caller's two buffers (width entries each) and
// filter a row only when the target row moves to a new one; their results
// equal the direct forms. The Sse2 forms give the bytes of the integer forms.

#include <cstdint>

namespace lumo::image {

struct ScaleArgs {
    std::uint8_t* target;
    std::int32_t targetPitch;
    std::int32_t width, height;
    const std::uint8_t* source;
    std::int32_t sourcePitch;
    const std::int32_t* sourceX;       // width entries, 16.16
    const std::int32_t* sourceY;       // height entries, 16.16
    std::uint32_t* buffer0 = nullptr;  // width entries, for the Buffered forms
    std::uint32_t* buffer1 = nullptr;
};

void kernelScaleRgbRgb(const ScaleArgs& a);
void kernelScaleRgbRgbSse2(const ScaleArgs& a);
void kernelScaleRgbRgbBuffered(const ScaleArgs& a);
void kernelScaleRgbRgbBufferedSse2(const ScaleArgs& a);
void kernelScaleRgbRgbOpacity(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbRgbOpacityBuffered(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbRgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t opacity);

void kernelScaleRgbArgb(const ScaleArgs& a);
void kernelScaleRgbArgbSse2(const ScaleArgs& a);
void kernelScaleRgbArgbBuffered(const ScaleArgs& a);
void kernelScaleRgbArgbBufferedSse2(const ScaleArgs& a);
void kernelScaleRgbArgbOpacity(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbArgbOpacityBuffered(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleRgbArgbOpacityBufferedSse2(const ScaleArgs& a, std::int32_t opacity);

void kernelScaleArgbRgb(const ScaleArgs& a);
void kernelScaleArgbRgbOpacity(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleArgbRgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleArgbArgb(const ScaleArgs& a);
void kernelScaleArgbArgbSse2(const ScaleArgs& a);
void kernelScaleArgbArgbOpacity(const ScaleArgs& a, std::int32_t opacity);
void kernelScaleArgbArgbOpacitySse2(const ScaleArgs& a, std::int32_t opacity);

}  // namespace lumo::image
