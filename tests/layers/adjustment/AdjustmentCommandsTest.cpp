/*
 * Runs the adjustment-layer commands 0x1E0 and 0x1E1 through the layer command runner and checks
 * the layers they create and change: bounds, mode, depth, visibility, opacity and parent. The
 * fixture registers the adjustment layer type and its executor and sizes the graph area to 800 by
 * 600, so defaults can be read off that size. Each test encodes a command stream, runs it, then
 * looks the layer up by id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/commands/AdjustmentLayerCmdExecutor.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::AdjustmentLayer;

// Property operands use key 16 plus the property index. Operand 0 carries the layer id and operand
// 1 the parent id, as the tests use them.
constexpr std::uint8_t key(int property) { return static_cast<std::uint8_t>(16 + property); }

class AdjustmentCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    // The type and the executor must be registered before any run, or the commands would have no
    // layer type to create. The graph area's 800x600 bounds are the size the default cases expect.
    AdjustmentCommandsTest() {
        manager.registerLayerType(std::make_shared<tov::AdjustmentLayerType>());
        addExecutor(&commands_);
        tree.graphArea()->setBounds(0, 0, 800, 600);
    }

    // Yields null when the id is unknown or holds a layer of another type, because the
    // dynamic_cast fails.
    AdjustmentLayer* adjustment(std::int32_t id) const {
        return dynamic_cast<AdjustmentLayer*>(manager.findLayer(id).get());
    }

private:
    tov::AdjustmentLayerCmdExecutor commands_{manager};
};

TEST_F(AdjustmentCommandsTest, CreateTakesTheParentsSizeOr100By100) {
    // With no parent or size operand, the layer goes under the graph area, takes its 800x600 size
    // and gets depth -5 for id 5.
    run(Stream().command(0x1E0).intOperand(0, 5).end());
    AdjustmentLayer* layer = adjustment(5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 800, 600}));
    EXPECT_EQ(layer->mode(), 0);
    EXPECT_EQ(layer->getDepth(), -5);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getParent(), tree.graphArea());

    // Parent 40 does not exist, so the layer stays unparented and falls back to 100 by 100.
    run(Stream().command(0x1E0).intOperand(0, 6).intOperand(1, 40).intOperand(key(AdjustmentLayer::kMode), 2).end());
    ASSERT_NE(adjustment(6), nullptr);
    EXPECT_EQ(adjustment(6)->getBounds(), (lumo::Rect{0, 0, 100, 100}));
    EXPECT_EQ(adjustment(6)->getParent(), nullptr);
    EXPECT_EQ(adjustment(6)->mode(), 2);

    // A given size wins; a fake layer of id 7 is replaced.
    addFake(7);
    // Only the width is given, so the height still comes from the graph area: 30 by 600.
    run(Stream().command(0x1E0).intOperand(0, 7).intOperand(key(AdjustmentLayer::kWidth), 30).end());
    ASSERT_NE(adjustment(7), nullptr);
    EXPECT_EQ(adjustment(7)->getBounds(), (lumo::Rect{0, 0, 30, 600}));
    // One stream has no id operand and the other has a negative id; neither adds a layer, which is
    // why only 5, 6 and 7 are listed.
    run(Stream().command(0x1E0).intOperand(1, -3).end());
    run(Stream().command(0x1E0).intOperand(0, -2).end());
    EXPECT_EQ(manager.findLayerIdsByTypeName("AdjustmentLayer"), (std::vector<std::int32_t>{5, 6, 7}));
}

TEST_F(AdjustmentCommandsTest, ModifyAlwaysReparentsTheGraphAreaByDefault) {
    run(Stream().command(0x1E0).intOperand(0, 5).end());
    auto host = addFake(8);
    AdjustmentLayer* layer = adjustment(5);
    // The double 0.5 under key 10 commits as opacity 128 (0.5 × 255 rounded). Parent 8 places the
    // layer under the fake layer's component.
    run(Stream().command(0x1E1).intOperand(0, 5).intOperand(1, 8).doubleOperand(key(10), 0.5).end());
    EXPECT_EQ(layer->getParent(), host->component());
    EXPECT_EQ(layer->opacity(), 128);
    // A modify with no parent operand moves the layer back under the graph area and takes its size
    // again.
    run(Stream().command(0x1E1).intOperand(0, 5).intOperand(key(AdjustmentLayer::kMode), 3).end());
    EXPECT_EQ(layer->getParent(), tree.graphArea());
    EXPECT_EQ(layer->mode(), 3);
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 800, 600}));
    // An unknown parent id 99 detaches the layer.
    run(Stream().command(0x1E1).intOperand(0, 5).intOperand(1, 99).end());
    EXPECT_EQ(layer->getParent(), nullptr);

    // Another type's id changes nothing.
    run(Stream().command(0x1E1).intOperand(0, 8).intOperand(key(1), 50).intOperand(1, -1).end());
    // The fake layer keeps its x and its parent, so the command did not touch it.
    EXPECT_EQ(host->component()->getX(), 0);
    EXPECT_EQ(host->component()->getParent(), tree.graphArea());
}

}  // namespace
