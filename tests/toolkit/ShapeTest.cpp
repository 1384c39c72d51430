/*
 * Toolkit shapes are drawn onto black 24-bit canvases and the pixels are compared with reference
 * drawings, probed points and golden images. Sizes, insets and hit tests are checked directly.
 * Image shapes take their pictures from a fake loader that an InstalledLoader installs for the
 * scope of the test; they load on attach and let go on the last detach. CompositeShape is checked
 * to combine the limits and hits of its two parts.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "image/shapes/PixelAccess.h"
#include "image/shapes/RoundRect.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "toolkit/shapes/CheckedRectShape.h"
#include "toolkit/shapes/CompositeShape.h"
#include "toolkit/shapes/DoubleCircleShape.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/shapes/RoundRectShape.h"
#include "toolkit/shapes/SingleImageShape.h"
#include "toolkit/shapes/TiledImageShape.h"
#include "toolkit/shapes/TriangleInFilledRectShape.h"

namespace lumo::zaf {
namespace {

using image::ColorARGB;
using image::getPixelRGB;
using velmarin::test::blackCanvas;
using velmarin::test::expectGoldenCanvas;
using velmarin::test::InstalledLoader;
using velmarin::test::markedImage;
using velmarin::test::rgbOf;

// The arguments go in the order left, top, right, bottom, body, the same order as SideColors.
SideColors sides(ColorARGB left, ColorARGB top, ColorARGB right, ColorARGB bottom, ColorARGB body) {
    return SideColors{left, top, right, bottom, body};
}

// Only the top byte changes, and the opacity is clamped to 0..255. For example, 0x80 at 128 gives
// 0x40, 300 acts as 255 and -5 as 0.
TEST(ShapeColorTest, OpacityScalesTheAlphaOnly) {
    struct Case {
        ColorARGB color;
        std::int32_t opacity;
        ColorARGB expected;
    };
    const Case cases[] = {
        {0xFF123456u, 255, 0xFF123456u}, {0xFF123456u, 128, 0x80123456u}, {0x80123456u, 128, 0x40123456u},
        {0xFF123456u, 0, 0x00123456u},   {0xFF123456u, 300, 0xFF123456u}, {0xFF123456u, -5, 0x00123456u},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleAlpha(c.color, c.opacity), c.expected) << c.opacity;
}

// ---- Filled rectangles ----

TEST(FilledRectShapeTest, WideBordersStopAtTheCentreAndNothingIsDrawnTwice) {
    // Translucent colours: a pixel blended twice would differ from the reference.
    const SideColors c = sides(0x80FF0000u, 0x8000FF00u, 0x800000FFu, 0x80FFFF00u, 0x80FFFFFFu);
    // Borders of 20 on a 30 x 30 rectangle meet in the middle. The reference shows the top and
    // bottom bands taking 15 rows each, with no left, right or body pixels.
    FilledRectShape shape(c, Insets{}, Insets{20, 20, 20, 20});
    auto canvas = blackCanvas(34, 34);
    shape.draw(*canvas, Rect{2, 2, 30, 30}, 255);

    auto reference = blackCanvas(34, 34);
    reference->fillRect(2, 2, 30, 15, c.top);
    reference->fillRect(2, 17, 30, 15, c.bottom);
    EXPECT_EQ(rgbOf(*canvas), rgbOf(*reference));
    expectGoldenCanvas("shape_filled_rect_border20.png", *canvas);
}

TEST(FilledRectShapeTest, BandsSurroundTheBody) {
    const SideColors c = sides(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF808080u);
    // The Insets here run left 3, top 2, right 4, bottom 5. The top and bottom bands span the full
    // width, the sides fill between them and the body is 13 x 5.
    FilledRectShape shape(c, Insets{}, Insets{3, 2, 4, 5});
    auto canvas = blackCanvas(20, 12);
    shape.draw(*canvas, Rect{0, 0, 20, 12}, 255);
    auto reference = blackCanvas(20, 12);
    reference->fillRect(0, 0, 20, 2, c.top);      // full width
    reference->fillRect(0, 7, 20, 5, c.bottom);   // full width
    reference->fillRect(0, 2, 3, 5, c.left);      // between the bands
    reference->fillRect(16, 2, 4, 5, c.right);
    reference->fillRect(3, 2, 13, 5, c.body);
    EXPECT_EQ(rgbOf(*canvas), rgbOf(*reference));

    // Opacity scales every colour; nothing at all for an empty rectangle.
    auto faded = blackCanvas(20, 12);
    shape.draw(*faded, Rect{0, 0, 20, 12}, 0);
    // The first call draws nothing at opacity 0, and the second has a zero width; the canvas stays
    // black after both.
    shape.draw(*faded, Rect{0, 0, 0, 12}, 255);
    EXPECT_EQ(rgbOf(*faded), rgbOf(*blackCanvas(20, 12)));
    // Green 255 at alpha 128 over black gives 255 * 128 >> 8 = 127 (0x7F).
    shape.draw(*faded, Rect{0, 0, 20, 12}, 128);
    EXPECT_EQ(getPixelRGB(*faded, 0, 0), 0x007F00u);  // 255 * 128 >> 8
    EXPECT_EQ(shape.getInsets(), (Insets{}));
    EXPECT_EQ(shape.getMinWidth(), 2);
    EXPECT_EQ(shape.getMaxHeight(), kUnbounded);
    EXPECT_TRUE(shape.hitTest(19, 11, Rect{0, 0, 20, 12}));
    // The right and bottom edges are exclusive: x = 20 is outside a rectangle 20 wide.
    EXPECT_FALSE(shape.hitTest(20, 11, Rect{0, 0, 20, 12}));
}

// ---- Round rectangles ----

TEST(RoundRectShapeTest, NoBorderDrawsTheBodyWithTheWholeRadius) {
    // With no border, only the body colour shows, as one smooth round rectangle of radius 6 over
    // the whole area.
    RoundRectShape shape(sides(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF3080C0u), Insets{}, 0, 6);
    auto canvas = blackCanvas(24, 20);
    shape.draw(*canvas, Rect{1, 1, 22, 18}, 255);
    auto reference = blackCanvas(24, 20);
    image::fillRoundRectSmooth(*reference, 1, 1, 22, 18, 6, 0xFF3080C0u);
    EXPECT_EQ(rgbOf(*canvas), rgbOf(*reference));
    expectGoldenCanvas("shape_round_rect_border0.png", *canvas);
}

TEST(RoundRectShapeTest, TheRingTakesTheSideColours) {
    const SideColors c = sides(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF404040u);
    RoundRectShape shape(c, Insets{2, 2, 2, 2}, 2, 6);
    auto canvas = blackCanvas(30, 24);
    shape.draw(*canvas, Rect{1, 1, 28, 22}, 255);
    // Each probe is at the middle of one side of the rectangle (1, 1, 28, 22): top y 1, left x 1,
    // right x 28, bottom y 22.
    EXPECT_EQ(getPixelRGB(*canvas, 15, 1), 0x00FF00u);   // top side
    EXPECT_EQ(getPixelRGB(*canvas, 1, 12), 0xFF0000u);   // left side
    EXPECT_EQ(getPixelRGB(*canvas, 28, 12), 0x0000FFu);  // right side
    EXPECT_EQ(getPixelRGB(*canvas, 15, 22), 0xFFFF00u);  // bottom side
    EXPECT_EQ(getPixelRGB(*canvas, 15, 12), 0x404040u);  // body
    expectGoldenCanvas("shape_round_rect_ring.png", *canvas);

    // A border thicker than half the rectangle leaves no body to draw.
    RoundRectShape thick(c, Insets{}, 9, 9);
    auto small = blackCanvas(20, 20);
    thick.draw(*small, Rect{5, 5, 10, 10}, 255);
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 20; ++x)
            if (!Rect{5, 5, 10, 10}.containsPoint(x, y)) {
                ASSERT_EQ(getPixelRGB(*small, x, y), 0u) << x << "," << y;
            }
}

// ---- Triangles ----

// The first and last column of each painted row, -1 for a row without paint.
std::vector<std::array<std::int32_t, 2>> rowSpans(const image::ImageBitmap& canvas) {
    // Any pixel that is not black counts as painted, so a row keeps {-1, -1} if it only has black
    // pixels.
    std::vector<std::array<std::int32_t, 2>> spans;
    for (std::int32_t y = 0; y < canvas.getHeight(); ++y) {
        std::array<std::int32_t, 2> span{-1, -1};
        for (std::int32_t x = 0; x < canvas.getWidth(); ++x) {
            if (getPixelRGB(canvas, x, y) == 0) continue;
            if (span[0] < 0) span[0] = x;
            span[1] = x;
        }
        spans.push_back(span);
    }
    return spans;
}

TEST(TriangleShapeTest, RowsFollowTheDirection) {
    struct Case {
        std::int32_t direction;
        std::vector<std::array<std::int32_t, 2>> spans;  // rows 0 to 13
    };
    // Direction 1 points the apex right and 0 points it up. The canvas stays all black for 7.
    const Case cases[] = {
        // Apex right: rows grow by 2 to the middle, then shrink; the widest reaches x = 11.
        {1, {{-1, -1}, {1, 1}, {1, 3}, {1, 5}, {1, 7}, {1, 9}, {1, 11}, {1, 11}, {1, 9}, {1, 7}, {1, 5}, {1, 3},
             {1, 1}, {-1, -1}}},
        // Apex up: widening by one pixel on a side every other row.
        {0, {{-1, -1}, {-1, -1}, {6, 7}, {6, 7}, {5, 8}, {5, 8}, {4, 9}, {4, 9}, {3, 10}, {3, 10}, {2, 11},
             {2, 11}, {1, 12}, {-1, -1}}},
        {7, std::vector<std::array<std::int32_t, 2>>(14, {-1, -1})},
    };
    for (const Case& c : cases) {
        TriangleInFilledRectShape::Triangle t;
        t.color = 0xFFFFFFFFu;
        t.direction = c.direction;
        // Transparent bands: only the triangle shows.
        TriangleInFilledRectShape shape(sides(0, 0, 0, 0, 0), Insets{}, Insets{1, 1, 1, 1}, t);
        auto canvas = blackCanvas(14, 14);
        shape.draw(*canvas, Rect{0, 0, 14, 14}, 255);
        EXPECT_EQ(rowSpans(*canvas), c.spans) << "direction " << c.direction;
        if (c.direction == 1) expectGoldenCanvas("shape_triangle_dir1.png", *canvas);
    }
}

TEST(TriangleShapeTest, SizesCountTheBoxMarginAndBorder) {
    TriangleInFilledRectShape::Triangle t;
    t.width = 12;
    t.height = 7;
    t.margin = 3;
    // The outer insets are returned as given.
    TriangleInFilledRectShape shape(SideColors{}, Insets{1, 2, 3, 4}, Insets{}, t);
    EXPECT_EQ(shape.getMinWidth(), 20);
    EXPECT_EQ(shape.getMinHeight(), 15);
    EXPECT_EQ(shape.getInsets(), (Insets{1, 2, 3, 4}));
}

// ---- Checked rectangles and double circles ----

TEST(CheckedRectShapeTest, BoxSidesAndCheckMark) {
    const SideColors c = sides(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF202020u);
    // The test expects a minimum of 20 in each direction from a box side of 14.
    CheckedRectShape shape(c, 0xFFFFFFFFu, 14, 3, Insets{});
    EXPECT_EQ(shape.getMinWidth(), 20);
    EXPECT_EQ(shape.getMinHeight(), 20);
    auto canvas = blackCanvas(24, 20);
    // Opacity fades only the body; the sides and the check stay.
    shape.draw(*canvas, Rect{1, 1, 22, 18}, 128);
    // Box at (4, 3), side 14.
    EXPECT_EQ(getPixelRGB(*canvas, 4, 10), 0xFF0000u);
    EXPECT_EQ(getPixelRGB(*canvas, 10, 3), 0x00FF00u);
    EXPECT_EQ(getPixelRGB(*canvas, 17, 10), 0x0000FFu);
    EXPECT_EQ(getPixelRGB(*canvas, 10, 16), 0xFFFF00u);
    // Opacity 128 halves the body: 0x20 * 128 >> 8 = 0x10 per channel. The side colours are
    // unchanged.
    EXPECT_EQ(getPixelRGB(*canvas, 12, 5), 0x101010u);
    // The check's corner P2 = (4 + 5, 3 + 11) and the passes above it (t(2) = 2).
    EXPECT_EQ(getPixelRGB(*canvas, 9, 14), 0xFFFFFFu);
    EXPECT_EQ(getPixelRGB(*canvas, 9, 13), 0xFFFFFFu);
    EXPECT_EQ(getPixelRGB(*canvas, 9, 15), 0x101010u);
    expectGoldenCanvas("shape_checked_rect.png", *canvas);
}

TEST(DoubleCircleShapeTest, CirclesSitAtTheLeftAndIgnoreOpacity) {
    DoubleCircleShape::Colors colors{0xFFFFFFFFu, 0xFF404040u, 0xFFFF0000u, 0xFF00FF00u};
    // The test expects a minimum width of 25 from these settings.
    DoubleCircleShape shape(colors, 8, 4, 4, Insets{});
    EXPECT_EQ(shape.getMinWidth(), 25);
    auto canvas = blackCanvas(30, 20);
    // The draw uses opacity 0, and the colours still appear at full strength.
    shape.draw(*canvas, Rect{0, 0, 30, 20}, 0);
    // Centre (12, 10).
    EXPECT_EQ(getPixelRGB(*canvas, 12, 10), 0x00FF00u);
    EXPECT_EQ(getPixelRGB(*canvas, 16, 10), 0xFF0000u);
    EXPECT_EQ(getPixelRGB(*canvas, 14, 10), 0x00FF00u);
    EXPECT_EQ(getPixelRGB(*canvas, 20, 10), 0xFFFFFFu);
    EXPECT_EQ(getPixelRGB(*canvas, 18, 10), 0x404040u);
    EXPECT_EQ(getPixelRGB(*canvas, 22, 10), 0u);
    expectGoldenCanvas("shape_double_circle.png", *canvas);
}

// ---- Image shapes ----

TEST(SingleImageShapeTest, TheImageLivesFromFirstAttachToLastDetach) {
    InstalledLoader installed;
    auto image = markedImage(6, 4, 0xFF00FF00u);
    installed.loader->images[7] = image;
    SingleImageShape shape(7, Insets{}, 0, 0, 0);
    auto canvas = blackCanvas(10, 10);
    // Before attach, the shape has no image, so it draws nothing and its minimum width is 0.
    shape.draw(*canvas, Rect{0, 0, 10, 10}, 255);
    EXPECT_EQ(shape.getMinWidth(), 0);
    EXPECT_EQ(rgbOf(*canvas), rgbOf(*blackCanvas(10, 10)));
    EXPECT_TRUE(shape.hitTest(9, 9, Rect{0, 0, 10, 10}));  // no image: the rectangle answers

    // Two attaches load the image only once, and the sizes then come from the 6 x 4 image.
    shape.attach();
    shape.attach();
    EXPECT_EQ(installed.loader->loads, 1);
    EXPECT_EQ(shape.getMinWidth(), 6);
    EXPECT_EQ(shape.getMaxHeight(), 4);
    // The shape keeps the image until its detaches match its attaches. A further detach has no
    // effect.
    shape.detach();
    EXPECT_EQ(shape.getMinWidth(), 6);
    shape.detach();
    shape.detach();  // unbalanced: ignored
    EXPECT_EQ(shape.getMinWidth(), 0);
    // The shape holds no reference after the last detach.
    EXPECT_EQ(image.use_count(), 2);  // the test and the loader
}

TEST(SingleImageShapeTest, AlignmentPlacesAndTheThresholdDecidesHits) {
    InstalledLoader installed;
    auto image = markedImage(6, 4, 0xFF00FF00u);
    // Column 5 is cleared to zero alpha, so it must miss while the rest of the image hits.
    for (std::int32_t y = 0; y < 4; ++y) image::setPixel(static_cast<image::ImageBitmap&>(*image), 5, y, 0);
    image->setOffset(-3, 0);  // raw (0, 0) lies 3 pixels right of the origin
    installed.loader->images[1] = image;
    // The alignments work out as in the trace below: (20 - 6) * 2 / 2 across and (12 - 4) / 2
    // down.
    SingleImageShape shape(1, Insets{1, 1, 1, 1}, 1, 2, 1);
    shape.attach();
    EXPECT_EQ(shape.getMinWidth(), 9);
    EXPECT_EQ(shape.getMinHeight(), 4);

    auto canvas = blackCanvas(20, 12);
    shape.draw(*canvas, Rect{0, 0, 20, 12}, 255);
    // Origin at (0 + (20 - 6) * 2 / 2, (12 - 4) / 2) = (14, 4); raw (0, 0) at (17, 4).
    EXPECT_EQ(getPixelRGB(*canvas, 17, 4), 0xFFFFFFu);
    EXPECT_EQ(getPixelRGB(*canvas, 18, 5), 0x00FF00u);

    // Hits are read at the point relative to the rectangle's corner, as
    // drawing coordinates of the image, whatever the alignment.
    const Rect rect{10, 10, 20, 12};
    struct Case {
        std::int32_t x, y;
        bool hit;
    };
    const Case cases[] = {
        {10 + 3, 10, true},   // raw (0, 0)
        {10 + 7, 13, true},   // raw (4, 3)
        {10 + 8, 10, false},  // raw (5, 0): transparent
        {10 + 9, 10, false},  // beyond the image
        {10 + 2, 10, false},  // before it
        {9, 10, false},       // outside the rectangle
    };
    for (const Case& c : cases) EXPECT_EQ(shape.hitTest(c.x, c.y, rect), c.hit) << c.x << "," << c.y;
    shape.detach();
}

// Nine pieces: 10 x 10 corners, top and bottom edges 4 x 10, left and right
// edges 10 x 6, centre 4 x 6.
std::array<std::int32_t, TiledImageShape::kPieceCount> ninePatch(velmarin::test::FakeImageLoader& loader) {
    // In the index order of kPieceCount, the first four pieces are corners, 4 is the top, 5 and 6
    // the left and right, 7 the bottom and 8 the centre. The ids are 100 to 108. Each piece has a
    // white pixel at (0, 0), so every copy drawn shows where it starts.
    const std::array<std::array<std::int32_t, 2>, TiledImageShape::kPieceCount> sizes = {
        {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {4, 10}, {10, 6}, {10, 6}, {4, 10}, {4, 6}}};
    const ColorARGB colors[] = {0xFFC00000u, 0xFF00C000u, 0xFF0000C0u, 0xFFC0C000u, 0xFF800000u,
                                0xFF008000u, 0xFF000080u, 0xFF808000u, 0xFF606060u};
    std::array<std::int32_t, TiledImageShape::kPieceCount> ids{};
    for (int i = 0; i < TiledImageShape::kPieceCount; ++i) {
        ids[i] = 100 + i;
        loader.images[ids[i]] = markedImage(sizes[i][0], sizes[i][1], colors[i]);
    }
    return ids;
}

TEST(TiledImageShapeTest, EdgesAndCentreStepByTheTopWidthAndLeftHeight) {
    InstalledLoader installed;
    TiledImageShape shape(ninePatch(*installed.loader), Insets{}, 0);
    shape.attach();
    // The minimum is two 10-pixel corners each way.
    EXPECT_EQ(shape.getMinWidth(), 20);
    EXPECT_EQ(shape.getMinHeight(), 20);
    EXPECT_EQ(shape.getMaxWidth(), kUnbounded);

    auto canvas = blackCanvas(34, 32);
    // The rectangle leaves a 10 x 8 inner band. The 4-wide top copies start at x 12, 16 and 20,
    // with the last one cut at 21, and the 6-tall left copies start at y 12 and 18.
    shape.draw(*canvas, Rect{2, 2, 30, 28}, 255);
    // Inner band: x 12..21, y 12..19 on the canvas.
    struct Probe {
        std::int32_t x, y;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {2, 2, 0xFFFFFF},   {3, 3, 0xC00000},   {22, 2, 0xFFFFFF},  {2, 20, 0xFFFFFF},  {22, 20, 0xFFFFFF},
        {12, 2, 0xFFFFFF},  {16, 2, 0xFFFFFF},  {20, 2, 0xFFFFFF},  {21, 3, 0x800000},  {12, 20, 0xFFFFFF},
        {20, 20, 0xFFFFFF}, {2, 12, 0xFFFFFF},  {2, 18, 0xFFFFFF},  {22, 18, 0xFFFFFF}, {3, 19, 0x008000},
        {12, 12, 0xFFFFFF}, {16, 18, 0xFFFFFF}, {20, 18, 0xFFFFFF}, {21, 19, 0x606060}, {23, 21, 0xC0C000},
        {33, 31, 0x000000}, {1, 1, 0x000000},
    };
    for (const Probe& p : probes) EXPECT_EQ(getPixelRGB(*canvas, p.x, p.y), p.rgb) << p.x << "," << p.y;
    expectGoldenCanvas("shape_nine_patch.png", *canvas);
    // The clip is restored.
    EXPECT_EQ(canvas->getClipRect(), (Rect{0, 0, 34, 32}));
    shape.detach();
    EXPECT_EQ(shape.getMinWidth(), 0);
}

TEST(TiledImageShapeTest, HitsReadTheCellUnderThePoint) {
    InstalledLoader installed;
    auto ids = ninePatch(*installed.loader);
    // A transparent pixel at (1, 1) of the centre.
    image::setPixel(static_cast<image::ImageBitmap&>(*installed.loader->images[ids[TiledImageShape::kC]]), 1, 1, 0);
    TiledImageShape shape(ids, Insets{}, 1);
    const Rect rect{0, 0, 30, 28};
    EXPECT_TRUE(shape.hitTest(5, 5, rect));  // not attached: the rectangle answers
    shape.attach();
    EXPECT_FALSE(shape.hitTest(10 + 1, 10 + 1, rect));
    // The centre starts at (10, 10) and repeats every 4 x 6, so (15, 17) is the same pixel again
    // as (11, 11).
    EXPECT_FALSE(shape.hitTest(10 + 4 + 1, 10 + 6 + 1, rect));  // the next repeat
    EXPECT_TRUE(shape.hitTest(10 + 2, 10 + 1, rect));
    // (29, 27) is on the bottom-right corner piece, while x = 30 lies outside the 30-wide
    // rectangle.
    EXPECT_TRUE(shape.hitTest(29, 27, rect));
    EXPECT_FALSE(shape.hitTest(30, 27, rect));
    shape.detach();
}

TEST(TiledImageShapeTest, AnEdgeWithoutSizeDrawsAndHitsNothing) {
    for (const int piece : {TiledImageShape::kT, TiledImageShape::kL}) {
        InstalledLoader installed;
        auto ids = ninePatch(*installed.loader);
        // A zero-width top or zero-height left edge is swapped in; the ASSERT makes sure the
        // loader serves a real image for it.
        installed.loader->images[ids[piece]] =
            piece == TiledImageShape::kT ? markedImage(0, 10, 0xFFFFFFFFu) : markedImage(10, 0, 0xFFFFFFFFu);
        ASSERT_NE(installed.loader->images[ids[piece]], nullptr);
        TiledImageShape shape(ids, Insets{}, 0);
        shape.attach();
        auto canvas = blackCanvas(34, 32);
        shape.draw(*canvas, Rect{2, 2, 30, 28}, 255);
        EXPECT_EQ(rgbOf(*canvas), rgbOf(*blackCanvas(34, 32)));
        EXPECT_FALSE(shape.hitTest(15, 15, Rect{2, 2, 30, 28}));
        EXPECT_FALSE(shape.hitTest(3, 3, Rect{2, 2, 30, 28}));
        shape.detach();
    }
}

TEST(TiledImageShapeTest, AHugeRectangleDrawsOnlyWhatTheClipShows) {
    InstalledLoader installed;
    TiledImageShape shape(ninePatch(*installed.loader), Insets{}, 0);
    shape.attach();
    auto canvas = blackCanvas(16, 16);
    // Its right and bottom edges, -1000000000 + 2000000000, still fit in 32 bits. Only the 16 x 16
    // canvas area is painted.
    shape.draw(*canvas, Rect{-1000000000, -1000000000, 2000000000, 2000000000}, 255);
    // Deep inside, the centre repeats: (x - il) mod 4, (y - it) mod 6 from il = it = -999999990.
    EXPECT_EQ(getPixelRGB(*canvas, 2, 0), 0xFFFFFFu);  // (2 + 999999990) % 4 == 0, 999999990 % 6 == 0
    EXPECT_EQ(getPixelRGB(*canvas, 3, 0), 0x606060u);
    shape.detach();
}

// ---- Composite ----

TEST(CompositeShapeTest, LimitsAreTheStricterOfBothAndEitherHits) {
    InstalledLoader installed;
    installed.loader->images[3] = markedImage(40, 5, 0xFF0000FFu);
    auto boxes = std::make_shared<CompositeShape>(
        Insets{1, 1, 1, 1}, std::make_shared<CheckedRectShape>(SideColors{}, 0, 20, 0, Insets{}),
        std::make_shared<CheckedRectShape>(SideColors{}, 0, 30, 0, Insets{9, 9, 9, 9}));
    // The minimum is the larger of the two parts' minimums, while the insets are the composite's
    // own and not its parts'.
    EXPECT_EQ(boxes->getMinWidth(), 30);
    EXPECT_EQ(boxes->getMinHeight(), 30);
    EXPECT_EQ(boxes->getInsets(), (Insets{1, 1, 1, 1}));

    auto image = std::make_shared<SingleImageShape>(3, Insets{}, 1, 0, 0);
    CompositeShape mixed(Insets{}, std::make_shared<FilledRectShape>(SideColors{}, Insets{}, Insets{}), image);
    mixed.attach();
    // Attaching the composite attaches its image part, which loads id 3 once.
    EXPECT_EQ(installed.loader->loads, 1);
    EXPECT_EQ(mixed.getMaxWidth(), 40);
    EXPECT_EQ(mixed.getMaxHeight(), 5);
    EXPECT_EQ(mixed.getMinWidth(), 40);
    // The point lies outside the 40 x 5 image, but the filled rectangle reports a hit for the
    // composite.
    EXPECT_TRUE(mixed.hitTest(1, 20, Rect{0, 0, 50, 50}));  // the rectangle, not the image
    mixed.detach();
    EXPECT_EQ(image->getMinWidth(), 0);
}

TEST(ImageLoaderTest, MinusOneAndNoLoaderGiveNothing) {
    // Before any loader is installed, loading gives null.
    EXPECT_EQ(loadImage(5), nullptr);
    InstalledLoader installed;
    installed.loader->images[-1] = markedImage(1, 1, 0xFFFFFFFFu);
    installed.loader->images[5] = markedImage(1, 1, 0xFFFFFFFFu);
    // Id -1 gives null without reaching the loader, even though the loader has an image under it,
    // so the load count stays 0.
    EXPECT_EQ(loadImage(-1), nullptr);
    EXPECT_EQ(installed.loader->loads, 0);
    EXPECT_NE(loadImage(5), nullptr);
    EXPECT_EQ(loadImage(6), nullptr);
}

}  // namespace
}  // namespace lumo::zaf
