/*
 * Tests Camera3DLayer alone against a Camera3DManager sized 640x480: property writes are held by
 * the layer and pushed to its followed camera on update, while reads go straight through to the
 * camera, or give zero when the id has none. It also checks the property descriptions and the
 * saved record, which keeps the camera id but none of the camera's fields, so a loaded layer
 * follows whatever camera that id holds later.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layers/camera/Camera3DLayer.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/RecordDamage.h"

namespace {

using tov::Camera3DLayer;

// Property indices used below; the camera's own properties run from 24 to 42.
enum : int { kCameraId = 24, kViewLeft = 25, kViewWidth = 27, kFovY = 29, kEyeX = 30, kEyeZ = 32, kAutoOrient = 42 };

std::vector<std::uint8_t> saved(Camera3DLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

class Camera3DLayerTest : public ::testing::Test {
protected:
    // The manager starts with camera 0, which a new layer follows, so its reads show a 640x480
    // default.
    tov::Camera3DManager cameras{640, 480};
    tov::Camera3DLayerType type{cameras};

    std::shared_ptr<Camera3DLayer> load(const std::vector<std::uint8_t>& bytes) {
        return std::static_pointer_cast<Camera3DLayer>(velmarin::test::loadLayerRecord(type, bytes));
    }
};

TEST_F(Camera3DLayerTest, CameraIdIsTheFloorAndFieldsConvertByTheirType) {
    for (int id : {2, -1}) cameras.createCamera(id, 0, 0, 100, 100);
    Camera3DLayer layer(cameras);
    layer.setProperty(kCameraId, 2.7);
    layer.update();
    // The id is floored: 2.7 gives 2 here and -0.5 gives -1 below, not the 0 that truncation would
    // give.
    EXPECT_EQ(layer.cameraId(), 2);
    layer.setProperty(kCameraId, -0.5);
    layer.setProperty(kViewLeft, -3.7);
    layer.setProperty(kFovY, 0.1);  // rounded to float
    layer.setProperty(kAutoOrient, 2.9);
    layer.update();
    EXPECT_EQ(layer.cameraId(), -1);
    const auto camera = cameras.getCamera(-1);
    // Integer camera fields truncate instead: -3.7 becomes -3 and auto-orient mode 2.9 becomes 2.
    EXPECT_EQ(camera->viewLeft, -3);
    EXPECT_EQ(camera->fovY, 0.1f);
    EXPECT_EQ(camera->autoOrientMode, 2);
    EXPECT_EQ(layer.getProperty(kViewLeft), -3.0);
    EXPECT_EQ(layer.getProperty(kFovY), static_cast<double>(0.1f));
    // The view-left write reached only camera -1, the id in force when update ran.
    EXPECT_EQ(cameras.getCamera(2)->viewLeft, 0);  // the old camera is left alone
}

TEST_F(Camera3DLayerTest, EyeAndCameraIdInOneUpdateMoveTheNewCamera) {
    cameras.createCamera(3, 0, 0, 640, 480);
    const float oldEye = cameras.getCamera(0)->eye.x;
    Camera3DLayer layer(cameras);
    layer.setProperty(kEyeX, 77.5);  // written before the id, still for the new camera
    layer.setProperty(kCameraId, 3);
    EXPECT_EQ(layer.getProperty(kEyeX), 77.5);  // pending reads back
    layer.update();
    EXPECT_EQ(cameras.getCamera(3)->eye.x, 77.5f);
    EXPECT_EQ(cameras.getCamera(0)->eye.x, oldEye);
}

TEST_F(Camera3DLayerTest, ReadsFollowTheCameraAndAnIdWithoutOneReadsZero) {
    Camera3DLayer layer(cameras);
    EXPECT_EQ(layer.getProperty(kViewWidth), 640.0);
    EXPECT_EQ(layer.getProperty(kAutoOrient), 1.0);
    // Common property 10 reads 0 here, and index 43 lies past the last property.
    EXPECT_EQ(layer.getProperty(10), 0.0);
    EXPECT_EQ(layer.getProperty(43), 0.0);
    layer.setProperty(43, 5);  // beyond the layer's properties: ignored
    EXPECT_EQ(layer.getProperty(43), 0.0);
    // A camera changed behind the layer's back reads through.
    cameras.updateCamera(0, {.viewWidth = 320});
    EXPECT_EQ(layer.getProperty(kViewWidth), 320.0);

    // Id 9 has no camera, so the pending eye z goes nowhere and reads 0 afterwards, while the id
    // itself reads back 9.
    layer.setProperty(kCameraId, 9);
    layer.setProperty(kEyeZ, 5);
    layer.update();
    EXPECT_EQ(cameras.getCamera(9), nullptr);  // updating makes no camera
    EXPECT_EQ(layer.getProperty(kEyeZ), 0.0);
    EXPECT_EQ(layer.getProperty(kCameraId), 9.0);
}

TEST_F(Camera3DLayerTest, DescribesItsCameraProperties) {
    Camera3DLayer layer(cameras);
    struct Case {
        int index;
        const char* name;
        bool discrete;
        int unit;
    };
    for (const Case& c : {Case{24, "CAMERA_ID", true, 1}, Case{25, "VIEW_LEFT", false, 1}, Case{29, "FOV_Y", false, 10},
                          Case{30, "EYE_X", false, 2048}, Case{36, "ORX", false, 10},
                          Case{42, "AUTO_ORIENT_MODE", true, 1}, Case{10, "OPACITY", false, 255}}) {
        const tov::LayerPropertyInfo* info = layer.propertyInfo(c.index);
        ASSERT_NE(info, nullptr) << c.index;
        EXPECT_STREQ(info->name, c.name);
        EXPECT_EQ(info->discrete, c.discrete) << c.name;
        EXPECT_EQ(info->unit, c.unit) << c.name;
    }
    // Indices 18 to 23 fall between the common and camera properties, 43 is past the end, and -1
    // is out of range.
    for (int index : {18, 23, 43, -1}) EXPECT_EQ(layer.propertyInfo(index), nullptr) << index;
    EXPECT_EQ(layer.component(), nullptr);
    EXPECT_STREQ(type.create()->typeName(), "Camera3DLayer");
}

TEST_F(Camera3DLayerTest, RecordKeepsTheCameraIdAndNotTheCamera) {
    cameras.createCamera(5, 11, 0, 200, 100);
    Camera3DLayer layer(cameras);
    layer.setProperty(kCameraId, 5);
    layer.update();
    layer.setProperty(3, 8);  // pending common values are saved as they stand
    const std::vector<std::uint8_t> bytes = saved(layer);
    // 8 + 25 * 8 = 208 bytes: an 8-byte tag, then doubles read at 8 + index * 8, so property 3
    // sits at 32 and the camera id at 200.
    ASSERT_EQ(bytes.size(), 208u);
    EXPECT_EQ(std::memcmp(bytes.data(), "Camr\0\0\0\0", 8), 0);
    double z = 0, id = 0;
    std::memcpy(&z, bytes.data() + 8 + 3 * 8, 8);
    std::memcpy(&id, bytes.data() + 8 + 24 * 8, 8);
    EXPECT_EQ(z, 8.0);
    EXPECT_EQ(id, 5.0);

    // A fresh manager: the layer follows camera 5 once the cameras are back.
    lumo::io::ByteArrayOutputStream cameraRecord;
    cameras.save(cameraRecord);
    // After the reset camera 5 is gone, so the loaded layer reads zero until the camera record is
    // loaded back.
    cameras.reset();
    const auto loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->cameraId(), 5);
    EXPECT_EQ(loaded->getProperty(3), 0.0);  // the common values are dropped
    EXPECT_EQ(loaded->getProperty(kViewLeft), 0.0);
    lumo::io::MemoryInputStream in(cameraRecord.data(), cameraRecord.data() + cameraRecord.size());
    ASSERT_TRUE(cameras.load(in));
    EXPECT_EQ(loaded->getProperty(kViewLeft), 11.0);
    loaded->setProperty(kEyeX, 3);
    loaded->update();
    // The loaded layer's update writes to camera 5, since only the id came from the record.
    EXPECT_EQ(cameras.getCamera(5)->eye.x, 3.0f);
}

TEST_F(Camera3DLayerTest, DamagedRecordsFailCleanly) {
    Camera3DLayer layer(cameras);
    velmarin::test::expectDamagedRecordsFailCleanly(type, saved(layer));
    // Camera 0 in the shared manager survives the failed loads.
    EXPECT_NE(cameras.getCamera(0), nullptr);
}

}  // namespace
