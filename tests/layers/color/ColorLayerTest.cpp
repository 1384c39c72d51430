/*
 * Exercises ColorLayer directly, without commands: its defaults, property descriptions,
 * pending-then-applied property values, bounds arithmetic, opacity test, damage reports, painting,
 * depth-buffer reset and save/load record. The helpers create a layer from ColorLayerType, set a
 * batch of properties and then call update once, and capture what save writes as bytes. Until
 * update runs, setProperty values read back as written. After update, getProperty reports the
 * converted value: truncated numbers, and opacity turned into a 0..255 byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/color/ColorLayer.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "screen/compo/InputableComponent.h"
#include "screen/screen2d/Canvas.h"
#include "screen/gl/DepthBuffer.h"
#include "tests/layers/RecordDamage.h"
#include "tests/screen/ComponentFixtures.h"

namespace {

using tov::ColorLayer;

// Returns nullptr if the type's create() yields something other than a ColorLayer, which the tests
// assert against.
std::shared_ptr<ColorLayer> newLayer() {
    return std::dynamic_pointer_cast<ColorLayer>(tov::ColorLayerType().create());
}

// Sets the properties and applies them.
void apply(ColorLayer& layer, const std::vector<std::pair<int, double>>& properties) {
    // All properties are set before a single update, so dependent values such as a scale and its
    // origin are applied together.
    for (const auto& [index, value] : properties) layer.setProperty(index, value);
    layer.update();
}

// Copies the stream's bytes out, so the result outlives the local stream.
std::vector<std::uint8_t> saved(ColorLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

TEST(ColorLayerTest, StartsEmptyBlackAndOutOfTheMousesWay) {
    auto layer = newLayer();
    ASSERT_NE(layer, nullptr);
    // The layer serves as its own component.
    EXPECT_EQ(layer->component(), layer.get());
    EXPECT_STREQ(layer->typeName(), "ColorLayer");
    EXPECT_FALSE(layer->isInputEnabled());
    EXPECT_TRUE(layer->isMouseTransparent());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(layer->getBounds().isEmpty());
    // One default per property index, 29 in all: index 0 and index 17 start at -1, and a few
    // others start at 1.
    const std::vector<double> expected = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, -1,
                                          0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < ColorLayer::kPropertyCount; ++i) EXPECT_EQ(layer->getProperty(i), expected[i]) << i;
    EXPECT_EQ(layer->fillColor(), 0xFF000000u);
}

TEST(ColorLayerTest, DescribesItsOwnFiveProperties) {
    auto layer = newLayer();
    // The five type-specific properties sit at consecutive indices starting at kWidth, in this
    // order.
    const char* names[] = {"WIDTH", "HEIGHT", "RED", "GREEN", "BLUE"};
    for (int i = 0; i < 5; ++i) {
        const tov::LayerPropertyInfo* info = layer->propertyInfo(ColorLayer::kWidth + i);
        ASSERT_NE(info, nullptr) << i;
        EXPECT_STREQ(info->name, names[i]);
        EXPECT_FALSE(info->discrete);
        EXPECT_EQ(info->resourceKind, tov::LayerPropertyInfo::kNumber);
        EXPECT_EQ(info->unit, 1);
    }
    EXPECT_STREQ(layer->propertyInfo(ColorLayer::kOpacity)->name, "OPACITY");
    EXPECT_STREQ(layer->propertyInfo(0)->name, "IMAGE");
    // Index 20 lies inside the property range yet has no description; 29 lies past the end.
    EXPECT_EQ(layer->propertyInfo(20), nullptr);
    EXPECT_EQ(layer->propertyInfo(29), nullptr);
}

TEST(ColorLayerTest, PendingValuesShowUntilApplied) {
    auto layer = newLayer();
    // These values stay pending: opacity, red beyond 255, and a fractional X on property 1.
    layer->setProperty(ColorLayer::kOpacity, 0.5);
    layer->setProperty(ColorLayer::kRed, 300.7);
    layer->setProperty(1, 10.7);
    // Index 29 is out of range, so it is dropped, and reading it returns 0.
    layer->setProperty(29, 5);  // beyond the layer's properties
    EXPECT_EQ(layer->getProperty(ColorLayer::kOpacity), 0.5);
    EXPECT_EQ(layer->getProperty(1), 10.7);
    EXPECT_EQ(layer->getProperty(29), 0.0);
    // update converts the pending values: opacity 0.5 becomes 128 and reads back as 128/255, red
    // 300.7 is truncated to 300 but not clamped, and X 10.7 becomes 10.
    layer->update();
    EXPECT_EQ(layer->opacity(), 128);
    EXPECT_EQ(layer->getProperty(ColorLayer::kOpacity), 128 / 255.0);
    EXPECT_EQ(layer->getProperty(ColorLayer::kRed), 300.0);
    EXPECT_EQ(layer->getX(), 10);
    EXPECT_EQ(layer->getProperty(1), 10.0);
    // A channel beyond 255 draws as 255, and so does a negative one (taken unsigned).
    apply(*layer, {{ColorLayer::kGreen, -1}, {ColorLayer::kBlue, 7}});
    // Alpha 0x80 comes from opacity 128, red 300 draws as 0xFF, green -1 as 0xFF and blue as 0x07.
    EXPECT_EQ(layer->fillColor(), 0x80FFFF07u);
    // Opacity below zero is 0 (not taken unsigned), and what it reads back applies unchanged.
    apply(*layer, {{ColorLayer::kOpacity, -3 / 255.0}});
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_EQ(layer->getProperty(ColorLayer::kOpacity), 0.0);
    // Feeding the read-back value 0 in again keeps the opacity at 0, so the round trip holds
    // steady.
    apply(*layer, {{ColorLayer::kOpacity, layer->getProperty(ColorLayer::kOpacity)}});
    EXPECT_EQ(layer->opacity(), 0);
}

TEST(ColorLayerTest, BoundsScaleAboutTheOrigin) {
    // scale, origin and size are applied to both axes alike; edge is the expected x and y, and
    // extent the expected width and height.
    struct Case {
        double scale, origin, size;
        std::int32_t edge, extent;
    };
    const Case cases[] = {
        {2.0, 50, 100, -50, 200},  // grows around x 50
        {0.5, 10, 30, 5, 15},
        {1.0, 7.9, 20.9, 0, 20},   // origin and size rounded down
        {1.5, -3, 3, -3 + 4, 4},   // trunc(-4.5) = -4
        {1.0, 0, -1, 0, 0},        // a negative size is empty
        {-1.0, 0, 10, 0, 0},       // so is a negative scale
        {2.0, 0, 3e9, 0, 0},       // and a product beyond the int32 range
    };
    // Every case matches edge = origin - trunc(origin × scale) and extent = trunc(size × scale),
    // with the origin and size truncated first. For example, 10 - 10 × 0.5 = 5 and 30 × 0.5 = 15.
    for (const Case& c : cases) {
        auto layer = newLayer();
        apply(*layer, {{ColorLayer::kScaleX, c.scale}, {ColorLayer::kScaleOriginX, c.origin},
                       {ColorLayer::kWidth, c.size}, {ColorLayer::kScaleY, c.scale},
                       {ColorLayer::kScaleOriginY, c.origin}, {ColorLayer::kHeight, c.size}});
        const lumo::Rect& bounds = layer->getBounds();
        EXPECT_EQ(bounds.x, c.edge) << c.scale << " " << c.origin << " " << c.size;
        EXPECT_EQ(bounds.width, c.extent) << c.scale << " " << c.origin << " " << c.size;
        EXPECT_EQ(bounds.y, c.edge);
        EXPECT_EQ(bounds.height, c.extent);
    }
}

TEST(ColorLayerTest, OpaqueOnlyWhereTheFillCoversWhatLiesBeneath) {
    // blend and opacity are set along with the three channels; opaque is what isOpaque must report
    // afterwards.
    struct Case {
        double blend, opacity, red, green, blue;
        bool opaque;
    };
    // Mode 0 is opaque only at full opacity or above; mode 1 never is, even in white; mode 20 is
    // opaque only with all channels at 255 and full opacity.
    const Case cases[] = {
        {0, 1.0, 0, 0, 0, true},
        {0, 254 / 255.0, 0, 0, 0, false},
        {0, -1.0, 0, 0, 0, false},  // negative draws nothing
        {0, 1.5, 0, 0, 0, true},
        {1, 1.0, 255, 255, 255, false},
        {20, 1.0, 255, 255, 255, true},
        {20, 1.0, 100, 255, 255, false},
        {20, 254 / 255.0, 255, 255, 255, false},
        {20, 1.0, 255, 255, 254, false},
    };
    for (const Case& c : cases) {
        auto layer = newLayer();
        apply(*layer, {{ColorLayer::kBlendMode, c.blend},
                       {ColorLayer::kOpacity, c.opacity},
                       {ColorLayer::kRed, c.red},
                       {ColorLayer::kGreen, c.green},
                       {ColorLayer::kBlue, c.blue}});
        EXPECT_EQ(layer->isOpaque(), c.opaque) << c.blend << " " << c.opacity << " " << c.red << " " << c.blue;
    }
    // Each change tests again: white additive, then red 100.
    auto layer = newLayer();
    apply(*layer, {{ColorLayer::kBlendMode, 20}, {ColorLayer::kRed, 255}, {ColorLayer::kGreen, 255},
                   {ColorLayer::kBlue, 255}});
    EXPECT_TRUE(layer->isOpaque());
    // Under mode 20, dropping red to 100 makes the layer non-opaque again.
    apply(*layer, {{ColorLayer::kRed, 100}});
    EXPECT_FALSE(layer->isOpaque());
    // Switching back to mode 0 restores opacity even though red is still 100.
    apply(*layer, {{ColorLayer::kBlendMode, 0}});
    EXPECT_TRUE(layer->isOpaque());
}

TEST(ColorLayerTest, AColourChangeRepaintsTheRectangleInPlace) {
    // The root records every rectangle its children report as needing a repaint.
    velmarin::test::RecordingRoot root;
    {
        auto layer = newLayer();
        root.addChild(layer.get());
        // Index 1 gives x 20 and index 2 gives y 10, which is where the expected damage rectangle
        // sits.
        apply(*layer, {{4, 1}, {1, 20}, {2, 10}, {ColorLayer::kWidth, 30}, {ColorLayer::kHeight, 40}});
        // Drops the damage reported during setup, so that only the changes made next are counted.
        root.rects.clear();

        apply(*layer, {{ColorLayer::kGreen, 9}});
        // A change of one channel reports the layer's own rectangle once, in the parent's
        // coordinates.
        EXPECT_EQ(root.rects, (std::vector<lumo::Rect>{{20, 10, 30, 40}}));
        apply(*layer, {{ColorLayer::kOpacity, 0.25}});
        // A change of opacity adds a second report.
        EXPECT_EQ(root.rects.size(), 2u);
        // The same colour again, and nothing at all, repaint nothing.
        apply(*layer, {{ColorLayer::kGreen, 9}});
        layer->update();
        EXPECT_EQ(root.rects.size(), 2u);
    }
    // The last pointer took the layer out of the root.
    EXPECT_EQ(root.getChildCount(), 0u);
}

// The 24-bit screen's pixel as 0xRRGGBB.
std::uint32_t pixel(const lumo::image::ImageBRGB& screen, std::int32_t x, std::int32_t y) {
    // Byte 0 holds blue, byte 1 green and byte 2 red, so they are reassembled in reverse order.
    const std::uint8_t* p = screen.getPixelAddress(x, y);
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// One blend mode and one opacity for each instantiation.
struct PaintCase {
    double blend, opacity;
};

class ColorLayerPaintTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ColorLayerPaintTest, FillsItsBoundsWithTheColourInItsMode) {
    const PaintCase c = GetParam();
    auto layer = newLayer();
    // The layer sits at (10, 5) and is scaled by 2 about x 4, so its left edge is 4 - 8 = -4 and
    // its width 16; the colour is red 255, green 128, blue 0.
    apply(*layer, {{4, 1}, {1, 10}, {2, 5}, {ColorLayer::kScaleX, 2}, {ColorLayer::kScaleOriginX, 4},
                   {ColorLayer::kWidth, 8}, {ColorLayer::kHeight, 6}, {ColorLayer::kRed, 255},
                   {ColorLayer::kGreen, 128}, {ColorLayer::kBlendMode, c.blend}, {ColorLayer::kOpacity, c.opacity}});
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(40, 30, 4, false));
    std::shared_ptr<lumo::image::ImageBRGB> expected(lumo::image::ImageBRGB::create(40, 30, 4, false));
    // Both images start with the same background, in which every column x holds grey 0x50 + x.
    for (auto* image : {screen.get(), expected.get()})
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 40; ++x) std::memset(image->getPixelAddress(x, y), 0x50 + x, 3);
    // The rectangle: at (10, 5) in the parent, from -4 (the origin 4 stays) over 16 x 6.
    expected->fillRectMode(6, 5, 16, 6, layer->fillColor(), static_cast<std::int32_t>(c.blend));

    lumo::screen2d::Canvas canvas(screen);
    lumo::imagecompo::Component* marker = nullptr;
    // The offset reset afterwards makes the pixel reads below use absolute image coordinates.
    screen->setOffset(10, 5);  // where the parent places the layer
    layer->paint(canvas, marker);
    screen->setOffset(0, 0);
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) ASSERT_EQ(pixel(*screen, x, y), pixel(*expected, x, y)) << x << "," << y;
    // A full-opacity fill in mode 0 writes the exact colour.
    if (c.opacity == 1.0 && c.blend == 0) {
        EXPECT_EQ(pixel(*screen, 6, 5), 0xFF8000u);
    }
    // A fill at zero opacity leaves column 6's background, 0x50 + 6 = 0x56.
    if (c.opacity == 0.0) {
        EXPECT_EQ(pixel(*screen, 6, 5), 0x565656u);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ColorLayerPaintTest,
                         ::testing::Values(PaintCase{0, 1.0}, PaintCase{0, 0.5}, PaintCase{0, 0.0}, PaintCase{1, 0.75},
                                           PaintCase{20, 1.0}, PaintCase{20, 0.5}));

TEST(ColorLayerTest, AnOpaqueFillResetsTheDepthUnderIt) {
    auto layer = newLayer();
    // A 4 x 4 rectangle at x 2 and half opacity, painted onto an 8 x 8 screen whose depth buffer
    // is filled with 7.
    apply(*layer, {{4, 1}, {1, 2}, {ColorLayer::kWidth, 4}, {ColorLayer::kHeight, 4}, {ColorLayer::kOpacity, 0.5}});
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(8, 8, 4, false));
    lumo::screen2d::Canvas canvas(screen);
    lumo::gl::DepthBuffer& depth = *canvas.getDepthBuffer();
    for (std::int32_t y = 0; y < 8; ++y) std::fill_n(depth.row(y), 8, 7);
    lumo::imagecompo::Component* marker = nullptr;
    screen->setOffset(2, 0);
    layer->paint(canvas, marker);
    EXPECT_EQ(depth.row(1)[3], 7);  // half transparent: the depth stays
    apply(*layer, {{ColorLayer::kOpacity, 1}});
    layer->paint(canvas, marker);
    // Only the opaque paint resets the depth under the rectangle to kFar; the cells around it keep
    // 7.
    EXPECT_EQ(depth.row(1)[3], lumo::gl::DepthBuffer::kFar);
    EXPECT_EQ(depth.row(3)[5], lumo::gl::DepthBuffer::kFar);
    EXPECT_EQ(depth.row(1)[1], 7);  // outside the rectangle
    EXPECT_EQ(depth.row(4)[3], 7);
}

TEST(ColorLayerTest, TheRecordKeepsEveryPropertyAndAPendingValueAsWritten) {
    tov::ColorLayerType type;
    auto layer = newLayer();
    // Nearly every property is applied with a value other than its default, so a lost field would
    // show.
    apply(*layer, {{1, 3}, {2, -4}, {3, 7}, {4, 1}, {5, 1}, {6, 0}, {7, 6}, {8, 1}, {9, 1}, {10, 0.5},
                   {11, 1.5}, {12, 0.25}, {13, 8}, {14, 9}, {24, 100}, {25, 50}, {26, 1}, {27, 2}, {28, 3}});
    layer->setProperty(ColorLayer::kBlue, 99.5);  // not applied yet
    const std::vector<std::uint8_t> bytes = saved(*layer);
    // An 8-byte header followed by 8 bytes for each of the 29 properties.
    ASSERT_EQ(bytes.size(), 8u + 29 * 8);
    EXPECT_EQ(std::memcmp(bytes.data(), "ClrL\0\0\0\0", 8), 0);

    auto loaded = std::dynamic_pointer_cast<ColorLayer>(velmarin::test::loadLayerRecord(type, bytes));
    ASSERT_NE(loaded, nullptr);
    for (int i = 0; i < ColorLayer::kPropertyCount; ++i)
        if (i != ColorLayer::kBlue) {
            EXPECT_EQ(loaded->getProperty(i), layer->getProperty(i)) << i;
        }
    // The pending 99.5 is saved as written, and the loaded layer reports 99.0, as an applied value
    // truncated.
    EXPECT_EQ(loaded->getProperty(ColorLayer::kBlue), 99.0);
    EXPECT_EQ(loaded->getBounds(), layer->getBounds());
    EXPECT_EQ(loaded->isOpaque(), layer->isOpaque());
    EXPECT_EQ(loaded->getIgnoredMouseKinds(), 6u);

    // Runs the fixture's damaged-record checks over this record with the same type.
    velmarin::test::expectDamagedRecordsFailCleanly(type, bytes);
}

}  // namespace
