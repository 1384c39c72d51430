/*
 * Checks the pixels that drawLine and drawLineAdd touch, and the bytes they write there. Fixed
 * cases are drawn from both ends and must give the same pixel set. A random run compares lines on
 * a clipped 40 x 40 image with the same lines on a larger unclipped image. Other cases cover the
 * image offset, a cropped image whose surrounding memory must stay intact, end points at the
 * limits of 32-bit integers, alpha 0, the one-byte format, and the blended values per format and
 * alpha.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "image/shapes/LineDrawing.h"
#include "tests/image/shapes/ShapeTestImages.h"

namespace lumo::image {
namespace {

using namespace shape_test;

// The ends of the 32-bit range serve as end points and offsets, so differences such as kMax - kMin
// do not fit in an int32_t.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct LineCase {
    std::int32_t x0, y0, x1, y1;
    PixelSet pixels;
};

TEST(LineDrawing, DrawsTheDocumentedPixelsInBothDirections) {
    // A line whose two ends are the same point draws nothing, as the empty set for (5, 5) shows.
    const LineCase cases[] = {
        {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {5, 5, 5, 5, {}},
        {0, 0, 9, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {0, 0, 0, 2, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Ties: the minor step falls at the same place whichever end starts.
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
    };
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto image = blankImage(type, 12, 6);
        for (const LineCase& c : cases) {
            drawLine(*image, c.x0, c.y0, c.x1, c.y1, 0xFF102030u);
            EXPECT_EQ(takeDrawn(*image), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
            drawLine(*image, c.x1, c.y1, c.x0, c.y0, 0xFF102030u);
            EXPECT_EQ(takeDrawn(*image), c.pixels) << c.x1 << "," << c.y1 << " -> " << c.x0 << "," << c.y0;
        }
    }
}

TEST(LineDrawing, OffsetMovesTheEndPoints) {
    auto image = blankImage(kImageTypeBRGB, 8, 8);
    // Raw position is drawing position plus offset, so drawing (-3, -2) lands on raw (0, 0) and
    // (-1, -1) on raw (2, 1), which is the first fixed case moved.
    image->setOffset(3, 2);
    drawLine(*image, -3, -2, -1, -1, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{0, 0}, {1, 0}, {2, 1}}));
}

// Random lines on a clipped image equal the unclipped line cut to the clip,
// and every line equals its reverse. The unclipped image holds every end
// point, so nothing of it is cut.
TEST(LineDrawing, ClippedLinesEqualTheUnclippedLineInsideTheClip) {
    constexpr std::int32_t kSpan = 80, kShift = 20;  // drawing coordinates -20 .. 59
    // With offset 20 on an 80 x 80 image, drawing -20 is raw 0 and 59 is raw 79, so every random
    // end point lies inside the image.
    auto whole = blankImage(kImageTypeBRGB, kSpan, kSpan);
    whole->setOffset(kShift, kShift);
    auto clipped = blankImage(kImageTypeBRGB, 40, 40);
    std::mt19937 rng(1812);
    const auto coordinate = [&] { return static_cast<std::int32_t>(rng() % kSpan) - kShift; };
    for (int n = 0; n < 100000; ++n) {
        const std::int32_t x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
        // Clip corners fall in -2 .. 41 and sizes in 0 .. 29, so a clip can stick out past the 40
        // x 40 image or be empty.
        const Rect clip{static_cast<std::int32_t>(rng() % 44) - 2, static_cast<std::int32_t>(rng() % 44) - 2,
                        static_cast<std::int32_t>(rng() % 30), static_cast<std::int32_t>(rng() % 30)};
        clipped->setClipRect(clip);
        // The raw bounding box of both end points in the whole image, made half open by the + 1.
        const std::int32_t bx0 = std::min(x0, x1) + kShift, bx1 = std::max(x0, x1) + kShift + 1;
        const std::int32_t by0 = std::min(y0, y1) + kShift, by1 = std::max(y0, y1) + kShift + 1;

        drawLine(*whole, x0, y0, x1, y1, 0xFFFFFFFFu);
        const PixelSet forward = takeDrawn(*whole, bx0, by0, bx1, by1);
        drawLine(*whole, x1, y1, x0, y0, 0xFFFFFFFFu);
        ASSERT_EQ(takeDrawn(*whole, bx0, by0, bx1, by1), forward) << x0 << "," << y0 << " -> " << x1 << "," << y1;

        PixelSet expected;
        // Each pixel is moved back to drawing coordinates, then kept only where it lies inside
        // both the clip and the 40 x 40 image.
        for (const auto& [x, y] : forward) {
            const std::int32_t rx = x - kShift, ry = y - kShift;
            if (rx >= std::max(clip.x, 0) && rx < std::min(clip.x + clip.width, 40) && ry >= std::max(clip.y, 0) &&
                ry < std::min(clip.y + clip.height, 40))
                expected.emplace_back(rx, ry);
        }
        // The clipped copy is drawn with the additive form, so the test also expects it to touch
        // the same pixels as drawLine.
        drawLineAdd(*clipped, x0, y0, x1, y1, 0xFFFFFFFFu);
        ASSERT_EQ(takeDrawn(*clipped), expected) << x0 << "," << y0 << " -> " << x1 << "," << y1 << " clip " << clip.x
                                                 << "," << clip.y << " " << clip.width << "x" << clip.height;
    }
}

TEST(LineDrawing, OneColumnClipKeepsOnlyThatColumn) {
    auto image = blankImage(kImageTypeBARGB, 10, 20);
    image->setClipRect(Rect{4, 0, 1, 20});
    // Rows 7 and 10 give 144 / 38 = 3 and 198 / 38 = 5, so only rows 8 and 9 reach column 4.
    drawLine(*image, 0, 0, 9, 19, 0xFFFFFFFFu);  // x = floor((18 y + 18) / 38): 4 at rows 8 and 9
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{4, 8}, {4, 9}}));
}

// A crop leaves the pixels around it in the same memory block: nothing
// there may change, whatever the coordinates.
TEST(LineDrawing, NeverTouchesPixelsOutsideTheClipOrTheImage) {
    auto outer = blankImage(kImageTypeBARGB, 30, 30);
    // Every byte of the 30 x 30 block is set to 0xAB, so any write shows up.
    std::memset(outer->getPixelAddress(0, 0), 0xAB, 30 * 30 * 4);
    auto inner = blankImage(kImageTypeBARGB, 30, 30);
    std::memset(inner->getPixelAddress(0, 0), 0xAB, 30 * 30 * 4);
    inner->crop(Rect{10, 10, 10, 10});
    inner->setClipRect(Rect{-100, -100, 300, 300});  // wider than the image: the bounds still hold
    std::mt19937 rng(7);
    // Extremes mixed with values close to the crop's 10-pixel size, to test both overflow and the
    // crop's edges.
    const std::int32_t far[] = {kMin, kMin + 1, -1000000, -1, 0, 9, 10, 1000000, kMax - 1, kMax};
    for (int n = 0; n < 20000; ++n) {
        const auto pick = [&] {
            // Half the picks are extremes; the rest lie in -15 .. 24, around the crop.
            return (rng() & 1) ? far[rng() % std::size(far)] : static_cast<std::int32_t>(rng() % 40) - 15;
        };
        // Offsets in -2 .. 2 change the mapping from drawing to raw coordinates on each pass.
        inner->setOffset(static_cast<std::int32_t>(rng() % 5) - 2, static_cast<std::int32_t>(rng() % 5) - 2);
        drawLine(*inner, pick(), pick(), pick(), pick(), 0xFF000000u | (rng() & 0xFFFFFFu));
        drawLineAdd(*inner, pick(), pick(), pick(), pick(), 0x80000000u | (rng() & 0xFFFFFFu));
    }
    // The block is read with the original 30-pixel stride at 4 bytes a pixel, and the crop itself
    // at 10 .. 19 on both axes is skipped.
    const std::uint8_t* block = inner->getMemory().get();
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            if (x >= 10 && x < 20 && y >= 10 && y < 20) continue;
            const std::uint8_t* p = block + (y * 30 + x) * 4;
            ASSERT_TRUE(p[0] == 0xAB && p[1] == 0xAB && p[2] == 0xAB && p[3] == 0xAB) << x << "," << y;
        }
    }
}

TEST(LineDrawing, EndPointsAtTheEndsOfTheIntegerRange) {
    auto image = blankImage(kImageTypeBRGB, 6, 6);
    // A horizontal line across the whole 32-bit range is kept to the six columns of row 2.
    drawLine(*image, kMin, 2, kMax, 2, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    drawLine(*image, kMax, kMax, kMin, kMin, 0xFFFFFFFFu);  // the diagonal through (-1, -1) and (0, 0)
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    image->setOffset(kMax, kMin + 1);  // raw = drawing + offset: (kMin + 1, kMax) is raw (0, 0)
    drawLine(*image, kMin, kMax - 1, kMin + 2, kMax - 1, 0xFFFFFFFFu);  // raw (-1, -1) .. (1, -1)
    EXPECT_EQ(takeDrawn(*image), PixelSet{});
    drawLine(*image, kMin + 1, kMax - 1, kMin + 1, kMin, 0xFFFFFFFFu);  // raw column 0 from row -1 upward
    EXPECT_EQ(takeDrawn(*image), PixelSet{});
    drawLine(*image, kMin + 1, kMin, kMin + 1, kMax, 0xFFFFFFFFu);  // raw column 0 up to row 0
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{0, 0}}));
    drawLine(*image, kMax, kMax, kMin + 1, kMax, 0xFFFFFFFFu);  // raw row 0 from far right to column 0
    EXPECT_EQ(takeDrawn(*image), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

// Alpha 0 draws nothing, and kImageTypeBS images, one byte a pixel, are left unchanged by either
// line function even at full alpha.
TEST(LineDrawing, AlphaZeroAndOtherFormatsDrawNothing) {
    auto image = blankImage(kImageTypeBARGB, 4, 4);
    drawLine(*image, 0, 0, 3, 3, 0x00FFFFFFu);
    drawLineAdd(*image, 0, 0, 3, 3, 0x00FFFFFFu);
    EXPECT_EQ(takeDrawn(*image), PixelSet{});
    auto grey = blankImage(kImageTypeBS, 4, 4);
    drawLine(*grey, 0, 0, 3, 3, 0xFFFFFFFFu);
    drawLineAdd(*grey, 0, 0, 3, 3, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*grey), PixelSet{});
}

// One blend case: additive or plain line, pixel format, colour, and the stored bytes before and
// after, blue first.
struct PixelOpCase {
    bool add;
    std::int32_t type;
    ColorARGB color;
    std::vector<std::uint8_t> before, after;
};

// Target (blue 100, green 50, red 200) at alpha 100 where it has one; the
// colour (200, 10, 0) at alpha 128 or 255.
TEST(LineDrawing, PixelOperationOfEveryKindFormatAndClass) {
    // Worked 24-bit numbers: plain at alpha 128 moves blue 100 halfway to 200, giving 150, and red
    // 200 halfway to 0, giving 100. Additive at alpha 255 gives blue 100 + 200 capped at 255 and
    // green 50 + 10 = 60; at alpha 128 it adds half, giving blue 200 and green 55.
    const PixelOpCase cases[] = {
        {false, kImageTypeBRGB, 0x80000AC8u, {100, 50, 200}, {150, 30, 100}},
        {false, kImageTypeBRGB, 0xFF000AC8u, {100, 50, 200}, {200, 10, 0}},
        {true, kImageTypeBRGB, 0x80000AC8u, {100, 50, 200}, {200, 55, 200}},
        {true, kImageTypeBRGB, 0xFF000AC8u, {100, 50, 200}, {255, 60, 200}},
        {false, kImageTypeBARGB, 0x80000AC8u, {100, 50, 200, 100}, {172, 21, 55, 177}},
        {false, kImageTypeBARGB, 0x80000AC8u, {100, 50, 200, 255}, {150, 30, 100, 255}},
        {false, kImageTypeBARGB, 0xFF000AC8u, {100, 50, 200, 100}, {200, 10, 0, 255}},
        {true, kImageTypeBARGB, 0x80000AC8u, {100, 50, 200, 100}, {139, 24, 78, 255}},
        {true, kImageTypeBARGB, 0xFF000AC8u, {100, 50, 200, 100}, {239, 29, 78, 255}},
    };
    for (const PixelOpCase& c : cases) {
        // Three pixels: the line from 0 to 1 covers the first two, and the third must keep its
        // before bytes.
        auto image = blankImage(c.type, 3, 1);
        for (std::int32_t x = 0; x < 3; ++x) setBytes(*image, x, 0, c.before);
        (c.add ? drawLineAdd : drawLine)(*image, 0, 0, 1, 0, c.color);
        EXPECT_EQ(bytesAt(*image, 0, 0), c.after) << c.add << " " << c.type << " " << std::hex << c.color;
        EXPECT_EQ(bytesAt(*image, 1, 0), c.after);
        EXPECT_EQ(bytesAt(*image, 2, 0), c.before);
    }
}

}  // namespace
}  // namespace lumo::image
