#pragma once
// Reading and writing single pixels of 24-bit, 32-bit and 8-bit bitmaps.
//
// x and y are drawing coordinates: the image's offset is added first (in 64
// bits). Reads see the whole raw image, never limited by the clip rectangle;
// outside it, or in another format, they give 0. Writes happen only inside
// clip ∩ bounds. An 8-bit pixel stands for the grey (blue + 4 green + 2 red) / 7.

#include <cstdint>

#include "image/ColorARGB.h"
#include "image/ImageBitmap.h"

namespace lumo::image {

// Blue, green, red, alpha into out[0..3] (24-bit: alpha 255; 8-bit: v, v, v,
// 255; outside or another format: four zeros). Returns out.
std::uint8_t* getPixel(const ImageBitmap& image, std::uint8_t* out, std::int32_t x, std::int32_t y);
// 0x00RRGGBB.
std::uint32_t getPixelRGB(const ImageBitmap& image, std::int32_t x, std::int32_t y);
// 0..255; 24-bit and 8-bit pixels are opaque, outside is 0. The hit test.
std::int32_t getPixelAlpha(const ImageBitmap& image, std::int32_t x, std::int32_t y);
// (blue + 4 green + 2 red) / 7 of a colour pixel, the value of an 8-bit one.
std::int32_t getPixelGrey(const ImageBitmap& image, std::int32_t x, std::int32_t y);

// Stores without blending: 24-bit blue, green, red; 32-bit the whole value;
// 8-bit the grey value.
void setPixel(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color);
// Blue, green and red only: a 32-bit pixel keeps its alpha. 24-bit and 32-bit.
void setPixelRGB(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color);
// The alpha byte of a 32-bit pixel; alpha is clamped to 0..255.
void setPixelAlpha(ImageBitmap& image, std::int32_t x, std::int32_t y, std::int32_t alpha);

// Blends the colour into the pixel by its alpha. 24-bit: alpha 255 stores,
// otherwise blendColorOverRgb24; 32-bit: alpha 255 stores it opaque, otherwise
// compositeArgbOver; 8-bit: alpha 255 stores the grey, otherwise each channel
// moves from the old value v by (channel - v) * alpha >> 8 and the grey of
// the three results is stored.
void plotPixel(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color);
// plotPixel at 64-bit drawing coordinates, for shapes whose points may lie
// beyond the int32 range.
void plotPixelAt(ImageBitmap& image, std::int64_t x, std::int64_t y, ColorARGB color);

// The grey value of an 8-bit pixel for a colour.
constexpr std::uint8_t greyOf(std::int32_t blue, std::int32_t green, std::int32_t red) {
    return static_cast<std::uint8_t>((blue + 4 * green + 2 * red) / 7);
}

}  // namespace lumo::image
