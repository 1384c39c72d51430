#pragma once
// Recolouring of a source rectangle into a target rectangle of the same size,
// in an integer HSL model: hue 0..1535 (256 units per 60 degrees; red 0,
// green 512, blue 1024), saturation and lightness on a scale of 256. The
// 32-bit forms copy the source alpha unchanged and treat blue, green and red
// exactly like the 24-bit forms.

#include <cstdint>

#include "image/ImageBitmap.h"

namespace lumo::image {

// adjustHsl: hue shift 0..1535, saturation factor 0..2560 (256 = unchanged),
// lightness shift -256..256. colorize: hue 0..1535, saturation 0..256,
// lightness shift -256..256. Rectangles are raw coordinates, already clipped.
struct HslParams {
    ImageBitmap* target;
    const Image* source;
    std::int32_t dx, dy, sx, sy, width, height;
    std::int32_t hue, saturation, lightness;
};

// tintMonochrome: colour 0x00RRGGBB.
struct MonochromeParams {
    ImageBitmap* target;
    const Image* source;
    std::int32_t dx, dy, sx, sy, width, height;
    std::uint32_t colour;
};

// The channel of hue position h (0..1535) between lo and hi, not clamped.
std::int32_t hueChannel(std::int32_t lo, std::int32_t hi, std::int32_t h);

void adjustHslRgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& params);
void adjustHslArgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& params);
void colorizeRgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& params);
void colorizeArgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& params);
void tintMonochromeRgb(ImageBitmap& target, const ImageBitmap& source, const MonochromeParams& params);
void tintMonochromeArgb(ImageBitmap& target, const ImageBitmap& source, const MonochromeParams& params);

}  // namespace lumo::image
