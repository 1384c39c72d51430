#pragma once
// Reads every pixel of an image a reader made, so the sanitizers see any
// address outside its memory.

#include <cstdint>
#include <cstdlib>

#include "image/ImageBitmap.h"

namespace velmarin::fuzz {

inline void touchImage(const lumo::image::Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    volatile std::uint8_t sink = 0;
    if (!image->isBitmap()) {
        for (std::size_t i = 0; i < image->getMemory().size(); ++i) sink = sink + image->getMemory().get()[i];
        return;
    }
    if (!static_cast<const lumo::image::ImageBitmap*>(image)->liesInMemory()) std::abort();
    const std::size_t row = static_cast<std::size_t>(image->getWidth()) * image->getBytesPerPixel();
    for (std::int32_t y = 0; y < image->getHeight(); ++y) {
        for (std::size_t i = 0; i < row; ++i) sink = sink + image->getPixelAddress(0, y)[i];
    }
}

}  // namespace velmarin::fuzz
