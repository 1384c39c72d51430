#pragma once
// Pixel sources and comparisons shared by the image reader tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "image/Image.h"

namespace velmarin::test {

// Distinct, position-dependent bytes, so that a swapped row or pixel shows.
inline std::vector<std::uint8_t> patternPixels(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                                               std::uint32_t seed = 1) {
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * bytesPerPixel);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& b : pixels) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return pixels;
}

// The raw rows of a bitmap, tightly packed, read through getPixelAddress.
inline std::vector<std::uint8_t> rawRows(const lumo::image::Image& image) {
    const std::int32_t bpp = image.getBytesPerPixel();
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        const std::uint8_t* row = image.getPixelAddress(0, y);
        out.insert(out.end(), row, row + static_cast<std::size_t>(image.getWidth()) * bpp);
    }
    return out;
}

// The run-coded block as the image holds it, first size bytes.
inline std::vector<std::uint8_t> blockBytes(const lumo::image::Image& image, std::size_t size) {
    const std::uint8_t* p = image.getMemory().get();
    return std::vector<std::uint8_t>(p, p + size);
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmarin::test
