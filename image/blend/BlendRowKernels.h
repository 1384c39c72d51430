#pragma once
// Row kernels: one straight loop per (blend mode, target format, opacity class)
// that applies a per-pixel blend operation to every pixel of a rectangle. The
// launchers compute the first pixel's address and the pitch; the loop tests
// nothing per pixel. Pitch is negative for bottom-up images.

#include <cstddef>
#include <cstdint>

#include "image/blend/NoiseGenerator.h"

namespace lumo::image {

// A fill colour as the kernels take it: blue, green, red, alpha. The opaque
// kernels never read the alpha byte.
struct FillColor {
    std::uint8_t bgra[4];

    static constexpr FillColor fromArgb(std::uint32_t argb) {
        return FillColor{{static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
                          static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 24)}};
    }
};

using PixelBlendFunction = void (*)(std::uint8_t* target, const std::uint8_t* source);

using FillKernel = void (*)(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            FillColor color);
using NoiseKernel = void (*)(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                             NoiseGenerator generator);

// Row addresses are formed per visited row only, so no pointer ever steps past
// the image (a bottom-up image ends at its lowest address).
inline std::uint8_t* rowAddress(std::uint8_t* first, std::int32_t pitch, std::int32_t row) {
    return first + static_cast<std::ptrdiff_t>(row) * pitch;
}

template <int BytesPerPixel, PixelBlendFunction Op>
void fillRows(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height, FillColor color) {
    if (height <= 0 || width <= 0) return;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = rowAddress(first, pitch, y);
        for (std::int32_t x = 0; x < width; ++x, p += BytesPerPixel) Op(p, color.bgra);
    }
}

// The generator runs on across row ends; only the per-pixel steps restart nothing.
template <int BytesPerPixel, PixelBlendFunction Op>
void noiseRows(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
               NoiseGenerator generator) {
    if (height <= 0 || width <= 0) return;
    std::uint8_t color[4];
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* p = rowAddress(first, pitch, y);
        for (std::int32_t x = 0; x < width; ++x, p += BytesPerPixel) {
            generator.current(color);
            Op(p, color);
            generator.advance();
        }
    }
}

// The kernel families of the fills and noise fills; their members are indexed
// by blend-mode slot (blendModeSlot).
enum class FillFamily {
    ArgbTranslucent,  // class 32/32, modes 0..12, 20
    ArgbOpaque,       // class 32/24, modes 1..12, 20
    RgbTranslucent,   // class 24/32, modes 1..12, 20
    RgbOpaque,        // class 24/24, modes 1..12; mode 20 is the mode-1 kernel
};

enum class NoiseFamily {
    ArgbTranslucent,           // class 32/32
    ArgbOpaque,                // class 32/24
    RgbTranslucent,            // class 24/32, mode 0 without shortcuts
    RgbOpaque,                 // class 24/24; mode 20 is the mode-1 kernel
    ArgbKeepAlphaTranslucent,  // colour-only, 32-bit source
    ArgbKeepAlphaOpaque,       // colour-only, 24-bit source; mode 20 is the mode-1 kernel
    RgbKeepAlphaTranslucent,   // the RgbTranslucent kernels (no alpha to keep)
    RgbKeepAlphaOpaque,        // the RgbOpaque kernels
};

// The member for a blend-mode slot, or null where the family has none (the
// mode-0 fills that fillNormalOperation carries out).
FillKernel fillKernel(FillFamily family, int slot);
NoiseKernel noiseKernel(NoiseFamily family, int slot);

// 32-bit target, alpha kept: each colour channel moves toward the colour by
// its alpha, d + ((c - d) * ca >> 8).
void fillRowsKeepAlpha(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       FillColor color);

// 32-bit target: blue, green, red become 255 - d; alpha stays.
void invertRows(std::uint8_t* first, std::int32_t pitch, std::int32_t width, std::int32_t height);

}  // namespace lumo::image
