/*
 * Checks the circle and rectangle drawing of Shapes against exact pixel sets. Each case draws on
 * an image from blankImage, and takeDrawn returns the changed pixels in row-major order and clears
 * them, so the next drawing in the same test starts on a blank image again. Expected sets are
 * built in the same (y, x) order, by around or by loops over y then x, so that EXPECT_EQ can
 * compare the vectors element by element. The cases cover small circles, empty radii and alpha,
 * blending once per pixel, coordinates near the int32 limit, and rectangle outlines that are
 * flipped or clipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "image/shapes/PixelAccess.h"
#include "image/shapes/Shapes.h"
#include "tests/image/shapes/ShapeTestImages.h"

namespace lumo::image {
namespace {

using namespace shape_test;

// Raw pixels relative to a centre.
PixelSet around(std::int32_t cx, std::int32_t cy, std::initializer_list<Pixel> offsets) {
    PixelSet out;
    for (const auto& [dx, dy] : offsets) out.emplace_back(cx + dx, cy + dy);
    // Sorting by (y, x) puts the list in takeDrawn's row-major order; the offsets may then be
    // listed in any order.
    std::sort(out.begin(), out.end(), [](const Pixel& a, const Pixel& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return out;
}

TEST(Shapes, CirclesOfRadiusOneAndTwo) {
    auto image = blankImage(kImageTypeBRGB, 9, 9);
    // Every takeDrawn also clears what it reports, so fillCircle on the next line starts on a
    // blank image.
    drawCircle(*image, 4, 4, 1, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), around(4, 4, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}));
    fillCircle(*image, 4, 4, 1, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), around(4, 4, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
    // A radius-2 outline has 12 points: the four axis points and two neighbours at each of the
    // four ends.
    drawCircle(*image, 4, 4, 2, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), around(4, 4,
                                        {{-2, 0},
                                         {2, 0},
                                         {0, -2},
                                         {0, 2},
                                         {-1, -2},
                                         {1, -2},
                                         {-1, 2},
                                         {1, 2},
                                         {-2, -1},
                                         {2, -1},
                                         {-2, 1},
                                         {2, 1}}));
    fillCircle(*image, 4, 4, 2, 0xFFFFFFFFu);
    PixelSet disc;
    for (std::int32_t dy = -2; dy <= 2; ++dy) {
        // Rows at dy = ±2 span dx -1..1 and the other rows span -2..2, so the disc has 3 + 5 + 5 +
        // 5 + 3 = 21 pixels.
        const std::int32_t half = dy == -2 || dy == 2 ? 1 : 2;
        for (std::int32_t dx = -half; dx <= half; ++dx) disc.emplace_back(4 + dx, 4 + dy);
    }
    EXPECT_EQ(takeDrawn(*image), disc);
}

TEST(Shapes, ZeroRadiusOrAlphaDrawsNothing) {
    auto image = blankImage(kImageTypeBARGB, 5, 5);
    for (std::int32_t r : {0, -3}) {
        drawCircle(*image, 2, 2, r, 0xFFFFFFFFu);
        fillCircle(*image, 2, 2, r, 0xFFFFFFFFu);
    }
    drawCircle(*image, 2, 2, 2, 0x00FFFFFFu);
    fillCircle(*image, 2, 2, 2, 0x00FFFFFFu);
    // One takeDrawn covers all six calls above it, radii 0 and -3 and the zero-alpha colour, so
    // none of them may leave a pixel.
    EXPECT_EQ(takeDrawn(*image), PixelSet{});
}

// For every radius the disc spans, row by row, exactly from the outline's
// leftmost to its rightmost point; each outline point and each disc pixel is
// blended once, so a translucent colour gives one value throughout.
TEST(Shapes, DiscFillsTheOutlineRowByRowBlendingOnce) {
    auto image = blankImage(kImageTypeBRGB, 101, 101);
    for (std::int32_t r = 1; r <= 50; ++r) {
        drawCircle(*image, 50, 50, r, 0x80FFFFFFu);
        std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> rows;
        std::set<std::vector<std::uint8_t>> values;
        // The pixels found give each row's extent; try_emplace seeds both ends with the first x
        // seen in that row, and min and max then widen it.
        for (const auto& [x, y] : takeDrawn(*image, 0, 0, 101, 101)) {
            auto [it, inserted] = rows.try_emplace(y, x, x);
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
        // The outline is redrawn on the cleared image, because reading the extents above has
        // erased it; a pixel blended twice would add a second byte value to the set.
        drawCircle(*image, 50, 50, r, 0x80FFFFFFu);
        for (std::int32_t y = 0; y < 101; ++y)
            for (std::int32_t x = 0; x < 101; ++x)
                if (!isZero(*image, x, y)) values.insert(bytesAt(*image, x, y));
        EXPECT_EQ(values.size(), 1u) << "outline of radius " << r;
        takeDrawn(*image);

        PixelSet expected;
        for (const auto& [y, span] : rows)
            for (std::int32_t x = span.first; x <= span.second; ++x) expected.emplace_back(x, y);
        // The outline has to touch each row from 50 - r to 50 + r; otherwise the expected disc
        // would miss rows.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(2 * r + 1));
        fillCircle(*image, 50, 50, r, 0x80FFFFFFu);
        values.clear();
        for (const auto& [x, y] : expected) values.insert(bytesAt(*image, x, y));
        // One blend of the 0x80 white over zero gives 127 in each byte, and a pixel filled twice
        // would come out brighter.
        EXPECT_EQ(values, (std::set<std::vector<std::uint8_t>>{{127, 127, 127}})) << "disc of radius " << r;
        EXPECT_EQ(takeDrawn(*image), expected) << "disc of radius " << r;
    }
}

// Points past the int32 range are cut, not wrapped: the same circles drawn
// without an offset give the same pixels.
TEST(Shapes, CirclesReachingPastTheIntegerRangeAreCut) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    auto shifted = blankImage(kImageTypeBRGB, 6, 6);
    auto plain = blankImage(kImageTypeBRGB, 6, 6);
    // With this offset the centre kMax - 1 lands on raw column 2, the same as the plain circle.
    // Its right edge, kMax + 2 in drawing space, must not wrap to a negative x.
    shifted->setOffset(-(kMax - 3), 0);                 // drawing kMax - 3 is raw column 0
    drawCircle(*shifted, kMax - 1, 2, 3, 0xFFFFFFFFu);  // points at kMax + 2 lie past int32
    drawCircle(*plain, 2, 2, 3, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*shifted), takeDrawn(*plain));
    // The fill centre kMax is raw column 3, like the plain fill at 3. The points of both discs at
    // raw column 6 fall outside the 6-wide image.
    fillCircle(*shifted, kMax, 2, 3, 0xFFFFFFFFu);
    fillCircle(*plain, 3, 2, 3, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*shifted), takeDrawn(*plain));
}

TEST(Shapes, RectangleOutline) {
    auto image = blankImage(kImageTypeBRGB, 8, 6);
    PixelSet outline;
    for (std::int32_t y = 1; y <= 4; ++y)
        for (std::int32_t x = 2; x <= 6; ++x)
            if (y == 1 || y == 4 || x == 2 || x == 6) outline.emplace_back(x, y);
    drawRect(*image, 2, 1, 5, 4, 0xFFFFFFFFu);
    EXPECT_EQ(takeDrawn(*image), outline);
    // Negative sizes count back from the corner: 7 - 5 = 2 and 5 - 4 = 1, which gives the same
    // columns and rows as the call above.
    drawRect(*image, 7, 5, -5, -4, 0xFFFFFFFFu);  // flipped: columns 2..6, rows 1..4
    EXPECT_EQ(takeDrawn(*image), outline);
    // A zero width with an opaque colour and a full size with zero alpha must both leave the image
    // blank.
    drawRect(*image, 2, 1, 0, 4, 0xFFFFFFFFu);
    drawRect(*image, 2, 1, 5, 4, 0x00FFFFFFu);
    EXPECT_EQ(takeDrawn(*image), PixelSet{});

    // A translucent outline blends every pixel once, corners included.
    drawRect(*image, 2, 1, 5, 4, 0x80FFFFFFu);
    for (const auto& [x, y] : outline) EXPECT_EQ(bytesAt(*image, x, y), (std::vector<std::uint8_t>{127, 127, 127}));
    takeDrawn(*image);

    // Clip rows without the top row: the columns still start below it.
    image->setClipRect(Rect{0, 2, 8, 4});
    drawRect(*image, 2, 1, 5, 4, 0xFFFFFFFFu);
    PixelSet cut;
    // Only rows 2 to 4 stay: the clipped top row goes, while the sides and the bottom row remain.
    for (const auto& p : outline)
        if (p.second >= 2) cut.push_back(p);
    EXPECT_EQ(takeDrawn(*image), cut);
}

}  // namespace
}  // namespace lumo::image
