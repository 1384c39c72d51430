#pragma once
// Nearest-neighbour stretches: (target address of the unclipped target
// rectangle, target pitch, target width, target height, source address of the
// source rectangle, source pitch, source width, source height, then left, top,
// right, bottom as clipStretch cut them[, opacity]). Target columns left ..
// targetWidth - right - 1 and rows top .. targetHeight - bottom - 1 are drawn;
// column j reads source column floor(j * sourceWidth / targetWidth), without a
// half-pixel offset, stepped by a remainder so that no division is done per
// pixel (rows alike).
//
// The "Mmx" forms are SIMD; each equals the integer form of its name except
// kernelStretchRgbArgbMmx, which blends opaque pixels too (255 over 0 gives
// 254); its scalar model is kernelStretchRgbArgbMmxScalar. The 32-bit targets
// use the OVER of OverKernels.h.

#include <cstdint>

namespace lumo::image {

struct StretchArgs {
    std::uint8_t* target;
    std::int32_t targetPitch;
    std::int32_t targetWidth, targetHeight;
    const std::uint8_t* source;
    std::int32_t sourcePitch;
    std::int32_t sourceWidth, sourceHeight;
    std::int32_t left, top, right, bottom;
};

// 24 from 24.
void kernelStretchRgbRgb(const StretchArgs& a);
void kernelStretchRgbRgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchRgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity);
void kernelStretchAddRgb(const StretchArgs& a, std::int32_t opacity);
void kernelStretchAddRgbMmx(const StretchArgs& a, std::int32_t opacity);

// 24 from 32.
void kernelStretchRgbArgb(const StretchArgs& a);
void kernelStretchRgbArgbMmx(const StretchArgs& a);
void kernelStretchRgbArgbMmxScalar(const StretchArgs& a);
void kernelStretchRgbArgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchRgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity);

// 32 from 24.
void kernelStretchArgbRgb(const StretchArgs& a);
void kernelStretchArgbRgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchArgbRgbOpacityMmx(const StretchArgs& a, std::int32_t opacity);

// 32 from 32.
void kernelStretchArgbArgb(const StretchArgs& a);
void kernelStretchArgbArgbMmx(const StretchArgs& a);
void kernelStretchArgbArgbOpacity(const StretchArgs& a, std::int32_t opacity);
void kernelStretchArgbArgbOpacityMmx(const StretchArgs& a, std::int32_t opacity);

}  // namespace lumo::image
