#pragma once
// Helpers of the shape tests: blank images and the set of pixels a drawing
// changed.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"

namespace lumo::image::shape_test {

using Pixel = std::pair<std::int32_t, std::int32_t>;  // raw x, y
using PixelSet = std::vector<Pixel>;                  // row-major order

inline std::unique_ptr<ImageBitmap> blankImage(std::int32_t type, std::int32_t width, std::int32_t height) {
    switch (type) {
        case kImageTypeBRGB: return ImageBRGB::create(width, height, 4, false);
        case kImageTypeBARGB: return ImageBARGB::create(width, height, true);
        default: return ImageBS::create(width, height);
    }
}

inline bool isZero(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    for (std::int32_t i = 0; i < image.getBytesPerPixel(); ++i)
        if (p[i] != 0) return false;
    return true;
}

// The non-zero pixels within raw columns x0..x1-1 and rows y0..y1-1 (cut to
// the image), which are cleared again.
inline PixelSet takeDrawn(ImageBitmap& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    PixelSet out;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.getWidth());
    y1 = std::min(y1, image.getHeight());
    if (x1 <= x0) return out;
    // Every byte of the rows is looked at: runs of sixteen blank pixels are
    // passed over whole, the rest a pixel at a time.
    static const std::uint8_t zeros[16 * 8] = {};
    const auto pixelBytes = static_cast<std::size_t>(image.getBytesPerPixel());
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * pixelBytes;
    for (std::int32_t y = y0; y < y1; ++y) {
        std::uint8_t* row = image.getPixelAddress(x0, y);
        for (std::size_t at = 0; at < rowBytes;) {
            const std::size_t run = std::min(rowBytes - at, 16 * pixelBytes);
            if (std::memcmp(row + at, zeros, run) == 0) {
                at += run;
                continue;
            }
            for (const std::size_t end = at + run; at < end; at += pixelBytes) {
                if (std::memcmp(row + at, zeros, pixelBytes) == 0) continue;
                out.emplace_back(x0 + static_cast<std::int32_t>(at / pixelBytes), y);
                std::memset(row + at, 0, pixelBytes);
            }
        }
    }
    return out;
}

inline PixelSet takeDrawn(ImageBitmap& image) { return takeDrawn(image, 0, 0, image.getWidth(), image.getHeight()); }

// The bytes of one raw pixel.
inline std::vector<std::uint8_t> bytesAt(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return std::vector<std::uint8_t>(p, p + image.getBytesPerPixel());
}

inline void setBytes(ImageBitmap& image, std::int32_t x, std::int32_t y, std::vector<std::uint8_t> bytes) {
    std::memcpy(image.getPixelAddress(x, y), bytes.data(), bytes.size());
}

}  // namespace lumo::image::shape_test
