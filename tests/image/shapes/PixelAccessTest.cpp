/*
 * Checks the single-pixel readers and writers for three formats: 24-bit and 32-bit colour stored
 * blue first, and one-byte grey. Reads map drawing coordinates to raw ones by adding the offset,
 * ignore the clip rectangle and give zeros outside the image. Writes and plotPixel are checked
 * through the offset and against the clip, and the neighbouring bytes must stay as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "image/shapes/PixelAccess.h"
#include "tests/image/shapes/ShapeTestImages.h"

namespace lumo::image {
namespace {

using namespace shape_test;
using Bytes = std::vector<std::uint8_t>;

// The bytes stored at one pixel and what each reader should return: four bytes blue first with
// alpha, packed red-green-blue, alpha, and grey.
struct ReadCase {
    std::int32_t type;
    Bytes stored;
    std::array<std::uint8_t, 4> bgra;
    std::uint32_t rgb;
    std::int32_t alpha, grey;
};

TEST(PixelAccess, ReadsEveryFormat) {
    // Grey is (blue + 4 green + 2 red) / 7, so blue 10, green 20 and red 30 give 150 / 7 = 21.
    // Formats without alpha read 255, and grey copies its one byte into all three colour channels.
    const ReadCase cases[] = {
        {kImageTypeBRGB, {10, 20, 30}, {10, 20, 30, 255}, 0x1E140Au, 255, (10 + 80 + 60) / 7},
        {kImageTypeBARGB, {10, 20, 30, 40}, {10, 20, 30, 40}, 0x1E140Au, 40, (10 + 80 + 60) / 7},
        {kImageTypeBS, {77}, {77, 77, 77, 255}, 0x4D4D4Du, 255, 77},
    };
    for (const ReadCase& c : cases) {
        auto image = blankImage(c.type, 4, 3);
        setBytes(*image, 2, 1, c.stored);
        image->setOffset(1, -1);  // drawing (1, 2) is raw (2, 1)
        // The buffer is preset to 9, so any byte getPixel fails to write shows up.
        std::array<std::uint8_t, 4> out{9, 9, 9, 9};
        EXPECT_EQ(getPixel(*image, out.data(), 1, 2), out.data());
        EXPECT_EQ(out, c.bgra) << c.type;
        EXPECT_EQ(getPixelRGB(*image, 1, 2), c.rgb);
        EXPECT_EQ(getPixelAlpha(*image, 1, 2), c.alpha);
        EXPECT_EQ(getPixelGrey(*image, 1, 2), c.grey);
    }
}

// Reads see the whole raw image, not the clip rectangle, and give zeros outside.
TEST(PixelAccess, ReadsOutsideTheImageGiveZeros) {
    auto image = blankImage(kImageTypeBRGB, 4, 3);
    // Each of the three rows is 4 pixels of 3 bytes, and 0x55 makes reads inside the image
    // non-zero.
    std::memset(image->getPixelAddress(0, 0), 0x55, 12);
    std::memset(image->getPixelAddress(0, 1), 0x55, 12);
    std::memset(image->getPixelAddress(0, 2), 0x55, 12);
    image->setClipRect(Rect{1, 1, 1, 1});
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::pair<std::int32_t, std::int32_t> outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {kMax, 0}, {0, -kMax}};
    for (const auto& [x, y] : outside) {
        std::array<std::uint8_t, 4> out{9, 9, 9, 9};
        getPixel(*image, out.data(), x, y);
        EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0, 0, 0, 0})) << x << "," << y;
        EXPECT_EQ(getPixelAlpha(*image, x, y), 0);
        EXPECT_EQ(getPixelGrey(*image, x, y), 0);
        EXPECT_EQ(getPixelRGB(*image, x, y), 0u);
    }
    EXPECT_EQ(getPixelAlpha(*image, 0, 0), 255);  // outside the clip, inside the image
    image->setOffset(kMax, kMax);                 // the sum would overflow 32 bits
    EXPECT_EQ(getPixelAlpha(*image, kMax, kMax), 0);
}

// One writer, called through a plain function pointer so every case runs the same loop, with the
// bytes expected at the target pixel.
struct WriteCase {
    std::int32_t type;
    void (*write)(ImageBitmap&, std::int32_t, std::int32_t, ColorARGB);
    ColorARGB color;
    Bytes after;  // from 1, 2, 3 (, 4)
};

// Fits setPixelAlpha to the writer signature; the cast back to int32_t lets 300 and -5 reach it as
// out-of-range alphas.
void setAlpha(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB value) {
    setPixelAlpha(image, x, y, static_cast<std::int32_t>(value));
}

TEST(PixelAccess, WritesEveryFormat) {
    const ColorARGB c = 0x80C86432u;  // alpha 128, red 200, green 100, blue 50
    // setPixelRGB leaves the 32-bit alpha byte at 4 and leaves grey pixels at 1. setPixelAlpha
    // clamps 300 to 255 and -5 to 0, and does nothing on 24-bit. For an 8-bit plot at alpha 128
    // starting from 1: blue 25, green 50, red 100, grey (25 + 200 + 200) / 7 = 60.
    const WriteCase cases[] = {
        {kImageTypeBRGB, setPixel, c, {50, 100, 200}},
        {kImageTypeBARGB, setPixel, c, {50, 100, 200, 128}},
        {kImageTypeBS, setPixel, c, {(50 + 400 + 400) / 7}},
        {kImageTypeBRGB, setPixelRGB, c, {50, 100, 200}},
        {kImageTypeBARGB, setPixelRGB, c, {50, 100, 200, 4}},
        {kImageTypeBS, setPixelRGB, c, {1}},
        {kImageTypeBARGB, setAlpha, 77, {1, 2, 3, 77}},
        {kImageTypeBARGB, setAlpha, 300, {1, 2, 3, 255}},
        {kImageTypeBARGB, setAlpha, static_cast<ColorARGB>(-5), {1, 2, 3, 0}},
        {kImageTypeBRGB, setAlpha, 77, {1, 2, 3}},
        // plotPixel: 24-bit truncates (d + (s - d) * a / 256 toward zero);
        // 32-bit over a translucent target; 8-bit moves each channel by a
        // shift, then takes the grey of the three.
        {kImageTypeBRGB, plotPixel, c, {1 + 49 * 128 / 256, 2 + 98 * 128 / 256, 3 + 197 * 128 / 256}},
        {kImageTypeBRGB, plotPixel, 0xFF000000u | c, {50, 100, 200}},
        {kImageTypeBARGB, plotPixel, c, {49, 99, 198, 129}},
        {kImageTypeBARGB, plotPixel, 0xFF000000u | c, {50, 100, 200, 255}},
        {kImageTypeBS, plotPixel, c, {(25 + 4 * 50 + 2 * 100) / 7}},
        {kImageTypeBS, plotPixel, 0xFF000000u | c, {(50 + 400 + 400) / 7}},
    };
    for (const WriteCase& w : cases) {
        auto image = blankImage(w.type, 3, 3);
        const Bytes full{1, 2, 3, 4};
        // Starting bytes are cut to the pixel size: 1, 2, 3 for 24-bit, all four for 32-bit, and 1
        // for grey.
        const Bytes before(full.begin(), full.begin() + image->getBytesPerPixel());
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 3; ++x) setBytes(*image, x, y, before);
        image->setOffset(-1, 0);
        w.write(*image, 2, 1, w.color);  // raw (1, 1)
        EXPECT_EQ(bytesAt(*image, 1, 1), w.after) << w.type << " " << std::hex << w.color;
        // Outside the clip rectangle, even inside the image, nothing changes.
        image->setClipRect(Rect{0, 0, 3, 1});
        // Drawing (2, 2) is raw (1, 2), in row 2, below the single-row clip.
        w.write(*image, 2, 2, w.color);
        EXPECT_EQ(bytesAt(*image, 1, 2), before);
        w.write(*image, 4, 0, w.color);  // raw (3, 0): right of the image, inside the clip's row
        EXPECT_EQ(bytesAt(*image, 2, 0), before);
    }
}

TEST(PixelAccess, PlotOf8BitKeepsTheOldValueAtAlphaZero) {
    auto image = blankImage(kImageTypeBS, 1, 1);
    setBytes(*image, 0, 0, {90});
    plotPixel(*image, 0, 0, 0x00FFFFFFu);
    EXPECT_EQ(bytesAt(*image, 0, 0), Bytes{90});
    plotPixel(*image, 0, 0, 0x40000000u);  // toward black: 90 - 90 * 64 / 256 rounded down = 67 per channel
    EXPECT_EQ(bytesAt(*image, 0, 0), Bytes{67});
}

}  // namespace
}  // namespace lumo::image
