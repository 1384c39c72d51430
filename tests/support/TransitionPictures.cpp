/*
 * Builds test pictures pixel by pixel through put, which writes blue, green and red into the first
 * three bytes at a pixel's address and skips points outside the image. makeNumberedGrid draws over
 * its cells with 3 x 5 digit bitmaps through drawNumber. makeRuleImage writes one clamped byte per
 * pixel straight to its 8-bit image.
 */
#include "tests/support/TransitionPictures.h"

#include <array>
#include <cmath>
#include <string>

namespace velmarin::test {
namespace {

using lumo::image::ImageBRGB;

std::shared_ptr<ImageBRGB> makeImage(std::int32_t width, std::int32_t height) {
    return std::shared_ptr<ImageBRGB>(ImageBRGB::create(width, height, 4, false));
}

void put(ImageBRGB& image, std::int32_t x, std::int32_t y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    // Skipping points off the image lets digits near the right or bottom edge be cut off without a
    // check at each call.
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return;
    std::uint8_t* p = image.getPixelAddress(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// 3 x 5 digit shapes, one row of three bits a line, top line first.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

void drawNumber(ImageBRGB& image, std::int32_t x, std::int32_t y, std::int32_t number) {
    const std::string text = std::to_string(number);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& shape = kDigits[static_cast<std::size_t>(text[i] - '0')];
        for (std::int32_t row = 0; row < 5; ++row) {
            for (std::int32_t col = 0; col < 3; ++col) {
                // Bit 2 is the left column. For example, 5 (binary 101) lights the left and right
                // columns.
                if ((shape[static_cast<std::size_t>(row)] >> (2 - col)) & 1) {
                    // Digits sit 4 pixels apart: 3 wide plus a 1-pixel gap.
                    put(image, x + static_cast<std::int32_t>(i) * 4 + col, y + row, 255, 255, 255);
                }
            }
        }
    }
}

}  // namespace

std::shared_ptr<ImageBRGB> makeRedField(std::int32_t width, std::int32_t height) {
    auto image = makeImage(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) put(*image, x, y, 0, 0, 255);
    return image;
}

std::shared_ptr<ImageBRGB> makeGradient(std::int32_t width, std::int32_t height) {
    auto image = makeImage(width, height);
    // w and h are at least 1 so a 1-pixel image does not divide by zero. The last column gives x *
    // 255 / w = 255.
    const std::int32_t w = width > 1 ? width - 1 : 1, h = height > 1 ? height - 1 : 1;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            put(*image, x, y, static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                static_cast<std::uint8_t>((x + y) * 255 / (w + h)));
        }
    }
    return image;
}

std::shared_ptr<ImageBRGB> makeNumberedGrid(std::int32_t width, std::int32_t height) {
    constexpr std::int32_t kCell = 32;
    auto image = makeImage(width, height);
    // Rounded up so a partial cell at the right edge still gets a number. For example, width 100
    // gives 4 columns, and numbering counts row by row with that width.
    const std::int32_t columns = (width + kCell - 1) / kCell;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Every multiple of 32 is a white line, including row 0 and column 0.
            const bool line = x % kCell == 0 || y % kCell == 0;
            // Cells whose column and row indices add to an even number take the first shade, which
            // makes a checkerboard.
            const bool dark = ((x / kCell) + (y / kCell)) % 2 == 0;
            if (line) {
                put(*image, x, y, 255, 255, 255);
            } else if (dark) {
                put(*image, x, y, 96, 40, 24);
            } else {
                put(*image, x, y, 40, 120, 32);
            }
        }
    }
    // The row condition counts a partial row at the bottom too.
    for (std::int32_t cy = 0; cy * kCell < height; ++cy)
        for (std::int32_t cx = 0; cx < columns; ++cx) drawNumber(*image, cx * kCell + 4, cy * kCell + 4, cy * columns + cx);
    return image;
}

std::shared_ptr<lumo::image::ImageBS> makeRuleImage(std::int32_t width, std::int32_t height) {
    std::shared_ptr<lumo::image::ImageBS> image(lumo::image::ImageBS::create(width, height));
    // width + height - 2 is the largest x + y, so the bottom-right pixel sits at the top of the
    // sweep.
    const double span = width + height > 2 ? width + height - 2 : 1;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Rings repeat every 40 pixels, centred in each 40 x 40 tile, and add between -24 and
            // 24.
            const double ring = std::sin(std::hypot(x % 40 - 20, y % 40 - 20) / 3.0) * 24;
            // The sweep covers 0 to 204 (255 * 0.8) plus 24, so adding the ring can go past 0 or
            // 255, and the next line clamps it.
            const double v = (x + y) * 255 / span * 0.8 + 24 + ring;
            *image->getPixelAddress(x, y) = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return image;
}

}  // namespace velmarin::test
