// The rectangle fills as the shapes use them: negative sizes, alpha 0, stores
// without blending, kept alpha bytes and noise whose alpha is fixed at 0.

#include <gtest/gtest.h>

#include "image/blend/NoiseGenerator.h"
#include "tests/image/shapes/ShapeTestImages.h"

namespace lumo::image {
namespace {

using namespace shape_test;

// Builds the expected pixels of the half-open box from (x0, y0) to (x1, y1), row by row and left
// to right within a row; the result is empty when either range is empty.
PixelSet block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    PixelSet out;
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x) out.emplace_back(x, y);
    return out;
}

// A negative width or height counts back from the given corner: x 20 with width -10 covers columns
// 10 to 19, and y 6 with height -3 covers rows 3 to 5.
TEST(FillEdges, NegativeSizesCoverThePixelsBeforeThePosition) {
    const NoiseSelectors noise{0, 8, 16, 32 + 24};  // random colour, alpha fixed to the colour's
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto image = blankImage(type, 24, 8);
        image->fillRect(20, 1, -10, 3, 0xFF808080u);
        EXPECT_EQ(takeDrawn(*image), block(10, 1, 20, 4));
        image->fillRectMode(20, 6, -10, -3, 0xFF808080u, 20);
        EXPECT_EQ(takeDrawn(*image), block(10, 3, 20, 6));
        image->fillNoiseMode(20, 6, -10, -3, 0xFF808080u, noise, 7, 0);
        EXPECT_EQ(takeDrawn(*image), block(10, 3, 20, 6));
    }
}

// Every fill entry point, in both formats and in each listed mode, must leave the image untouched
// when the colour's alpha byte is 0.
TEST(FillEdges, AlphaZeroChangesNothing) {
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto image = blankImage(type, 6, 6);
        image->fillRect(0, 0, 6, 6, 0x00FFFFFFu);
        for (std::int32_t mode : {0, 1, 2, 11, 20}) image->fillRectMode(0, 0, 6, 6, 0x00FFFFFFu, mode);
        image->fillRectKeepAlpha(0, 0, 6, 6, 0x00FFFFFFu);
        // Alpha fixed to the colour's alpha byte, which is 0.
        image->fillNoiseMode(0, 0, 6, 6, 0x00FFFFFFu, NoiseSelectors{0, 8, 16, 32 + 24}, 3, 0);
        image->fillNoiseModeKeepAlpha(0, 0, 6, 6, 0x00FFFFFFu, NoiseSelectors{0, 8, 16, 32 + 24}, 3, 0);
        EXPECT_EQ(takeDrawn(*image), PixelSet{}) << type;
    }
}

TEST(FillEdges, SetRectStoresWithoutBlendingAndKeepAlphaKeepsIt) {
    auto image = blankImage(kImageTypeBARGB, 4, 1);
    for (std::int32_t x = 0; x < 4; ++x) setBytes(*image, x, 0, {10, 20, 30, 40});
    // Colour 0 has alpha 0, so a blending fill would leave the bytes 10, 20, 30, 40 in place;
    // reading four zeros shows the value is stored as given.
    image->setRect(0, 0, 2, 1, 0);
    EXPECT_EQ(bytesAt(*image, 1, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // 0xFF6080A0 is stored blue first as 0xA0, 0x80, 0x60. The keep-alpha fill leaves byte 3 at
    // 40, while the plain opaque fill below sets it to 255.
    image->fillRectKeepAlpha(2, 0, 1, 1, 0xFF6080A0u);
    EXPECT_EQ(bytesAt(*image, 2, 0), (std::vector<std::uint8_t>{0xA0, 0x80, 0x60, 40}));
    image->fillRect(3, 0, 1, 1, 0xFF6080A0u);
    EXPECT_EQ(bytesAt(*image, 3, 0), (std::vector<std::uint8_t>{0xA0, 0x80, 0x60, 255}));
}

}  // namespace
}  // namespace lumo::image
