/*
 * Exercises the camera command executors through LayerCommandRunner: each test writes commands
 * with keyed operands into a CodeStream, runs it, and inspects the runner's camera manager
 * `cameras` and layer `manager`. The tests use 0xC0 to set a camera, 0xC1 to clear one or reset
 * all, 0xC2 to read one into variables, and 0xC4 and 0xC5 to create and set camera layers. Values
 * read by 0xC2 land in the variables kInt, kDouble and kFlag, which the fixture's helpers load
 * back in their stored types.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layers/camera/Camera3DLayer.h"
#include "layers/commands/Camera3DCmdExecutor.h"
#include "layers/commands/Camera3DLayerCmdExecutor.h"
#include "tests/layers/LayerCommandRunner.h"

namespace {

using Stream = velmarin::test::CodeStream;
using velmarin::test::LayerCommandRunner;

// Counts change notifications so a test can tell how often a followed camera was reported.
struct CountingListener : tov::Camera3DListener {
    void onCameraChanged() override { ++calls; }
    int calls = 0;
};

class Camera3DCommandsTest : public LayerCommandRunner {
protected:
    Camera3DCommandsTest() {
        // The layer type shares `cameras` with the camera executor, so camera layers made by 0xC4
        // move the same cameras the tests read.
        manager.registerLayerType(std::make_shared<tov::Camera3DLayerType>(cameras));
        manager.registerLayerType(std::make_shared<velmarin::test::FakeLayerType>("ImageLayer"));
        addExecutor(&cameraCommands_);
        addExecutor(&layerCommands_);
    }

    // Each helper loads its variable in the width it was stored in; the flag counts any nonzero
    // byte as true.
    std::int32_t intVariable() const { return variable(kInt).int32Ptr().load(); }
    double doubleVariable() const { return variable(kDouble).doublePtr().load(); }
    bool flagVariable() const { return variable(kFlag).int8Ptr().load() != 0; }

private:
    tov::Camera3DCmdExecutor cameraCommands_{cameras};
    tov::Camera3DLayerCmdExecutor layerCommands_{manager};
};

TEST_F(Camera3DCommandsTest, SetMakesTheDefaultCameraFirstThenChangesIt) {
    // Id 3 has no camera yet, so the set first makes a default one sized to the 640x480 screen,
    // then applies key 8, the eye z.
    run(Stream().command(0xC0).intOperand(0, 3).doubleOperand(8, 500).end());
    const auto camera = cameras.getCamera(3);
    ASSERT_NE(camera, nullptr);
    const tov::Camera3D screen = tov::Camera3D::makeDefault(0, 0, 640, 480);
    EXPECT_EQ(camera->viewWidth, 640);
    EXPECT_EQ(camera->eye.x, screen.eye.x);
    EXPECT_EQ(camera->eye.z, 500.0f);

    // Integer keys, float keys rounded to float, unknown keys evaluated and dropped.
    run(Stream().command(0xC0).intOperand(0, 3).intOperand(1, 5).doubleOperand(5, 0.1).intOperand(18, 2)
            .intOperand(19, 7).intOperand(32, 1).end());
    EXPECT_EQ(camera->viewLeft, 5);
    EXPECT_EQ(camera->fovY, 0.1f);
    EXPECT_EQ(camera->autoOrientMode, 2);
    EXPECT_EQ(camera, cameras.getCamera(3));  // changed in place

    // Without key 0 nothing happens.
    run(Stream().command(0xC0).doubleOperand(8, 1).end());
    // The stream without key 0 left eye z at the 500 written above.
    EXPECT_EQ(camera->eye.z, 500.0f);
}

TEST_F(Camera3DCommandsTest, ListenersHearOfEachCameraTheyFollow) {
    CountingListener made, zero;
    cameras.addListener(4, &made);
    cameras.addListener(0, &zero);
    run(Stream().command(0xC0).intOperand(0, 4).end());
    EXPECT_EQ(made.calls, 1);  // made; no field given, nothing else
    // Clearing camera 0, then resetting all: camera 0 is told twice, 4 once.
    run(Stream().command(0xC1).intOperand(0, 0).intOperand(1, 1).end());
    EXPECT_EQ(zero.calls, 2);
    EXPECT_EQ(made.calls, 2);
    EXPECT_NE(cameras.getCamera(0), nullptr);
    EXPECT_EQ(cameras.getCamera(4), nullptr);
    // One camera alone; an id without an entry changes nothing.
    run(Stream().command(0xC0).intOperand(0, 4).end());
    run(Stream().command(0xC1).intOperand(0, 4).intOperand(1, 0).end());
    run(Stream().command(0xC1).intOperand(0, 77).end());
    EXPECT_EQ(cameras.getCamera(4), nullptr);
    EXPECT_NE(cameras.getCamera(0), nullptr);
    // Two more calls: one when 0xC0 made camera 4 again, one when key 1 = 0 cleared only that
    // camera.
    EXPECT_EQ(made.calls, 4);
    EXPECT_EQ(cameras.findEntry(77), nullptr);
    // The listeners are stack objects, so they are removed before they go out of scope while
    // `cameras` lives on.
    cameras.removeListener(4, &made);
    cameras.removeListener(0, &zero);
}

TEST_F(Camera3DCommandsTest, GetWritesFieldsOrZerosAndWhetherTheCameraExists) {
    cameras.updateCamera(0, {.eyeZ = -100.25f});
    run(Stream().command(0xC2).intOperand(0, 0).operand(3, ref(kInt)).operand(8, ref(kDouble))
            .operand(32, ref(kFlag)).end());
    // Key 3 read the default view width and key 8 the eye z set above, widened to double; key 32
    // reports that camera 0 exists.
    EXPECT_EQ(intVariable(), 640);
    EXPECT_EQ(doubleVariable(), -100.25);
    EXPECT_TRUE(flagVariable());

    run(Stream().command(0xC2).intOperand(0, 0).operand(18, ref(kInt)).operand(5, ref(kDouble)).end());
    // Key 18 gives the default auto-orient mode, 1, and key 5 the float fovY widened to double.
    EXPECT_EQ(intVariable(), 1);
    EXPECT_EQ(doubleVariable(), static_cast<double>(cameras.getCamera(0)->fovY));

    run(Stream().command(0xC2).intOperand(0, 6).operand(1, ref(kInt)).operand(15, ref(kDouble))
            .operand(32, ref(kFlag)).end());
    // Camera 6 does not exist, so each requested field reads zero and the flag is false.
    EXPECT_EQ(intVariable(), 0);
    EXPECT_EQ(doubleVariable(), 0.0);
    EXPECT_FALSE(flagVariable());
    EXPECT_EQ(cameras.findEntry(6), nullptr);  // reading makes no entry
}

TEST_F(Camera3DCommandsTest, CreateBindsTheNewLayerAndMovesItsCamera) {
    cameras.createCamera(1, 0, 0, 640, 480);
    auto old = addFake(50);
    // Key 40 is CAMERA_ID, 46 EYE_X; 59 would be property 43 and is skipped.
    run(Stream().command(0xC4).intOperand(0, 50).intOperand(40, 1).intOperand(46, 100).intOperand(59, 3)
            .intOperand(1, 7).end());
    auto* layer = dynamic_cast<tov::Camera3DLayer*>(manager.findLayer(50).get());
    ASSERT_NE(layer, nullptr);
    // Layer operand keys are property index + 16, so key 40 set camera id 1 and key 46, property
    // 30, moved that camera's eye x.
    EXPECT_EQ(layer->cameraId(), 1);
    EXPECT_EQ(cameras.getCamera(1)->eye.x, 100.0f);
    EXPECT_EQ(layer->getProperty(3), 0.0);  // no defaults

    // Key 47 is property 31, the eye y of the camera the layer follows.
    run(Stream().command(0xC5).intOperand(0, 50).doubleOperand(47, 12.5).end());
    EXPECT_EQ(cameras.getCamera(1)->eye.y, 12.5f);

    // Neither a global id nor a missing key 0 makes a layer.
    run(Stream().command(0xC4).intOperand(0, -3).end());
    run(Stream().command(0xC4).intOperand(40, 1).end());
    EXPECT_EQ(manager.findLayerIdsByTypeName("Camera3DLayer"), std::vector<std::int32_t>{50});
}

TEST_F(Camera3DCommandsTest, SetLeavesOtherLayersAlone) {
    auto image = addFake(8, -3, 0, "ImageLayer");
    run(Stream().command(0xC5).intOperand(0, 8).intOperand(40, 3).intOperand(17, 40).end());
    // Keys 40 and 17 name properties 24 and 1; on the image layer both still read 0.
    EXPECT_EQ(image->getProperty(24), 0.0);
    EXPECT_EQ(image->getProperty(1), 0.0);
    run(Stream().command(0xC5).intOperand(0, 9).intOperand(40, 3).end());
    EXPECT_EQ(manager.findLayer(9), nullptr);
}

}  // namespace
