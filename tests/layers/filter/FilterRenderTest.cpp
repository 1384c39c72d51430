/*
 * Renders filter chains over generated pictures and checks the resulting pixels. apply() takes a
 * source, returns the output image and fixes its frame. render() then fills chosen rectangles of
 * that image. The tests compare piecewise rendering with one full render and track which area
 * counts as rendered. They also check the image blend, the colour and noise overlays, and the mask
 * through the scenario's ramp. Filters are built with the fixture's reader_, so resource indices
 * resolve to its blend and mask pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/cache/ImageResourceCache.h"
#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"
#include "layers/filter/ImageBlendFilter.h"
#include "tests/layers/filter/FilterFixture.h"

namespace {

using tov::imagefilter::createFilterByName;
using tov::imagefilter::FilterSequence;
using namespace velmarin::test;

// Adds the image's offsets to layer coordinates to find the buffer position, then copies the 4 raw
// bytes with memcpy instead of dereferencing them as a uint32_t pointer.
std::uint32_t pixelAt(const lumo::image::Image& image, std::int32_t layerX, std::int32_t layerY) {
    std::uint32_t v = 0;
    std::memcpy(&v, image.getPixelAddress(layerX + image.getOffsetX(), layerY + image.getOffsetY()), 4);
    return v;
}

class FilterRenderTest : public FilterScenarioTest {
protected:
    // A wave, a blur and a mask through its mask image, at bases 100, 103, 106.
    void buildChain(FilterSequence& s, bool vertical) {
        // Orders 0, 1 and 2 run the wave first and the mask last. Bases 100 and 103 each leave
        // room for the three properties of the wave and of the blur.
        s.insertFilter(1, 0, createFilterByName(vertical ? "VER_WAVE_FILTER" : "HOR_WAVE_FILTER", &reader_), 100);
        s.insertFilter(2, 1, createFilterByName("BOX_BLUR_FILTER", &reader_), 103);
        s.insertFilter(3, 2, createFilterByName("MASK_FILTER", &reader_), 106);
        // Wave amplitude 3, period 7, phase 30. Blur 2 by 1 at scale 90. Mask from resource 1 with
        // MASK_VALUE 100, placed at (-3, 2), with a ramp of mid 100 and width 60. The ASSERT
        // checks only that each index reaches a slot.
        const std::pair<std::int32_t, std::int32_t> values[] = {
            {100, 3}, {101, 7}, {102, 30},                                     // wave
            {103, 2}, {104, 1}, {105, 90},                                     // blur
            {106, kMaskResource}, {107, 100}, {108, -3}, {109, 2}, {110, 100}, {111, 60},  // mask
        };
        for (const auto& [index, value] : values) ASSERT_TRUE(s.setProperty(index, value));
    }
};

TEST_F(FilterRenderTest, RenderingInPiecesEqualsOneFullRender) {
    // Both wave directions are run, because the vertical one grows the frame in height and the
    // horizontal one in width.
    for (const bool vertical : {true, false}) {
        const auto source = makeLayerPicture(40, 30, 5, 7, 11, false);
        FilterSequence full, pieces, columns;
        for (FilterSequence* s : {&full, &pieces, &columns}) buildChain(*s, vertical);
        const auto expected = full.apply(source);
        ASSERT_TRUE(full.isComputed());
        // The huge rectangle is clipped to the final frame, so renderedArea ends up equal to that
        // frame's rect.
        full.render(lumo::Rect{-1000, -1000, 3000, 3000});
        const lumo::Rect all = full.frames().back().rect();
        EXPECT_EQ(full.renderedArea(), all);

        const auto out = pieces.apply(source);
        // Upper half, then a lower piece whose height runs past the frame bottom, then the whole.
        // The result must match the single full render byte for byte.
        pieces.render(lumo::Rect{all.x, all.y, all.width, all.height / 2});
        pieces.render(lumo::Rect{all.x, all.y + all.height / 2, all.width, all.height});
        pieces.render(all);
        EXPECT_EQ(pixelsOf(*out), pixelsOf(*expected)) << "vertical " << vertical;

        const auto byColumns = columns.apply(source);
        // Strips 7 columns wide and 5 rows high, starting 3 rows down, leave an irregular rendered
        // region before the full render.
        for (std::int32_t x = all.x; x < all.right(); x += 7) columns.render(lumo::Rect{x, all.y + 3, 7, 5});
        columns.render(all);
        EXPECT_EQ(pixelsOf(*byColumns), pixelsOf(*expected)) << "vertical " << vertical;

        // The picture is not empty: the mask lets the middle through.
        std::size_t opaque = 0;
        // Counts pixels with nonzero alpha. More than a quarter must be visible, so the
        // comparisons above are not between two transparent images.
        for (const std::uint32_t p : pixelsOf(*expected)) opaque += (p >> 24) != 0;
        EXPECT_GT(opaque, pixelsOf(*expected).size() / 4);
    }
}

TEST_F(FilterRenderTest, RenderedAreasAreNotRenderedAgainUntilTheNextApply) {
    FilterSequence s;
    buildChain(s, true);
    const auto source = makeLayerPicture(20, 20, 0, 0, 3, true);
    const auto out = s.apply(source);
    s.render(lumo::Rect{0, 0, 10, 10});
    EXPECT_EQ(s.renderedArea(), (lumo::Rect{0, 0, 10, 10}));
    const std::uint32_t marker = 0x12345678;
    std::memcpy(out->getPixelAddress(5 + out->getOffsetX(), 5 + out->getOffsetY()), &marker, 4);
    // The marker written at (5, 5) survives, because (2, 2, 5, 5) lies inside the area already
    // rendered and nothing is redrawn.
    s.render(lumo::Rect{2, 2, 5, 5});
    EXPECT_EQ(pixelAt(*out, 5, 5), marker);
    // A rectangle outside the frame renders nothing.
    s.render(lumo::Rect{500, 500, 5, 5});
    EXPECT_EQ(s.renderedArea(), (lumo::Rect{0, 0, 10, 10}));
    // A larger one renders the union again.
    s.render(lumo::Rect{8, 8, 4, 4});
    EXPECT_EQ(s.renderedArea(), (lumo::Rect{0, 0, 12, 12}));
    EXPECT_NE(pixelAt(*out, 5, 5), marker);
    // A new apply gives a new output image and clears the rendered area.
    const auto again = s.apply(source);
    EXPECT_NE(again, out);
    EXPECT_TRUE(s.renderedArea().isEmpty());
}

TEST_F(FilterRenderTest, BlendAtFullRateReplacesTheImage) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("BOX_BLUR_FILTER", &reader_), 100);
    s.insertFilter(2, 1, createFilterByName("IMAGE_BLEND_FILTER", &reader_), 103);
    s.setProperty(100, 4);
    // With rate 255, apply hands back the blend resource image itself with nothing to compute, so
    // the blur before it has no effect.
    s.setProperty(103, kBlendResource);
    s.setProperty(104, 255);
    const auto blend = tov::getImageResource(kBlendResource, &reader_);
    ASSERT_TRUE(blend);
    const auto source = makeLayerPicture(10, 10, 0, 0, 5, true);
    EXPECT_EQ(s.apply(source), blend);
    EXPECT_FALSE(s.isComputed());

    // A filter after the replacing one draws from the blend image alone.
    s.insertFilter(3, 2, createFilterByName("COLOR_OVERLAY_FILTER", &reader_), 105);
    // COLOVL_RED 255 and COLOVL_OPACITY 255 on the filter after the blend. The output takes the
    // blend image's size and offset, and each pixel keeps the blend's alpha with red 255, green 0
    // and blue 0.
    s.setProperty(105, 255);
    s.setProperty(108, 255);
    const auto out = s.apply(source);
    ASSERT_TRUE(s.isComputed());
    EXPECT_EQ(out->getWidth(), blend->getWidth());
    EXPECT_EQ(out->getOffsetX(), blend->getOffsetX());
    s.render(lumo::Rect{-100, -100, 200, 200});
    const auto blendPixels = pixelsOf(*blend);
    const auto outPixels = pixelsOf(*out);
    ASSERT_EQ(outPixels.size(), blendPixels.size());
    for (std::size_t i = 0; i < outPixels.size(); ++i) {
        EXPECT_EQ(outPixels[i], (blendPixels[i] & 0xFF000000u) | 0x00FF0000u) << i;
    }
}

TEST_F(FilterRenderTest, BlendCoversTheUnionOfBothImages) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("IMAGE_BLEND_FILTER", &reader_), 100);
    s.setProperty(100, kBlendResource);
    s.setProperty(101, 128);
    const auto blend = tov::getImageResource(kBlendResource, &reader_);
    // The blend picture is 6 x 4 drawn at (-2, -1), covering x -2..4 and y -1..3. Together with
    // the source's (3, 2) to (8, 5), the union is a 10 x 6 frame at (-2, -1), so the offsets are 2
    // and 1.
    const lumo::Rect b = blend->getDrawingBounds();
    const auto source = makeLayerPicture(5, 3, -3, -2, 6, true);  // covers (3, 2) to (8, 5)
    const auto out = s.apply(source);
    lumo::Rect u;
    lumo::uniteRects(u, b, lumo::Rect{3, 2, 5, 3});
    EXPECT_EQ(out->getWidth(), u.width);
    EXPECT_EQ(out->getHeight(), u.height);
    EXPECT_EQ(out->getOffsetX(), -u.x);
    EXPECT_EQ(out->getOffsetY(), -u.y);
    s.render(u);
    // Where only the source lies, its alpha is halved; its colours stay.
    const std::uint32_t alone = pixelAt(*out, 7, 4), from = pixelAt(*source, 7, 4);
    EXPECT_EQ(alone & 0xFFFFFFu, from & 0xFFFFFFu);
    EXPECT_NEAR(static_cast<int>(alone >> 24), 127, 1);
    // Without the second image, the source alone at (255 - rate) / 255.
    s.setProperty(100, -1);
    EXPECT_FALSE(std::static_pointer_cast<tov::imagefilter::ImageBlendFilter>(s.slots()[0].filter)->image());
    const auto plain = s.apply(source);
    EXPECT_EQ(plain->getWidth(), 5);
    s.render(lumo::Rect{3, 2, 5, 3});
    EXPECT_NEAR(static_cast<int>(pixelAt(*plain, 3, 2) >> 24), 127, 1);
}

TEST_F(FilterRenderTest, OverlaysKeepAlpha) {
    const auto source = makeLayerPicture(6, 4, 1, 1, 8, false);
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("COLOR_OVERLAY_FILTER", &reader_), 100);
    // Red 300 and blue -5 are clamped into 0..255. At opacity 255 every visible pixel becomes
    // colour 0xFF1000 (red 255, green 16, blue 0) and keeps its own alpha.
    const std::pair<std::int32_t, std::int32_t> values[] = {{100, 300}, {101, 16}, {102, -5}, {103, 255}};
    for (const auto& [i, v] : values) s.setProperty(i, v);
    const auto out = s.apply(source);
    // This rectangle is exactly the source's extent, because its layer origin sits at pixel (1,
    // 1).
    s.render(lumo::Rect{-1, -1, 6, 4});
    const auto in = pixelsOf(*source), got = pixelsOf(*out);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint32_t expected = (in[i] & 0xFF000000u) | 0xFF1000u;
        // A pixel of alpha 0 is copied as 0 before the overlay.
        if ((in[i] >> 24) != 0) {
            EXPECT_EQ(got[i], expected) << i;
        }
    }

    // The noise overlay at its defaults must keep every alpha. At least one visible pixel must
    // come out with equal blue, green and red.
    FilterSequence noise;
    noise.insertFilter(1, 0, createFilterByName("NOISE_OVERLAY_FILTER", &reader_), 100);
    const auto noisy = noise.apply(source);
    noise.render(lumo::Rect{-1, -1, 6, 4});
    const auto n = pixelsOf(*noisy);
    std::size_t grey = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(n[i] >> 24, in[i] >> 24) << i;
        const std::uint32_t b = n[i] & 0xFF, g = (n[i] >> 8) & 0xFF, r = (n[i] >> 16) & 0xFF;
        grey += (in[i] >> 24) != 0 && b == g && g == r;
    }
    EXPECT_GT(grey, 0u);
}

TEST_F(FilterRenderTest, MaskScalesAlphaThroughTheRamp) {
    const auto source = makeLayerPicture(12, 12, 0, 0, 9, true);
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("MASK_FILTER", &reader_), 100);
    // Without a mask image every pixel takes T[100] = 100 of the default ramp.
    s.setProperty(101, 100);
    auto out = s.apply(source);
    s.render(lumo::Rect{0, 0, 12, 12});
    for (const std::uint32_t p : pixelsOf(*out)) EXPECT_NEAR(static_cast<int>(p >> 24), 100, 1);

    // The 8 x 8 ramp placed at (2, 3): its pixel (x, y) holds 4 (8 y + x);
    // a ramp of mid 64, width 64 maps m to m * 255 / 127 beyond 0.
    s.setProperty(100, kMaskResource);
    s.setProperty(102, 2);
    s.setProperty(103, 3);
    // Mid 64 and width 64 replace the default ramp's 128 and 128.
    s.setProperty(104, 64);
    s.setProperty(105, 64);
    out = s.apply(source);
    s.render(lumo::Rect{0, 0, 12, 12});
    const auto alpha = [&](std::int32_t x, std::int32_t y) { return static_cast<int>(pixelAt(*out, x, y) >> 24); };
    // Layer (2, 3) falls on the mask's pixel (0, 0), which holds 0.
    EXPECT_EQ(alpha(2, 3), 0);
    EXPECT_NEAR(alpha(11, 11), 100 * 255 / 127, 1);  // outside the mask: T[MASK_VALUE]
    const int m = 4 * (8 * 2 + 3);  // mask pixel (3, 2) lies under layer (5, 5)
    // Here m is 76, so the expected alpha is 76 * 255 / 127 = 152.
    EXPECT_NEAR(alpha(5, 5), m * 255 / 127, 1);
}

}  // namespace
