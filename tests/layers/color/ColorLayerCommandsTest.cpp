/*
 * Drives the colour-layer command executor with encoded command streams and then checks the layers
 * that the manager and component tree end up holding. Each test builds a stream with command 0x190
 * (create) or 0x191 (modify) and integer or double operands keyed by number, runs it through the
 * fixture, and looks the layer up again by id. Key 0 carries the layer id, key 1 the parent id and
 * key 2 a packed 0xRRGGBB colour. Keys from 16 upward carry a property index plus 16. Operands
 * take effect in stream order, so a later key overwrites an earlier one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layers/color/ColorLayer.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::ColorLayer;

// Operand keys of properties: 16 + the index.
constexpr std::uint8_t colorKey(int property) { return static_cast<std::uint8_t>(16 + property); }
// Operand key that sets all three channels at once from one packed 0xRRGGBB integer.
constexpr std::uint8_t kColorLayerKey = 2;

class ColorLayerCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    // The 640 x 480 graph area is the size that layers created without a parent or size copy.
    // Registering the type lets the manager build ColorLayers, and adding the executor lets run()
    // dispatch the 0x19x commands to it.
    ColorLayerCommandsTest() {
        tree.graphArea()->setBounds(0, 0, 640, 480);
        manager.registerLayerType(std::make_shared<tov::ColorLayerType>());
        addExecutor(&commands_);
    }

    // Yields nullptr both when the id names no layer and when it names a layer of another type,
    // because of the dynamic_cast.
    ColorLayer* color(std::int32_t id) const { return dynamic_cast<ColorLayer*>(manager.findLayer(id).get()); }
    // Returns red, green and blue in that order, as the doubles getProperty reports; the layer
    // must exist, since the pointer is used unchecked.
    std::vector<double> channels(std::int32_t id) const {
        ColorLayer* layer = color(id);
        return {layer->getProperty(ColorLayer::kRed), layer->getProperty(ColorLayer::kGreen),
                layer->getProperty(ColorLayer::kBlue)};
    }

private:
    // Bound to the fixture's manager; as a member it is built before the constructor body passes
    // its address to addExecutor, and it lives as long as the fixture.
    tov::ColorLayerCmdExecutor commands_{manager};
};

TEST_F(ColorLayerCommandsTest, CreateWithOnlyAnIdFillsTheGraphAreaInOpaqueBlack) {
    // Only key 0 is given, so every other setting comes from the defaults: the parent is the graph
    // area, the depth is the negated id (7 gives -7) and the bounds are the parent's full 640 x
    // 480.
    run(Stream().command(0x190).intOperand(0, 7).end());
    ColorLayer* layer = color(7);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), tree.graphArea());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getX(), 0);
    EXPECT_EQ(layer->getY(), 0);
    EXPECT_EQ(layer->getDepth(), -7);
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 640, 480}));
    // Alpha 0xFF with all three channels at zero.
    EXPECT_EQ(layer->fillColor(), 0xFF000000u);
    EXPECT_TRUE(layer->isOpaque());
    // The defaults leave the mouse flags as a new layer has them.
    EXPECT_FALSE(layer->isInputEnabled());
    EXPECT_TRUE(layer->isMouseTransparent());
}

TEST_F(ColorLayerCommandsTest, TheDefaultSizeIsTheParentsOrAHundred) {
    auto host = addFake(3);  // its component is 16 x 16
    // Resizing the host to 120 x 90 tells its size apart from both the fake's 16 x 16 and the
    // graph area's 640 x 480.
    host->component()->setBounds(0, 0, 120, 90);
    run(Stream().command(0x190).intOperand(0, 8).intOperand(1, 3).end());
    ASSERT_NE(color(8), nullptr);
    EXPECT_EQ(color(8)->getParent(), host->component());
    EXPECT_EQ(color(8)->getBounds(), (lumo::Rect{0, 0, 120, 90}));

    // A parent that names no layer: 100 x 100, registered, not shown.
    run(Stream().command(0x190).intOperand(0, 9).intOperand(1, 77).end());
    ASSERT_NE(color(9), nullptr);
    EXPECT_EQ(color(9)->getParent(), nullptr);
    EXPECT_EQ(color(9)->getBounds(), (lumo::Rect{0, 0, 100, 100}));

    // Given sizes win; SX 2 about SOX 50 grows the rectangle around x 50.
    run(Stream().command(0x190).intOperand(0, 10).intOperand(colorKey(ColorLayer::kWidth), 100)
            .intOperand(colorKey(ColorLayer::kScaleX), 2).intOperand(colorKey(ColorLayer::kScaleOriginX), 50).end());
    // The left edge is 50 - 50 × 2 = -50 and the width is 100 × 2 = 200. No height or Y scale was
    // given, so the graph area's 480 stays.
    EXPECT_EQ(color(10)->getBounds(), (lumo::Rect{-50, 0, 200, 480}));
}

TEST_F(ColorLayerCommandsTest, KeyTwoSetsTheChannelsWhereItStands) {
    // 0xFF8000 splits into red 0xFF = 255, green 0x80 = 128 and blue 0; fillColor adds alpha 0xFF
    // in front.
    run(Stream().command(0x190).intOperand(0, 1).intOperand(kColorLayerKey, 0xFF8000).end());
    EXPECT_EQ(channels(1), (std::vector<double>{255, 128, 0}));
    EXPECT_EQ(color(1)->fillColor(), 0xFFFF8000u);
    // A later channel key overwrites one channel; a later key 2 all three.
    run(Stream().command(0x190).intOperand(0, 2).intOperand(kColorLayerKey, 0x102030)
            .intOperand(colorKey(ColorLayer::kGreen), 99).end());
    // 0x102030 first gives 16, 32 and 48, and the later green operand replaces 32 with 99.
    EXPECT_EQ(channels(2), (std::vector<double>{16, 99, 48}));
    run(Stream().command(0x190).intOperand(0, 3).intOperand(colorKey(ColorLayer::kRed), 5)
            .intOperand(kColorLayerKey, 0x0A0B0C).end());
    // Red 5 is set first, and then the packed 0x0A0B0C replaces all three channels with 10, 11 and
    // 12.
    EXPECT_EQ(channels(3), (std::vector<double>{10, 11, 12}));
    // Key 2 works on the modify command too, on a layer that already exists.
    run(Stream().command(0x191).intOperand(0, 3).intOperand(kColorLayerKey, 0xFFFFFF).end());
    EXPECT_EQ(channels(3), (std::vector<double>{255, 255, 255}));
}

TEST_F(ColorLayerCommandsTest, CreateReplacesButNeverTakesAFixedId) {
    run(Stream().command(0x190).intOperand(0, 4).intOperand(kColorLayerKey, 0x00FF00).end());
    // A second create with the same id replaces the green layer with a default black one, and the
    // graph area still holds one child.
    run(Stream().command(0x190).intOperand(0, 4).end());
    ASSERT_NE(color(4), nullptr);
    EXPECT_EQ(tree.graphArea()->getChildCount(), 1u);  // the first left with its entry
    EXPECT_EQ(channels(4), (std::vector<double>{0, 0, 0}));

    // No id, a fixed id, and keys the command does not know (evaluated, dropped).
    run(Stream().command(0x190).intOperand(1, -3).end());
    run(Stream().command(0x190).intOperand(0, -3).end());
    // Key 3 and property 29 are unknown to the command, yet layer 5 is still created.
    run(Stream().command(0x190).intOperand(0, 5).intOperand(3, 1).intOperand(colorKey(29), 1).end());
    EXPECT_EQ(manager.findLayerIdsByTypeName("ColorLayer"), (std::vector<std::int32_t>{4, 5}));
}

TEST_F(ColorLayerCommandsTest, ModifyChangesPropertiesAndMovesWithoutChangingThem) {
    // After update, opacity 0.5 is held as the byte value 128.
    run(Stream().command(0x190).intOperand(0, 20).doubleOperand(colorKey(ColorLayer::kOpacity), 0.5).end());
    auto host = addFake(6);
    ColorLayer* layer = color(20);
    // A modify carrying only key 1 moves the layer under layer 6 and leaves its depth, opacity and
    // bounds as they were.
    run(Stream().command(0x191).intOperand(0, 20).intOperand(1, 6).end());
    EXPECT_EQ(layer->getParent(), host->component());
    EXPECT_EQ(layer->getDepth(), -20);
    EXPECT_EQ(layer->opacity(), 128);
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 640, 480}));

    // Property 1 is the X position: 10.7 ends up as 10. Height 30 on its own changes only the
    // height and keeps the 640 width and the parent.
    run(Stream().command(0x191).intOperand(0, 20).doubleOperand(colorKey(1), 10.7)
            .intOperand(colorKey(ColorLayer::kHeight), 30).end());
    EXPECT_EQ(layer->getX(), 10);
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 640, 30}));
    EXPECT_EQ(layer->getParent(), host->component());
    // A parent without a component leaves it detached.
    run(Stream().command(0x191).intOperand(0, 20).intOperand(1, 99).end());
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(ColorLayerCommandsTest, ModifyLeavesOtherLayersAlone) {
    auto other = addFake(6);
    // Layer 6 is a fake, not a ColorLayer, so neither its property 1 nor its parent changes.
    run(Stream().command(0x191).intOperand(0, 6).intOperand(colorKey(1), 33).intOperand(1, -1).end());
    EXPECT_EQ(other->getProperty(1), 0.0);
    EXPECT_EQ(other->component()->getParent(), tree.graphArea());
    // Without key 0 the modify has no target, and an unknown id 55 creates nothing; the fake stays
    // the only layer.
    run(Stream().command(0x191).intOperand(1, -1).intOperand(colorKey(1), 33).end());
    run(Stream().command(0x191).intOperand(0, 55).end());
    EXPECT_EQ(manager.countLayers(), 1u);
}

}  // namespace
