/*
 * Checks the quarter-circle coverage table and the rounded-rectangle fill and border built on it.
 * The table is checked entry by entry for small radii, through its coverageAt lookup, and for its
 * row ranges at large radii. Filled shapes are compared with expected alpha maps, with the radius
 * limit, and with plain fills for degenerate input. Borders take twelve colours, one per straight
 * side and one per half of each corner, and are compared with ring coverage computed from two
 * tables.
 */
#include <gtest/gtest.h>

#include <array>

#include "image/shapes/QuarterCircleCoverage.h"
#include "image/shapes/RoundRect.h"
#include "tests/image/draw/DrawTestImages.h"
#include "tests/image/shapes/ShapeTestImages.h"

namespace lumo::image {
namespace {

using namespace shape_test;
using Entry = QuarterCircleCoverage::Entry;

// Each radius's chord areas evaluated in single precision, step by step.
TEST(QuarterCircleCoverage, MatchesTheChordTable) {
    // Entries give column, row and covered fraction, walking from column n - 1 in row 0 to column
    // 0 in row n - 1; each list shown is symmetric about the diagonal.
    EXPECT_TRUE(QuarterCircleCoverage(0).entries().empty());
    EXPECT_EQ(QuarterCircleCoverage(1).entries(), (std::vector<Entry>{{0, 0, 0.5f}}));
    EXPECT_EQ(
        QuarterCircleCoverage(2).entries(),
        (std::vector<Entry>{{1, 0, 0.8660253882408142f}, {1, 1, 0.2679491639137268f}, {0, 1, 0.8660253882408142f}}));
    EXPECT_EQ(QuarterCircleCoverage(3).entries(), (std::vector<Entry>{{2, 0, 0.9142135381698608f},
                                                                      {2, 1, 0.5322475433349609f},
                                                                      {2, 2, 0.02786405198276043f},
                                                                      {1, 2, 0.5322475433349609f},
                                                                      {0, 2, 0.9142135381698608f}}));
    EXPECT_EQ(QuarterCircleCoverage(5).entries(), (std::vector<Entry>{{4, 0, 0.9494898319244385f},
                                                                      {4, 1, 0.7407777309417725f},
                                                                      {4, 2, 0.291287899017334f},
                                                                      {3, 3, 0.5f},
                                                                      {2, 4, 0.291287899017334f},
                                                                      {1, 4, 0.7407777309417725f},
                                                                      {0, 4, 0.9494898319244385f}}));
    // For radius 5, row 1's only partial pixel is column 4 and row 3's is column 3, which explains
    // the 1 and 0 results below.
    const QuarterCircleCoverage five(5);
    EXPECT_EQ(five.coverageAt(3, 1), 1.0f);  // left of the row's partial pixels
    EXPECT_EQ(five.coverageAt(4, 3), 0.0f);  // right of them
    EXPECT_EQ(five.coverageAt(3, 3), 0.5f);
    EXPECT_EQ(five.coverageAt(0, 5), 0.0f);
}

// Large radii stay inside their table even where single precision rounds
// sqrt(n^2 - 1) up to n.
TEST(QuarterCircleCoverage, LargeRadiiKeepEveryRowAndColumnInRange) {
    for (std::int32_t n : {4095, 4096, 4097, 5000, 20000}) {
        const QuarterCircleCoverage table(n);
        // There is one row per unit of radius, each with a non-empty partial range lo .. hi inside
        // 0 .. n.
        ASSERT_EQ(table.rows().size(), static_cast<std::size_t>(n));
        for (const auto& row : table.rows()) {
            ASSERT_LE(0, row.lo);
            ASSERT_LT(row.lo, row.hi);
            ASSERT_LE(row.hi, n);
        }
    }
}

// Collects byte 3 of each 32-bit pixel, the alpha, row by row.
std::vector<std::uint8_t> alphaMap(const ImageBitmap& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) out.push_back(image.getPixelAddress(x, y)[3]);
    return out;
}

// On a transparent 32-bit target each plotted pixel keeps trunc(coverage * 255)
// as its alpha, each filled pixel 255.
TEST(RoundRect, FilledCornersFollowTheCoverageTable) {
    auto image = blankImage(kImageTypeBARGB, 10, 8);
    image->setOffset(-1, -1);
    fillRoundRectSmooth(*image, 2, 2, 8, 6, 2, 0xFFFFFFFFu);  // raw (1, 1, 8, 6)
    // Radius 2 corners: 0.2679 * 255 truncates to 68 at the corner pixel and 0.8660 * 255 to 220
    // beside it; the outer row and column stay 0.
    const std::vector<std::uint8_t> expected = {
        0, 0,   0,   0,   0,   0,   0,   0,   0,   0,  //
        0, 68,  220, 255, 255, 255, 255, 220, 68,  0,  //
        0, 220, 255, 255, 255, 255, 255, 255, 220, 0,  //
        0, 255, 255, 255, 255, 255, 255, 255, 255, 0,  //
        0, 255, 255, 255, 255, 255, 255, 255, 255, 0,  //
        0, 220, 255, 255, 255, 255, 255, 255, 220, 0,  //
        0, 68,  220, 255, 255, 255, 255, 220, 68,  0,  //
        0, 0,   0,   0,   0,   0,   0,   0,   0,   0,
    };
    EXPECT_EQ(alphaMap(*image), expected);
}

TEST(RoundRect, RadiusIsLimitedToHalfTheShorterSide) {
    auto limited = blankImage(kImageTypeBARGB, 24, 14);
    auto five = blankImage(kImageTypeBARGB, 24, 14);
    auto four = blankImage(kImageTypeBARGB, 24, 14);
    // Radius 100 on a 20 x 10 rectangle must equal radius 5, half the height, and must differ from
    // radius 4, so the limit is neither lower than half nor absent.
    fillRoundRectSmooth(*limited, 2, 2, 20, 10, 100, 0xC0336699u);
    fillRoundRectSmooth(*five, 2, 2, 20, 10, 5, 0xC0336699u);
    fillRoundRectSmooth(*four, 2, 2, 20, 10, 4, 0xC0336699u);
    EXPECT_EQ(draw_test::pixelsOf(*limited), draw_test::pixelsOf(*five));
    EXPECT_NE(draw_test::pixelsOf(*limited), draw_test::pixelsOf(*four));
}

// Thin rectangles and a radius of 0 or less are plain fills, negative sizes included.
TEST(RoundRect, DegenerateRectanglesAreFills) {
    struct Case {
        std::int32_t x, y, w, h, radius;
    };
    // Width 1, height 1, radius 0, radius -2, and negative width and height, each compared with
    // fillRect given the same arguments.
    for (const Case& c : {Case{3, 2, 1, 6, 4}, Case{3, 2, 6, 1, 4}, Case{3, 2, 6, 5, 0}, Case{3, 2, 6, 5, -2},
                          Case{20, 7, -10, -4, 3}}) {
        auto rounded = draw_test::makeImage(kImageTypeBRGB, 24, 10, 5);
        auto plain = draw_test::makeImage(kImageTypeBRGB, 24, 10, 5);
        fillRoundRectSmooth(static_cast<ImageBitmap&>(*rounded), c.x, c.y, c.w, c.h, c.radius, 0x80102030u);
        static_cast<ImageBitmap&>(*plain).fillRect(c.x, c.y, c.w, c.h, 0x80102030u);
        EXPECT_EQ(draw_test::pixelsOf(*rounded), draw_test::pixelsOf(*plain)) << c.x << " " << c.w << " " << c.h;
    }
}

std::array<ColorARGB, 12> sideColors() {
    std::array<ColorARGB, 12> colors{};
    // Each colour is opaque with blue 7, red k + 1 and green (k + 1) * 20, so all twelve differ
    // and a wrong index shows.
    for (std::uint32_t k = 0; k < 12; ++k) colors[k] = 0xFF000000u | (k + 1) << 16 | (k + 1) * 20 << 8 | 7u;
    return colors;
}

// A 10 x 10 border of radius 3 and width 1: every corner pixel lies on an
// arc. Values per corner pixel (column c, row j outward from the arc's
// centre): outer coverage of radius 3 minus inner coverage of radius 2.
TEST(RoundRect, BorderCornersTakeTheRingCoverageAndTheirHalfColours) {
    auto image = blankImage(kImageTypeBARGB, 10, 10);
    const auto colors = sideColors();
    drawRoundRectBorder(*image, 0, 0, 10, 10, 3, 1, colors.data());
    // alpha[j][c]; 0 marks a pixel inside the inner arc, left untouched.
    const std::uint8_t alpha[3][3] = {{0, 34, 233}, {34, 186, 135}, {233, 135, 7}};
    struct CornerMap {
        bool right, bottom;
        std::size_t horizontal, vertical;
    };
    // The two half-colour indices per corner, horizontal then vertical: top right 1 and 2, bottom
    // right 5 and 4, bottom left 7 and 8, top left 11 and 10.
    const CornerMap corners[] = {{true, false, 1, 2}, {true, true, 5, 4}, {false, true, 7, 8}, {false, false, 11, 10}};
    std::vector<std::uint32_t> expected(100, 0);
    const auto put = [&](std::int32_t x, std::int32_t y, ColorARGB color, std::uint32_t a) {
        expected[static_cast<std::size_t>(y * 10 + x)] = (color & 0xFFFFFFu) | a << 24;
    };
    for (const CornerMap& m : corners) {
        for (std::int32_t j = 0; j < 3; ++j) {
            for (std::int32_t c = 0; c < 3; ++c) {
                if (alpha[j][c] == 0) continue;
                // Corner squares are 3 x 3: right corners use columns 7 to 9 and left corners
                // columns 2 down to 0, and rows work the same way.
                const std::int32_t x = m.right ? 7 + c : 2 - c, y = m.bottom ? 7 + j : 2 - j;
                // A pixel with c < j is nearer the horizontal side and takes its colour; pixels on
                // the diagonal, where c == j, take the vertical side's colour.
                put(x, y, colors[c < j ? m.horizontal : m.vertical], alpha[j][c]);
            }
        }
    }
    // The straight sides, columns or rows 3 to 6, take colours 0, 3, 6 and 9 at full alpha.
    for (std::int32_t i = 3; i < 7; ++i) {
        put(i, 0, colors[0], 255);
        put(9, i, colors[3], 255);
        put(i, 9, colors[6], 255);
        put(0, i, colors[9], 255);
    }
    std::vector<std::uint32_t> drawn(100);
    for (std::int32_t y = 0; y < 10; ++y)
        std::memcpy(&drawn[static_cast<std::size_t>(y * 10)], image->getPixelAddress(0, y), 40);
    EXPECT_EQ(drawn, expected);
}

// Wider rings have wholly covered runs, filled and split where the halves meet.
TEST(RoundRect, WideBorderRingsSplitTheirRunsAtTheDiagonal) {
    constexpr std::int32_t kSize = 40, R = 14, b = 5;
    auto image = blankImage(kImageTypeBARGB, kSize, kSize);
    const auto colors = sideColors();
    drawRoundRectBorder(*image, 0, 0, kSize, kSize, R, b, colors.data());
    const QuarterCircleCoverage outer(R), inner(R - b);
    std::int32_t full = 0;
    for (std::int32_t j = 0; j < R; ++j) {
        for (std::int32_t c = 0; c < R; ++c) {
            const float k = outer.coverageAt(c, j) - inner.coverageAt(c, j);
            // A pixel is in a wholly covered run when it lies fully inside the outer arc and clear
            // of the inner one, sits either past the inner partial range or in rows 9 to 13 below
            // the inner arc, and lies before the outer partial range.
            const bool whole = outer.coverageAt(c, j) == 1.0f && inner.coverageAt(c, j) == 0.0f &&
                               (j >= R - b || c >= inner.rows()[static_cast<std::size_t>(j)].hi) &&
                               c < outer.rows()[static_cast<std::size_t>(j)].lo;
            full += whole;
            // Other pixels keep the truncated ring coverage, clamped to 0 .. 255.
            const std::uint32_t a = whole ? 255u : static_cast<std::uint32_t>(std::clamp(k * 255.0f, 0.0f, 255.0f));
            // Pixels inside the inner arc, in rows above 9 and left of the inner partial range,
            // are never written.
            const bool untouched = j < R - b && c < inner.rows()[static_cast<std::size_t>(j)].lo;
            // Bottom-left corner: x = R - c - 1, y = kSize - R + j; halves 7 (bottom) and 8 (left).
            const std::uint8_t* p = image->getPixelAddress(R - c - 1, kSize - R + j);
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            // Pixels at or past the outer partial range lie outside the shape and stay 0.
            const std::uint32_t want = untouched || (c >= outer.rows()[static_cast<std::size_t>(j)].hi)
                                           ? 0u
                                           : ((colors[c < j ? 7 : 8] & 0xFFFFFFu) | a << 24);
            ASSERT_EQ(v, want) << "column " << c << " row " << j;
        }
    }
    // Requiring more than 20 whole pixels makes the check cover wholly covered runs, not only
    // partial pixels.
    EXPECT_GT(full, 20);
}

TEST(RoundRect, BorderOfWidthZeroOrThinRectanglesDrawsNothing) {
    const auto colors = sideColors();
    struct Case {
        std::int32_t w, h, radius, border;
    };
    // Border 0 or -1, width or height 1, radius 0, and negative width all draw nothing, unlike the
    // fill, which treats radius 0 as a plain rectangle.
    for (const Case& c : {Case{10, 10, 3, 0}, Case{10, 10, 3, -1}, Case{1, 10, 3, 1}, Case{10, 1, 3, 1},
                          Case{10, 10, 0, 2}, Case{-10, 10, 3, 1}}) {
        auto image = blankImage(kImageTypeBARGB, 12, 12);
        drawRoundRectBorder(*image, 1, 1, c.w, c.h, c.radius, c.border, colors.data());
        EXPECT_EQ(takeDrawn(*image), PixelSet{}) << c.w << " " << c.h << " " << c.radius << " " << c.border;
    }
}

// A border as wide as the radius covers each corner exactly as the filled
// shape does: the ring's inner arc has radius 0.
TEST(RoundRect, FullWidthBorderMatchesTheFilledCorners) {
    auto border = blankImage(kImageTypeBARGB, 16, 16);
    auto filled = blankImage(kImageTypeBARGB, 16, 16);
    std::array<ColorARGB, 12> same;
    // One colour fills all twelve slots, so the split between halves cannot show.
    same.fill(0xFF4080C0u);
    drawRoundRectBorder(*border, 2, 2, 12, 12, 6, 9, same.data());  // border limited to 6
    fillRoundRectSmooth(*filled, 2, 2, 12, 12, 6, 0xFF4080C0u);
    EXPECT_EQ(draw_test::pixelsOf(*border), draw_test::pixelsOf(*filled));
}

}  // namespace
}  // namespace lumo::image
