#pragma once
// Same-size copies between and within the bitmap formats. Rectangle kernels
// take (target, target pitch, source, source pitch, width, height); the byte
// copies take a row length in bytes instead of a width. Pitches are signed
// (negative for bottom-up rows); every count is at least 1.

#include <cstdint>

namespace lumo::image {

// Head bytes to 4-byte alignment of the target, dwords, tail bytes.
void kernelCopyBytes(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                     std::int32_t sourcePitch, std::int32_t rowBytes, std::int32_t rows);
// Head bytes to 16-byte alignment of the target, 16 bytes a step, tail bytes.
void kernelCopyBytesSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                         std::int32_t sourcePitch, std::int32_t rowBytes, std::int32_t rows);

// 32 from 24: blue, green, red copied, alpha 255.
void kernelCopyArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
// The same four pixels a step: each group read with one 16-byte load, so a
// row's last pixels (those whose load would pass its end) go one at a time.
void kernelCopyArgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
// 24 from 32: the source alpha dropped.
void kernelCopyRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
// 32 from 24, target alpha kept.
void kernelCopyRgbIntoArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height);
// 32 from 32, target alpha kept.
void kernelCopyArgbKeepAlpha(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                             std::int32_t sourcePitch, std::int32_t width, std::int32_t height);

// 24 from 24 where the dither pattern selects: four rows of 8 bits, byte
// 3 - (Y mod 4), bit 7 - (X mod 8), with (x, y) the target position of the
// first pixel. Pattern 0 draws nothing.
void kernelCopyPatterned(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                         std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t pattern,
                         std::int32_t x, std::int32_t y);

// 8 from 8: target = table[source].
void kernelRampBs(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
                  std::int32_t width, std::int32_t height, const std::uint8_t* table);

// The pattern bit of target pixel (x, y).
inline bool ditherSelects(std::uint32_t pattern, std::int32_t x, std::int32_t y) {
    const std::uint32_t byte = pattern >> (8 * (3 - (static_cast<std::uint32_t>(y) & 3)));
    return ((byte >> (7 - (static_cast<std::uint32_t>(x) & 7))) & 1) != 0;
}

}  // namespace lumo::image
