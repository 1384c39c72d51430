/*
 * Recolours a rectangle pixel by pixel: an HSL shift with saturation and lightness change, a
 * colorize onto a fixed hue, and a tint of the grey value. Each public entry builds its functor
 * from clamped parameters, and eachPixel walks the rows, calls it on the three colour bytes and
 * copies alpha for four-byte pixels. Hues use a 1536-step circle that hueChannel reads at
 * positions 512 apart.
 */
#include "image/filters/ColorAdjust.h"

#include <algorithm>
#include <cstdlib>

namespace lumo::image {

namespace {

std::uint8_t clampByte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The positions of blue, green and red for hue h.
struct HuePositions {
    std::int32_t blue, green, red;
    // Expects h in 0..1535, so one wrap per side suffices; h = 100 gives blue 1124, green 100, red
    // 612.
    explicit HuePositions(std::int32_t h) : blue(h - 512), green(h), red(h + 512) {
        if (blue < 0) blue += 1536;
        if (red > 1535) red -= 1536;
    }
};

void writeHue(std::uint8_t* d, std::int32_t lo, std::int32_t hi, const HuePositions& p) {
    // Clamping is needed because l can reach 256, putting hi above 255.
    d[0] = clampByte(hueChannel(lo, hi, p.blue));
    d[1] = clampByte(hueChannel(lo, hi, p.green));
    d[2] = clampByte(hueChannel(lo, hi, p.red));
}

// Walks the rectangle; op(d, s) rewrites blue, green and red; a 32-bit pixel
// keeps the source alpha.
template <std::int32_t Bytes, class Op>
void eachPixel(ImageBitmap& target, const ImageBitmap& source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
               std::int32_t sy, std::int32_t width, std::int32_t height, const Op& op) {
    if (width <= 0 || height <= 0) return;
    std::uint8_t* targetRow = target.getPixelAddress(dx, dy);
    const std::uint8_t* sourceRow = source.getPixelAddress(sx, sy);
    for (std::int32_t j = 0; j < height; ++j, targetRow += target.getPitch(), sourceRow += source.getPitch()) {
        std::uint8_t* d = targetRow;
        const std::uint8_t* s = sourceRow;
        for (std::int32_t i = 0; i < width; ++i, d += Bytes, s += Bytes) {
            op(d, s);
            if constexpr (Bytes == 4) d[3] = s[3];
        }
    }
}

struct AdjustHsl {
    std::int32_t shift, factor, lightness;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const std::int32_t b = s[0], g = s[1], r = s[2];
        const std::int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
        const std::int32_t sum = mx + mn, diff = mx - mn;
        std::int32_t l = sum / 2;
        std::int32_t sat = 0;
        // Saturation in 256ths; diff > 2 also means sum >= 3 and 512 - sum >= 2, so neither
        // divisor is zero. Example: B 50, G 100, R 200 give l 125 and sat 150 * 256 / 250 = 153.
        if (diff > 2) sat = sum > 256 ? diff * 256 / (512 - sum) : diff * 256 / sum;
        std::int32_t hue = 0;
        if (mx != mn) {
            // For that example red is largest, so hue is (100 - 50) * 256 / 150 = 85; the raw hue
            // stays within -256..1280.
            if (r == mx)
                hue = (g - b) * 256 / diff;
            else if (g == mx)
                hue = (b - r) * 256 / diff + 512;
            else
                hue = (r - g) * 256 / diff + 1024;
        }
        const std::int32_t toward = lightness < 0 ? 0 : 255;
        // Moves l toward 0 or 255 by |lightness| / 256 of the distance.
        l = std::clamp(l + ((toward - l) * std::abs(lightness) >> 8), 0, 256);
        const std::int32_t s2 = std::clamp(factor * sat / 256, 0, 256);
        hue += shift;
        // With shift in 0..1535 the hue lies in -256..2815 here, so one correction lands it on the
        // circle.
        if (hue < 0)
            hue += 1536;
        else if (hue >= 1536)
            hue -= 1536;
        // f is half the chroma, shrinking toward the dark and light ends; the pixel spans l - f to
        // l + f.
        const std::int32_t f = l < 128 ? s2 * l >> 8 : s2 - (s2 * l >> 8);
        writeHue(d, l - f, l + f, HuePositions(hue));
    }
};

struct Colorize {
    HuePositions positions;
    std::int32_t saturation, lightness;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        std::int32_t l = (std::min({s[0], s[1], s[2]}) + std::max({s[0], s[1], s[2]})) >> 1;
        if (lightness > 0)
            l += (256 - l) * lightness >> 8;
        else if (lightness < 0)
            l += lightness * l >> 8;
        l = std::clamp(l, 0, 256);
        // Example: l 100 and saturation 128 give hi 100 * 384 >> 8 = 150 and lo 50, symmetric
        // about l.
        const std::int32_t hi = l > 127 ? l + saturation - (l * saturation >> 8) : l * (saturation + 256) >> 8;
        writeHue(d, 2 * l - hi, hi, positions);
    }
};

struct Monochrome {
    std::int32_t k[3];
    // Scaling by 256 / 255 maps a full channel of 255 to 256, so grey * 256 >> 8 returns grey
    // unchanged; the lowest byte of colour tints d[0].
    explicit Monochrome(std::uint32_t colour)
        : k{static_cast<std::int32_t>(colour & 0xFF) * 256 / 255,
            static_cast<std::int32_t>((colour >> 8) & 0xFF) * 256 / 255,
            static_cast<std::int32_t>((colour >> 16) & 0xFF) * 256 / 255} {}
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const std::int32_t grey = (s[0] + 4 * s[1] + 2 * s[2]) / 7;
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(grey * k[c] >> 8);
    }
};

// The parameters arrive normalised; anything else is brought into range here
// so that no position falls outside the hue circle.
std::int32_t normaliseHue(std::int32_t h) {
    // The 64-bit remainder maps any h, negative ones too, into 0..1535; h = -100 gives 1436.
    return static_cast<std::int32_t>(((std::int64_t{h} % 1536) + 1536) % 1536);
}

AdjustHsl adjustOf(const HslParams& p) {
    return {normaliseHue(p.hue), std::clamp(p.saturation, 0, 2560), std::clamp(p.lightness, -256, 256)};
}

Colorize colorizeOf(const HslParams& p) {
    return {HuePositions(normaliseHue(p.hue)), std::clamp(p.saturation, 0, 256), std::clamp(p.lightness, -256, 256)};
}

}  // namespace

// Rises from lo to hi over 0..255, holds hi to 767, falls back over 768..1023 and stays lo after;
// lo 0, hi 200, h 896 give 200 * 128 >> 8 = 100.
std::int32_t hueChannel(std::int32_t lo, std::int32_t hi, std::int32_t h) {
    const std::int32_t span = hi - lo;
    if (h < 256) return lo + (span * h >> 8);
    if (h < 768) return hi;
    if (h < 1024) return lo + (span * (1024 - h) >> 8);
    return lo;
}

void adjustHslRgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& p) {
    eachPixel<3>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, adjustOf(p));
}

void adjustHslArgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& p) {
    eachPixel<4>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, adjustOf(p));
}

void colorizeRgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& p) {
    eachPixel<3>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, colorizeOf(p));
}

void colorizeArgb(ImageBitmap& target, const ImageBitmap& source, const HslParams& p) {
    eachPixel<4>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, colorizeOf(p));
}

void tintMonochromeRgb(ImageBitmap& target, const ImageBitmap& source, const MonochromeParams& p) {
    eachPixel<3>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, Monochrome(p.colour));
}

void tintMonochromeArgb(ImageBitmap& target, const ImageBitmap& source, const MonochromeParams& p) {
    eachPixel<4>(target, source, p.dx, p.dy, p.sx, p.sy, p.width, p.height, Monochrome(p.colour));
}

}  // namespace lumo::image
