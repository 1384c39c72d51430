/*
 * Drives mesh and camera layers through the command runner. Each test encodes commands with
 * CodeStream, run executes them through the registered executors, and the results are read back
 * from manager, cameras and tree. The fixture registers the Mesh3DLayer and Camera3DLayer types
 * and adds executors for mesh layer, camera and camera layer commands, so one stream can mix them.
 * As the tests' results show, command 0x194 creates a mesh layer, 0x195 sets its properties or
 * parent, 0xC4 makes a camera layer and 0xC0 changes a camera.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layers/camera/Camera3DLayer.h"
#include "layers/commands/Camera3DCmdExecutor.h"
#include "layers/commands/Camera3DLayerCmdExecutor.h"
#include "layers/commands/Mesh3DLayerCmdExecutor.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "screen/compo/InputableComponent.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::Mesh3DLayer;

// Operand keys of mesh properties: 16 + the index.
constexpr std::uint8_t key(int property) { return static_cast<std::uint8_t>(16 + property); }

class Mesh3DCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    Mesh3DCommandsTest() {
        manager.registerLayerType(std::make_shared<tov::Mesh3DLayerType>(&resources_.reader, cameras));
        manager.registerLayerType(std::make_shared<tov::Camera3DLayerType>(cameras));
        addExecutor(&meshCommands_);
        addExecutor(&cameraCommands_);
        addExecutor(&cameraLayerCommands_);
    }

    // dynamic_cast gives null for a missing id or for a layer of another type.
    Mesh3DLayer* mesh(std::int32_t id) const { return dynamic_cast<Mesh3DLayer*>(manager.findLayer(id).get()); }

private:
    velmarin::test::MeshResources resources_;
    // The executors take the base class's manager and cameras, which exist before these members
    // are initialised.
    tov::Mesh3DLayerCmdExecutor meshCommands_{manager};
    tov::Camera3DCmdExecutor cameraCommands_{cameras};
    tov::Camera3DLayerCmdExecutor cameraLayerCommands_{manager};
};

TEST_F(Mesh3DCommandsTest, CreateFillsTheDefaultsAndLoadsTheModel) {
    // Operand 0 is the layer id, and key(kMeshSource) loads the cube model from the scenario.
    run(Stream().command(0x194).intOperand(0, 20).intOperand(key(Mesh3DLayer::kMeshSource), velmarin::test::kCubeMesh)
            .end());
    Mesh3DLayer* layer = mesh(20);
    ASSERT_NE(layer, nullptr);
    // With no Z given, the depth defaults to minus the layer id, here -20, and the layer is placed
    // under the graph area.
    EXPECT_EQ(layer->component()->getDepth(), -20);
    EXPECT_EQ(layer->component()->getParent(), tree.graphArea());
    EXPECT_TRUE(layer->component()->isVisible());
    EXPECT_EQ(layer->meshSource(), velmarin::test::kCubeMesh);
    EXPECT_EQ(layer->storedOpacity(), 255);

    // A given Z wins over the default; a parent that does not exist leaves it detached.
    run(Stream().command(0x194).intOperand(0, 21).intOperand(1, 5).intOperand(key(3), 4).intOperand(key(73), 1)
            .end());
    ASSERT_NE(mesh(21), nullptr);
    EXPECT_EQ(mesh(21)->component()->getParent(), nullptr);
    EXPECT_EQ(mesh(21)->component()->getDepth(), 4);

    // Without key 0, or under a global id, nothing is made.
    run(Stream().command(0x194).intOperand(1, -3).end());
    run(Stream().command(0x194).intOperand(0, -1).end());
    // Only 20 and 21 exist: neither the stream without operand 0 nor id -1 created a layer.
    EXPECT_EQ(manager.findLayerIdsByTypeName("Mesh3DLayer"), (std::vector<std::int32_t>{20, 21}));
}

TEST_F(Mesh3DCommandsTest, SetChangesPropertiesAndMovesToAnotherParent) {
    run(Stream().command(0x194).intOperand(0, 20).end());
    auto host = addFake(6);
    Mesh3DLayer* layer = mesh(20);
    // Layer 6 is a fake added after creation; operand 1 moves the mesh under it.
    run(Stream().command(0x195).intOperand(0, 20).intOperand(1, 6).end());
    EXPECT_EQ(layer->component()->getParent(), host->component());
    EXPECT_EQ(layer->component()->getDepth(), -20);  // no property changed
    // Opacity 0.5 is stored as a byte, 0.5 * 255 = 127.5 rounded to 128, and key(1) sets X.
    run(Stream().command(0x195).intOperand(0, 20).doubleOperand(key(10), 0.5).intOperand(key(1), 3).end());
    EXPECT_EQ(layer->storedOpacity(), 128);
    EXPECT_EQ(layer->component()->getX(), 3);
    EXPECT_EQ(layer->component()->getParent(), host->component());
    // A parent without a component leaves the layer detached.
    run(Stream().command(0x195).intOperand(0, 20).intOperand(1, 99).end());
    EXPECT_EQ(layer->component()->getParent(), nullptr);
}

TEST_F(Mesh3DCommandsTest, SetLeavesOtherLayersAlone) {
    run(Stream().command(0xC4).intOperand(0, 30).end());
    // Applied to camera layer 30, the mesh set command changes nothing: its camera id stays 0.
    run(Stream().command(0x195).intOperand(0, 30).intOperand(key(45), 4).intOperand(1, -3).end());
    auto* camera = dynamic_cast<tov::Camera3DLayer*>(manager.findLayer(30).get());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->cameraId(), 0);
}

TEST_F(Mesh3DCommandsTest, MovingTheCameraRecomputesTheMesh) {
    // The cube is placed at x -380, y 1240 and z -1500, which puts its left bound at 207 pixels.
    run(Stream().command(0x194).intOperand(0, 20).intOperand(key(Mesh3DLayer::kMeshSource), velmarin::test::kCubeMesh)
            .intOperand(key(Mesh3DLayer::kX), -380).intOperand(key(Mesh3DLayer::kX + 1), 1240)
            .intOperand(key(Mesh3DLayer::kX + 2), -1500).end());
    Mesh3DLayer* layer = mesh(20);
    const lumo::Rect before = layer->component()->getBounds();
    EXPECT_EQ(before.x, 207);
    // The camera command moves the eye back: the cube shrinks around the centre.
    run(Stream().command(0xC0).intOperand(0, 0).intOperand(8, -2000).end());
    const lumo::Rect back = layer->component()->getBounds();
    // Seen from farther away, the cube's left edge moves right and its width shrinks.
    EXPECT_GT(back.x, before.x);
    EXPECT_LT(back.width, before.width);
    // So does a camera layer.
    run(Stream().command(0xC4).intOperand(0, 31).intOperand(key(32), -500).end());
    // The camera layer brings the eye closer instead, so the left edge moves left and the cube
    // grows.
    const lumo::Rect near = layer->component()->getBounds();
    EXPECT_LT(near.x, before.x);
    EXPECT_GT(near.width, before.width);
}

}  // namespace
