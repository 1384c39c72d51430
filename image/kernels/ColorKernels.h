#pragma once
// Same-size kernels that recolour the source on its way to a 24-bit target:
// (target, target pitch, source, source pitch, width, height, parameters). A
// colour is 0xAARRGGBB.

#include <cstdint>

namespace lumo::image {

// TINT: every source channel first moves toward the colour by its alpha ca,
// t = s + ((c - s) * ca >> 8); 24 from 24 stores t, 24 from 32 blends t by the
// source alpha with the shortcuts (0 skips, 255 stores t). The Sse2 forms give
// the same bytes.
void kernelTintRgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                      std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color);
void kernelTintRgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                          std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color);
void kernelTintRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color);
void kernelTintRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color);

// COLORIZE with hue 0..1535, saturation 0..256 and lightness -256..256: the
// lightness of each pixel ((largest + smallest channel) >> 1), shifted toward
// 0 or 255, spread between p and q by the hue's weight of each channel.
void kernelColorize(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                    std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t hue,
                    std::int32_t saturation, std::int32_t lightness);

// Grey level (B + 4 G + 2 R) / 7 times each colour channel, >> 8, with 255
// counting as 256.
void kernelMonotoneRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color);

}  // namespace lumo::image
