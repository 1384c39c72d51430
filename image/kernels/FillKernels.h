#pragma once
// Fills without a source: (target, target pitch, width, height, value). A
// colour is 0xAARRGGBB.
//
// Of these, the rectangle fills call only the inversion and the glyph fill
// today (their other rows run in image/blend/FillLaunchers.cpp); the plain,
// translucent and keep-alpha fills are the row forms their SIMD paths are to
// take, each with the same bytes as the fill it replaces.

#include <cstdint>

namespace lumo::image {

// Stores blue, green, red: head bytes to 4-byte alignment of the target, then
// dwords of the repeating three-byte pattern, then tail bytes.
void kernelFillRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                   std::uint32_t color);
// Every byte d + ((c - d) * a >> 8) with a the colour's alpha; the Sse2 form
// gives the same bytes 16 at a time.
void kernelFillRgbAlpha(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        std::uint32_t color);
void kernelFillRgbAlphaSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            std::uint32_t color);
void kernelFillArgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                    std::uint32_t color);
void kernelFillBs(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                  std::uint8_t value);
// Blue, green, red stored; the target alpha kept.
void kernelFillArgbKeepAlpha(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             std::uint32_t color);
// Every byte of the row (width * 3 bytes) becomes 255 minus itself.
void kernelInvertRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height);

// Glyph fill of a 24-bit target through coverage m read from an 8-bit image at
// its own address and pitch: m = 0 skips, m = 255 stores the colour, otherwise
// d + ((c - d) * m >> 8). Unlike the portable masked fill it stores at 255;
// the fill takes it (in its Sse2 form) under the MMX test.
void kernelFillMaskedRgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                         const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color);
void kernelFillMaskedRgbSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color);

}  // namespace lumo::image
