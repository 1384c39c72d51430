#pragma once
// Reads every pixel of an image a reader made, so the sanitizers see any
// address outside its memory.

#include <cstdint>
#include <cstdlib>

#include "image/ImageBitmap.h"

namespace velmarin::fuzz {

inline void touchImage(const lumo::image::Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    // Each row's address is asked once: asked for each byte, the reading of
    // the largest images a reader accepts outlasted the fuzzer's time limit.
    volatile std::uint8_t sink = 0;
    if (!image->isBitmap()) {
        const std::uint8_t* bytes = image->getMemory().get();
        for (std::size_t i = 0; i < image->getMemory().size(); ++i) sink = sink + bytes[i];
        return;
    }
    if (!static_cast<const lumo::image::ImageBitmap*>(image)->liesInMemory()) std::abort();
    const std::size_t row = static_cast<std::size_t>(image->getWidth()) * image->getBytesPerPixel();
    for (std::int32_t y = 0; y < image->getHeight(); ++y) {
        const std::uint8_t* pixels = image->getPixelAddress(0, y);
        for (std::size_t i = 0; i < row; ++i) sink = sink + pixels[i];
    }
}

}  // namespace velmarin::fuzz
