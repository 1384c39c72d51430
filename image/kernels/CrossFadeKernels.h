#pragma once
// Cross-fades of two same-size sources into a target: (target, target pitch,
// first, first pitch, second, second pitch, width, height, then the weight w
// of the first source, a dither pattern and the target position of the first
// pixel, or a coverage image and its pitch). The Sse2 forms are the SIMD
// forms, each next to its integer (or single-precision) model.

#include <cstdint>

namespace lumo::image {

// 24 from 24 and 24: every byte second + ((first - second) * w >> 8).
void kernelCrossFadeRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                        std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                        std::int32_t width, std::int32_t height, std::int32_t weight);
void kernelCrossFadeRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                            std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                            std::int32_t width, std::int32_t height, std::int32_t weight);

// 32 from 24 and 24: as above, alpha 255.
void kernelCrossFadeArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                            std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                            std::int32_t width, std::int32_t height, std::int32_t weight);
void kernelCrossFadeArgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                std::int32_t width, std::int32_t height, std::int32_t weight);

// 24 (or 32, alpha 255) from 24 and 24: the first source where the dither
// pattern selects the target pixel (x + column, y + row), else the second.
void kernelCrossFadeDitherRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, std::uint32_t pattern, std::int32_t x,
                              std::int32_t y);
void kernelCrossFadeDitherArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, std::uint32_t pattern, std::int32_t x,
                                  std::int32_t y);

// 24 from 24 and 24 through an 8-bit coverage image: second + ((first -
// second) * m >> 8) per channel.
void kernelCrossFadeMaskedRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, const std::uint8_t* coverage,
                              std::int32_t coveragePitch);
void kernelCrossFadeMaskedRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, const std::uint8_t* coverage,
                                  std::int32_t coveragePitch);

// MIX of two 32-bit sources, w the weight of the second. Both alphas 255:
// every byte first + ((second - first) * w >> 8). Both 0, or zero total
// weight: only the target alpha is written (0). Otherwise the colours are
// weighted by W1 = (255 - w) * a1 and W2 = w * a2 and divided by g = W1 + W2:
// the integer form multiplies by floor((2^32 - 1) / g) and keeps the high 32
// bits, alpha (g * 257 + 256) >> 16; the Float form multiplies by a
// single-precision reciprocal of g and rounds to nearest, alpha g / 255
// rounded.
void kernelCrossFadeArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                         std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                         std::int32_t width, std::int32_t height, std::int32_t weight);
void kernelCrossFadeArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                             std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                             std::int32_t width, std::int32_t height, std::int32_t weight);
void kernelCrossFadeArgbFloat(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, std::int32_t weight);
void kernelCrossFadeArgbFloatSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, std::int32_t weight);

// The reciprocal of the Float forms. The processor's estimate (the default, as
// shipped) differs between processor models; the exact one (1 / g rounded)
// gives the same pictures everywhere and is what bit-exact tests select.
enum class CrossFadeReciprocal { Estimate, Exact };
void setCrossFadeReciprocal(CrossFadeReciprocal reciprocal);

}  // namespace lumo::image
