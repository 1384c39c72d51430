/*
 * Builds 8-bit indexed bitmaps and turns a source palette of 4 bytes an entry into opaque ARGB
 * colours.
 */
#include "image/ImageBI.h"

#include <algorithm>

namespace lumo::image {

ImageBI::ImageBI(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
                 std::int32_t offsetX, std::int32_t offsetY, std::int32_t pitch, std::int32_t bytesPerPixel,
                 const std::uint8_t* palette, std::int32_t count)
    : ImageBitmap(std::move(memory), origin, width, height, offsetX, offsetY, pitch, bytesPerPixel) {
    if (palette == nullptr) return;
    // Counts above 256 stop at the palette's end, and a count of zero or less reads nothing.
    const std::int32_t n = std::clamp(count, 0, 256);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint8_t* entry = palette + 4 * i;
        // Entry bytes red, green and blue go to bits 16, 8 and 0 under full alpha, so bytes 10, 20
        // and 30 give 0xFF0A141E.
        palette_[i] = 0xFF000000u | (ColorARGB{entry[0]} << 16) | (ColorARGB{entry[1]} << 8) | entry[2];
    }
}

std::unique_ptr<ImageBI> ImageBI::create(std::int32_t width, std::int32_t height) {
    // Rows pad to 4 bytes, and the zeroed memory makes every pixel index entry 0.
    const std::optional<Layout> layout = computeLayout(width, height, 1, 4);
    if (!layout) return nullptr;
    ImageMemoryPtr memory = allocatePixels(*layout, true);
    std::uint8_t* origin = memory.get();
    return std::make_unique<ImageBI>(std::move(memory), origin, width, height, 0, 0, layout->pitch, 1, nullptr, 0);
}

}  // namespace lumo::image
