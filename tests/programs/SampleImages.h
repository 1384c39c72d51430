#pragma once
// Pictures of the game compared pixel by pixel in their colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "image/ImageBRGB.h"

namespace velmarin::test {

// The number of pixels whose blue, green or red byte differs; the images
// must be of one size with three or four bytes a pixel, blue first.
inline ::testing::AssertionResult sameColours(const lumo::image::Image* expected, const lumo::image::Image* actual) {
    if (!expected || !actual) return ::testing::AssertionFailure() << "no image";
    if (expected->getWidth() != actual->getWidth() || expected->getHeight() != actual->getHeight())
        return ::testing::AssertionFailure() << expected->getWidth() << "x" << expected->getHeight() << " against "
                                             << actual->getWidth() << "x" << actual->getHeight();
    std::int64_t differing = 0;
    for (std::int32_t y = 0; y < expected->getHeight(); ++y) {
        for (std::int32_t x = 0; x < expected->getWidth(); ++x) {
            const std::uint8_t* a = expected->getPixelAddress(x, y);
            const std::uint8_t* b = actual->getPixelAddress(x, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ";
}

// The number of different colours in the image (blue, green and red bytes).
inline std::size_t colourCount(const lumo::image::Image& image) {
    std::set<std::uint32_t> colours;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            colours.insert(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16);
        }
    }
    return colours.size();
}

}  // namespace velmarin::test
