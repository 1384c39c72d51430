#pragma once
// Same-size OVER onto 32-bit straight-alpha targets: alpha 0 skips, a
// transparent target (or, for the plain form, an opaque source) takes the
// source, an opaque target moves toward it, and the general case divides by
// the result alpha through a truncated 16.16 reciprocal (kernel::over). That
// reciprocal makes these differ from compositeArgbOver by one in places
// (sa = da = 128, s = 255, d = 0 gives 169 here, 170 there).
// The Sse2 forms give the same bytes as the integer forms; where the processor
// has AVX2 the 32-bit-source forms take sixteen pixels a step with the same
// arithmetic.

#include <cstdint>

namespace lumo::image {

void kernelOverArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
void kernelOverArgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height);

// 32 from 24 with the constant source alpha o.
void kernelOverArgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                              std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity);
void kernelOverArgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                  std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity);

// 32 from 32 with the source alpha replaced by o * sa >> 8.
void kernelOverArgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity);
void kernelOverArgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity);

}  // namespace lumo::image
