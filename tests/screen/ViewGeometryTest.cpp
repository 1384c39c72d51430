#include <gtest/gtest.h>

#include "screen/screen2d/ViewGeometry.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using namespace lumo::screen2d;

namespace {

struct ViewCase {
    std::int32_t method;
    std::int32_t canvasWidth, canvasHeight, clientWidth, clientHeight;
    Rect view;
};

TEST(ViewRectTest, EachStretchMethodPlacesTheCanvas) {
    const ViewCase cases[] = {
        // Fit: the canvas keeps its shape inside the client area.
        {0, 800, 600, 1000, 600, {100, 0, 800, 600}},
        {0, 800, 600, 800, 1000, {0, 200, 800, 600}},
        {0, 800, 600, 1601, 1201, {0, 0, 1601, 1200}},
        {0, 800, 600, 999, 600, {99, 0, 800, 600}},  // (999 - 800) / 2 truncates
        {7, 800, 600, 1000, 600, {100, 0, 800, 600}},  // unknown methods fit
        {-1, 800, 600, 1000, 600, {100, 0, 800, 600}},
        // Fill: the canvas covers the client area and overflows it.
        {1, 800, 600, 1000, 600, {0, -75, 1000, 750}},
        {1, 800, 600, 800, 1000, {-266, 0, 1333, 1000}},
        {1, 800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        // Stretch: the whole client area.
        {2, 800, 600, 1000, 600, {0, 0, 1000, 600}},
        {2, 800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        // Centred without scaling, also when the client area is smaller.
        {3, 800, 600, 1000, 600, {100, 0, 800, 600}},
        {3, 800, 600, 640, 480, {-80, -60, 800, 600}},
        {3, 800, 600, 801, 601, {0, 0, 800, 600}},
        // Nothing to show: an empty client area or canvas, whatever the method.
        {0, 800, 600, 0, 0, {}},
        {1, 800, 600, 0, 0, {}},
        {2, 800, 600, 0, 0, {}},
        {3, 800, 600, 0, 0, {}},
        {0, 800, 600, 1000, 0, {}},
        {3, 800, 600, 0, 600, {}},
        {0, 0, 0, 1000, 600, {}},
        {1, 800, 0, 1000, 600, {}},
    };
    for (const ViewCase& c : cases)
        EXPECT_EQ(computeViewRect(c.method, c.canvasWidth, c.canvasHeight, c.clientWidth, c.clientHeight), c.view)
            << "method " << c.method << ", canvas " << c.canvasWidth << " x " << c.canvasHeight << ", client "
            << c.clientWidth << " x " << c.clientHeight;
}

TEST(ViewRectTest, HugeClientAreasDoNotOverflow) {
    EXPECT_EQ(computeViewRect(0, 16384, 16384, 2000000000, 2000000000), (Rect{0, 0, 2000000000, 2000000000}));
    EXPECT_EQ(computeViewRect(1, 16384, 1, 2000000000, 2), (Rect{0, -61034, 2000000000, 122070}));
}

TEST(ViewRectTest, AClearedFitFlagCentresTheCanvasInItsStateOnly) {
    FullscreenSettings s;
    s.fullscreenStretchMethod = 1;
    s.windowStretchMethod = 2;
    EXPECT_EQ(stretchMethodOf(s, true), 1);
    EXPECT_EQ(stretchMethodOf(s, false), 2);
    s.fitInFullscreen = false;
    EXPECT_EQ(stretchMethodOf(s, true), kStretchCentred);
    EXPECT_EQ(stretchMethodOf(s, false), 2);
    s.fitInWindow = false;
    EXPECT_EQ(stretchMethodOf(s, false), kStretchCentred);
}

TEST(DisplayModeRequestTest, OutOfRangeValuesAreDropped) {
    struct Case {
        std::int32_t width, height, bits, rate;
        DisplayModeRequest stored;
    };
    const Case cases[] = {
        {1024, 768, 32, 60, {false, 1024, 768, 32, 60}},
        {800, 600, 16, 30, {false, 800, 600, 16, 30}},         // the canvas size and the lowest values pass
        {999999, 999999, 99, 999, {false, 999999, 999999, 99, 999}},
        {799, 768, 32, 60, {false, 0, 0, 32, 60}},             // narrower than the canvas: no size at all
        {1024, 599, 32, 60, {false, 0, 0, 32, 60}},
        {1000000, 768, 32, 60, {false, 0, 0, 32, 60}},
        {1024, 1000000, 32, 60, {false, 0, 0, 32, 60}},
        {1024, 768, 8, 60, {false, 1024, 768, 0, 60}},
        {1024, 768, 100, 60, {false, 1024, 768, 0, 60}},
        {1024, 768, 32, 29, {false, 1024, 768, 32, 0}},
        {1024, 768, 32, 1000, {false, 1024, 768, 32, 0}},
        {0, 0, 0, 0, {false, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayModeRequest::validated(800, 600, false, c.width, c.height, c.bits, c.rate), c.stored)
            << c.width << " x " << c.height << ", " << c.bits << " bits, " << c.rate << " Hz";
    EXPECT_TRUE(DisplayModeRequest::validated(800, 600, true, 0, 0, 0, 0).keepDisplayMode);
}

TEST(PresentRectTest, RectanglesAreWidenedAndCutToTheCanvas) {
    struct Case {
        Rect presented;
        std::optional<Rect> queued;
    };
    const Case cases[] = {
        {{10, 10, 5, 5}, Rect{0, 0, 65, 65}},
        {{100, 200, 10, 20}, Rect{50, 150, 110, 120}},
        {{780, 590, 100, 100}, Rect{730, 540, 70, 60}},
        {{0, 0, 800, 600}, Rect{0, 0, 800, 600}},
        {{-40, -40, 5, 5}, Rect{0, 0, 15, 15}},  // partly off the canvas, the margin reaches in
        {{-60, 10, 5, 5}, std::nullopt},         // the margin ends at x = -5
        {{849, 10, 5, 5}, Rect{799, 0, 1, 65}},
        {{850, 10, 5, 5}, std::nullopt},
        {{10, 10, 0, 5}, std::nullopt},
        {{10, 10, 5, -1}, std::nullopt},
        {{2147483600, 0, 100, 100}, std::nullopt},  // no overflow at the end of the range
        {{-2147483647, 0, 100, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto queued = widenPresentRect(c.presented, 800, 600);
        EXPECT_EQ(queued.has_value(), c.queued.has_value());
        if (queued && c.queued) {
            EXPECT_EQ(*queued, *c.queued);
        }
    }
}

TEST(ScaledPartTest, APresentedRectangleCoversItsPixelsAndOneCanvasPixelAround) {
    const Rect twice{0, 0, 1600, 1200};
    // Canvas pixels 10..14 scaled twice are view pixels 20..29; one more
    // canvas pixel on each side makes 18..31.
    EXPECT_EQ(scaledPartOf(Rect{10, 20, 5, 5}, twice, 800, 600), (Rect{18, 38, 14, 14}));
    EXPECT_EQ(scaledPartOf(Rect{0, 0, 800, 600}, twice, 800, 600), (Rect{0, 0, 1600, 1200}));
    EXPECT_EQ(scaledPartOf(Rect{799, 599, 1, 1}, twice, 800, 600), (Rect{1596, 1196, 4, 4}));
    // The view's own position does not matter: parts are relative to its corner.
    EXPECT_EQ(scaledPartOf(Rect{10, 20, 5, 5}, Rect{100, -75, 1600, 1200}, 800, 600), (Rect{18, 38, 14, 14}));
    // Uneven scales round outward: 3 canvas pixels on 4 view pixels.
    EXPECT_EQ(scaledPartOf(Rect{1, 0, 1, 3}, Rect{0, 0, 4, 4}, 3, 3), (Rect{0, 0, 4, 4}));
    EXPECT_EQ(scaledPartOf(Rect{2, 0, 1, 1}, Rect{0, 0, 400, 300}, 3, 3), (Rect{133, 0, 267, 200}));
    // Shrinking views and empty sizes.
    EXPECT_EQ(scaledPartOf(Rect{100, 100, 10, 10}, Rect{0, 0, 400, 300}, 800, 600), (Rect{49, 49, 7, 7}));
    EXPECT_TRUE(scaledPartOf(Rect{0, 0, 10, 10}, Rect{}, 800, 600).isEmpty());
    EXPECT_TRUE(scaledPartOf(Rect{0, 0, 10, 10}, twice, 0, 0).isEmpty());
}

TEST(ViewSurroundingsTest, TheBandsCoverTheClientAreaOutsideTheView) {
    using Rects = std::vector<Rect>;
    struct Case {
        Rect view;
        std::int32_t width, height;
        Rects bands;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 800, 600, {}},
        {{100, 0, 800, 600}, 1000, 600, {{0, 0, 100, 600}, {900, 0, 100, 600}}},
        {{0, 200, 800, 600}, 800, 1000, {{0, 0, 800, 200}, {0, 800, 800, 200}}},
        {{50, 50, 800, 600}, 900, 700, {{0, 0, 900, 50}, {0, 50, 50, 600}, {850, 50, 50, 600}, {0, 650, 900, 50}}},
        {{0, -75, 1000, 750}, 1000, 600, {}},  // cut off above and below
        {{-80, -60, 800, 600}, 640, 480, {}},
        {{0, 0, 1601, 1200}, 1601, 1201, {{0, 1200, 1601, 1}}},
        {{0, 0, 0, 0}, 4, 2, {{0, 0, 4, 2}}},  // no view: all of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewSurroundings(c.view, c.width, c.height), c.bands)
            << c.view.x << "," << c.view.y << " " << c.view.width << "x" << c.view.height;
}

TEST(SubtractRectTest, WhatLiesOutsideTheHoleIsKeptInUpToFourBands) {
    using Rects = std::vector<Rect>;
    struct Case {
        Rects pieces;
        Rect hole;
        Rects left;
    };
    const Case cases[] = {
        {{{0, 0, 10, 10}}, {20, 20, 5, 5}, {{0, 0, 10, 10}}},  // missed
        {{{0, 0, 10, 10}}, {10, 0, 5, 10}, {{0, 0, 10, 10}}},  // touching only
        {{{0, 0, 10, 10}}, {-5, -5, 30, 30}, {}},              // covered
        {{{0, 0, 10, 10}}, {0, 0, 10, 10}, {}},
        {{{0, 0, 10, 10}}, {3, 4, 2, 3}, {{0, 0, 10, 4}, {0, 4, 3, 3}, {5, 4, 5, 3}, {0, 7, 10, 3}}},
        {{{0, 0, 10, 10}}, {0, 0, 10, 6}, {{0, 6, 10, 4}}},   // a band below
        {{{0, 0, 10, 10}}, {4, -2, 20, 20}, {{0, 0, 4, 10}}},  // a part left
        // A presented rectangle with its margin around painted bands.
        {{{150, 130, 200, 200}}, {200, 180, 100, 100},
         {{150, 130, 200, 50}, {150, 180, 50, 100}, {300, 180, 50, 100}, {150, 280, 200, 50}}},
        // Several pieces in order; empty ones go.
        {{{0, 0, 4, 4}, {0, 0, 0, 3}, {8, 0, 4, 4}}, {2, 0, 8, 4}, {{0, 0, 2, 4}, {10, 0, 2, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(subtractRect(c.pieces, c.hole), c.left);
    // Every hole of the whole area in turn leaves nothing.
    Rects pieces{{0, 0, 1280, 720}};
    for (std::int32_t top = 0; top < 720; top += 90) pieces = subtractRect(pieces, Rect{0, top, 1280, 90});
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
