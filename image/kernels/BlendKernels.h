#pragma once
// Same-size blends onto 24-bit targets. The integer forms and their Sse2
// twins (the interpolation of Sse2Support.h) give the same bytes.
// Arguments: (target, target pitch, source, source pitch, width, height[,
// opacity]); the opacity is 0..255.

#include <cstdint>

namespace lumo::image {

// 24 from 32, BLEND with shortcuts: alpha 0 skips, 255 copies, otherwise
// d + ((s - d) * a >> 8).
void kernelBlendRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
void kernelBlendRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height);

// 24 from 24, LERP: d + ((s - d) * o >> 8) for each byte.
void kernelLerpRgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                             std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity);
void kernelLerpRgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                 std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                 std::int32_t opacity);

// 24 from 32, BLEND-O: a = o * sa >> 8; 0 skips; no copy at 255.
void kernelBlendRgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity);
void kernelBlendRgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity);

}  // namespace lumo::image
