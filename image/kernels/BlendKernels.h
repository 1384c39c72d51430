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

// The leading groups of eight pixels of one row of 24 from 32, where the
// processor has AVX2; returns the pixels done (0 without AVX2), the caller
// does the rest pixel by pixel.
//   AlphaFloor: kernelBlendRgbArgb (opacity < 0) or kernelBlendRgbArgbOpacity.
//   AlphaTruncated: blendColorOverRgb24 (the opacity is not used).
//   ScaledAlphaFloor: lerpRgb24ByArgb with the opacity.
//   AlphaNoCopy: kernel::lerpColor by the source alpha, also at 255.
enum class BlendRowRule { AlphaFloor, AlphaTruncated, ScaledAlphaFloor, AlphaNoCopy };
std::int32_t blendEightsRgbArgb(std::uint8_t* target, const std::uint8_t* source, std::int32_t width,
                                BlendRowRule rule, std::int32_t opacity);

// One row of 24 from 32 with the SSE2 form (and its AVX2 steps): the lerp by
// the source alpha without the copy at 255 (kernel::lerpColor) when
// byAlphaOnly, else kernelBlendRgbArgbOpacity's blend.
void blendRowRgbArgbSse2(std::uint8_t* target, const std::uint8_t* source, std::int32_t width, bool byAlphaOnly,
                         std::int32_t opacity);

}  // namespace lumo::image
