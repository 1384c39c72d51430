/*
 * Drives the composite-layer command executor: command 0x130 creates and 0x131 modifies, key 0
 * names the layer, key 1 its parent, and keys from 16 upward an image property index plus 16. The
 * fixture registers CompositeLayerType with the mesh resources' reader and the cameras, then adds
 * the executor, before any stream runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layers/commands/CompositeLayerCmdExecutor.h"
#include "layers/composite/CompositeLayer.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::CompositeLayer;
namespace p = tov::imageprop;

constexpr std::uint8_t compositeKey(int property) { return static_cast<std::uint8_t>(16 + property); }

class CompositeCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    CompositeCommandsTest() {
        // Both members are fully built before this body runs, so the reader and the executor are
        // valid when they are handed out.
        manager.registerLayerType(std::make_shared<tov::CompositeLayerType>(resources_.reader, cameras));
        addExecutor(&commands_);
    }

    CompositeLayer* composite(std::int32_t id) const {
        return dynamic_cast<CompositeLayer*>(manager.findLayer(id).get());
    }

private:
    velmarin::test::MeshResources resources_;
    tov::CompositeLayerCmdExecutor commands_{manager};
};

TEST_F(CompositeCommandsTest, CreateReplacesAnyLayerAndLeavesItsChildrenUnshown) {
    auto old = addFake(10);
    auto child = addFake(11, 10);
    ASSERT_EQ(child->component()->getParent(), old->component());
    // Only the test's handle is dropped; the manager still holds layer 10, so the create below
    // must replace it.
    old.reset();

    // Opacity 0.5 shows up as alpha 128.
    run(Stream().command(0x130).intOperand(0, 10).doubleOperand(compositeKey(p::kOpacity), 0.5).end());
    CompositeLayer* layer = composite(10);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), tree.graphArea());
    EXPECT_EQ(layer->getDepth(), -10);
    EXPECT_TRUE(layer->isVisible());
    // The new composite does not show children by default.
    EXPECT_FALSE(layer->areChildrenShown());
    EXPECT_EQ(layer->getAlpha(), 128);
    ASSERT_NE(manager.findLayer(11), nullptr);
    // The replaced layer's child stays registered but loses its parent.
    EXPECT_EQ(child->component()->getParent(), nullptr);

    // Under another composite; without key 0 or over a fixed layer nothing is made.
    run(Stream().command(0x130).intOperand(0, 12).intOperand(1, 10).end());
    // One composite can be the parent of another.
    EXPECT_EQ(composite(12)->getParent(), layer);
    run(Stream().command(0x130).intOperand(1, -3).end());
    run(Stream().command(0x130).intOperand(0, -1).end());
    EXPECT_EQ(manager.findLayerIdsByTypeName("CompositeLayer"), (std::vector<std::int32_t>{10, 12}));
}

TEST_F(CompositeCommandsTest, ModifyChangesPropertiesAndParentsButNeverIntoItself) {
    run(Stream().command(0x130).intOperand(0, 10).end());
    run(Stream().command(0x130).intOperand(0, 12).intOperand(1, 10).end());
    auto host = addFake(6);
    CompositeLayer* layer = composite(10);

    run(Stream().command(0x131).intOperand(0, 10).intOperand(compositeKey(p::kX), 30).end());
    EXPECT_EQ(layer->getX(), 30);
    EXPECT_EQ(layer->getParent(), tree.graphArea());
    run(Stream().command(0x131).intOperand(0, 10).intOperand(1, 6).end());
    EXPECT_EQ(layer->getParent(), host->component());
    // Itself or a child of its own as the parent: detached.
    run(Stream().command(0x131).intOperand(0, 10).intOperand(1, 10).end());
    EXPECT_EQ(layer->getParent(), nullptr);
    run(Stream().command(0x131).intOperand(0, 10).intOperand(1, -3).end());
    // Layer 12 is a child of 10, so making it 10's parent detaches 10 instead, and 12 stays under
    // 10.
    run(Stream().command(0x131).intOperand(0, 10).intOperand(1, 12).end());
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(composite(12)->getParent(), layer);

    // Another type's id changes nothing.
    run(Stream().command(0x131).intOperand(0, 6).intOperand(compositeKey(p::kX), 30).intOperand(1, 10).end());
    // Layer 6 is a fake, so neither its X nor its parent changes.
    EXPECT_EQ(host->component()->getX(), 0);
    EXPECT_EQ(host->component()->getParent(), tree.graphArea());
}

}  // namespace
