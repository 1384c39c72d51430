#pragma once
// Bilinear scaling of a fractional source rectangle onto a fractional target
// rectangle: every target pixel centre is mapped into the source and the four
// nearest source pixels are interpolated in 16.16 fixed point (colour and
// alpha separately, no premultiplication), then written by the drawing rule of
// the pair.

#include <cstdint>
#include <vector>

#include "image/kernels/SampleWrites.h"

namespace lumo::image {

// One source position per target index first .. end - 1, in 16.16:
// floor(((sourceLength / targetLength) * (i + 0.5 - targetOrigin) +
// sourceOrigin - 0.5) * 65536), clamped to lowest * 65536 ..
// sourceEnd * 65536 - 65536 so that the last index is used with fraction 0.
// Empty when a length is below 1 (or not a number), the index range is empty
// or lowest >= sourceEnd. Positions past the 16.16 range saturate; a
// saturated position still reads only pixels below sourceEnd.
std::vector<std::int32_t> buildScaleCoordinates(double targetOrigin, double targetLength, double sourceOrigin,
                                                double sourceLength, std::int32_t first, std::int32_t end,
                                                std::int32_t lowest, std::int32_t sourceEnd);
// The same table written into the given vector (its old content dropped), so
// that a caller drawing again and again can keep the storage.
void buildScaleCoordinates(double targetOrigin, double targetLength, double sourceOrigin, double sourceLength,
                           std::int32_t first, std::int32_t end, std::int32_t lowest, std::int32_t sourceEnd,
                           std::vector<std::int32_t>& table);

struct ScaleRowArgs {
    std::uint8_t* target;  // pixel (0, 0)
    std::int32_t targetPitch;
    double dx, dy, dw, dh;                  // the unclipped target rectangle
    std::int32_t left, top, right, bottom;  // the clipped target edges; right and bottom exclusive
    const std::uint8_t* source;             // pixel (0, 0)
    std::int32_t sourcePitch;
    double sx, sy, sw, sh;                  // the source rectangle
    std::int32_t lowX, lowY, highX, highY;  // the source pixels that may be read: lowX .. highX - 1
};

// The scaled draw of a 32-bit or 24-bit target from a 32-bit, 24-bit or
// 8-bit source (opacity >= 255 the plain rule, 1..254 the opacity rule,
// <= 0 nothing). Horizontal resampling is done once per source row and kept in
// two row buffers across target rows. Returns false for a pair it does not
// serve.
bool scaleRows(SampleFormat targetFormat, SampleFormat sourceFormat, const ScaleRowArgs& args, std::int32_t opacity);

// The scaled draw of a 24-bit target from a 32-bit source with the blend of
// the scale kernels (kernelScaleRgbArgb and its opacity form): d + ((s - d) *
// a >> 8) by the filtered alpha a, also at 0 and 255; with an opacity below
// 255, a = o * a >> 8 first; <= 0 nothing. The rows are resampled
// as scaleRows resamples them (the kernels' bilinear filter to the byte) and
// blended a row at a time by blendRowRgbArgbSse2.
void scaleRowsRgbArgbKernelBlend(const ScaleRowArgs& args, std::int32_t opacity);

}  // namespace lumo::image
