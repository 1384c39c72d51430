/*
 * Connects the generic layer properties to one camera of a Camera3DManager. Writes wait in
 * pending_ until update, which takes a new camera id first and then sends only the written field
 * values as one CameraUpdate. Reads prefer a pending value, then the stored id, then the live
 * camera field. save and load carry properties 0 to 24, so the layer's record names a camera but
 * never holds its fields.
 */
#include "layers/camera/Camera3DLayer.h"

#include <array>

#include "layers/camera/Camera3DManager.h"
#include "layers/manager/LayerCreation.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "Camr";
// Property index of the first camera field: property 24 is CAMERA_ID, so field i is property 25 +
// i, and property 42 is AUTO_ORIENT_MODE.
constexpr int kFirstField = 25;

using K = LayerPropertyInfo::ResourceKind;

// 24 to 42.
constexpr std::array<LayerPropertyInfo, 19> kCameraProperties{{
    {"CAMERA_ID", true, K::kNumber, 1},
    {"VIEW_LEFT", false, K::kNumber, 1},
    {"VIEW_TOP", false, K::kNumber, 1},
    {"VIEW_WIDTH", false, K::kNumber, 1},
    {"VIEW_HEIGHT", false, K::kNumber, 1},
    {"FOV_Y", false, K::kNumber, 10},
    {"EYE_X", false, K::kNumber, 2048},
    {"EYE_Y", false, K::kNumber, 2048},
    {"EYE_Z", false, K::kNumber, 2048},
    {"RX", false, K::kNumber, 10},
    {"RY", false, K::kNumber, 10},
    {"RZ", false, K::kNumber, 10},
    {"ORX", false, K::kNumber, 10},
    {"ORY", false, K::kNumber, 10},
    {"ORZ", false, K::kNumber, 10},
    {"TARGET_X", false, K::kNumber, 2048},
    {"TARGET_Y", false, K::kNumber, 2048},
    {"TARGET_Z", false, K::kNumber, 2048},
    {"AUTO_ORIENT_MODE", true, K::kNumber, 1},
}};

// The camera field of property 25 + i.
double cameraField(const Camera3D& c, int i) {
    // Index 17, and any other value past 16, falls to the default and reads autoOrientMode;
    // callers pass only 0 to 17.
    switch (i) {
        case 0: return c.viewLeft;
        case 1: return c.viewTop;
        case 2: return c.viewWidth;
        case 3: return c.viewHeight;
        case 4: return c.fovY;
        case 5: return c.eye.x;
        case 6: return c.eye.y;
        case 7: return c.eye.z;
        case 8: return c.rotation.x;
        case 9: return c.rotation.y;
        case 10: return c.rotation.z;
        case 11: return c.orientation.x;
        case 12: return c.orientation.y;
        case 13: return c.orientation.z;
        case 14: return c.target.x;
        case 15: return c.target.y;
        case 16: return c.target.z;
        default: return c.autoOrientMode;
    }
}

// The optional of the camera field of property 25 + i.
void setUpdateField(Camera3DManager::CameraUpdate& u, int i, double v) {
    // The integer fields go through truncateToInt32 and the rest through roundToFloat; for
    // example, property 30 gives i = 5 and sets eyeX.
    switch (i) {
        case 0: u.viewLeft = truncateToInt32(v); break;
        case 1: u.viewTop = truncateToInt32(v); break;
        case 2: u.viewWidth = truncateToInt32(v); break;
        case 3: u.viewHeight = truncateToInt32(v); break;
        case 4: u.fovY = roundToFloat(v); break;
        case 5: u.eyeX = roundToFloat(v); break;
        case 6: u.eyeY = roundToFloat(v); break;
        case 7: u.eyeZ = roundToFloat(v); break;
        case 8: u.rotationX = roundToFloat(v); break;
        case 9: u.rotationY = roundToFloat(v); break;
        case 10: u.rotationZ = roundToFloat(v); break;
        case 11: u.orientationX = roundToFloat(v); break;
        case 12: u.orientationY = roundToFloat(v); break;
        case 13: u.orientationZ = roundToFloat(v); break;
        case 14: u.targetX = roundToFloat(v); break;
        case 15: u.targetY = roundToFloat(v); break;
        case 16: u.targetZ = roundToFloat(v); break;
        default: u.autoOrientMode = truncateToInt32(v); break;
    }
}

}  // namespace

const LayerPropertyInfo* Camera3DLayer::propertyInfo(int index) const {
    if (index >= kCameraIdProperty && index < kPropertyCount)
        return &kCameraProperties[static_cast<std::size_t>(index - kCameraIdProperty)];
    return commonLayerPropertyInfo(index);
}

double Camera3DLayer::getProperty(int index) {
    if (index < 0 || index >= kPropertyCount) return 0.0;
    // A pending value wins, so a value just written reads back before update runs.
    if (const double* value = pending_.valuePointer(index)) return *value;
    if (index == kCameraIdProperty) return cameraId_;
    // Properties 0 to 23 have no live state in this layer and read 0.
    if (index < kFirstField) return 0.0;
    const std::shared_ptr<Camera3D> camera = cameras_.getCamera(cameraId_);
    // When the id has no camera, every field reads 0.
    return camera ? cameraField(*camera, index - kFirstField) : 0.0;
}

void Camera3DLayer::setProperty(int index, double value) { pending_.set(index, value); }

bool Camera3DLayer::update() {
    // The id is taken before the fields are gathered, so fields written in the same batch as a new
    // CAMERA_ID go to the new camera.
    if (const double* id = pending_.valuePointer(kCameraIdProperty)) cameraId_ = floorToInt32(*id);
    // Reports true whenever anything was written, even when the camera does not exist.
    const bool anything = !pending_.empty();
    Camera3DManager::CameraUpdate change;
    bool fieldGiven = false;
    for (int index = kFirstField; index < kPropertyCount; ++index) {
        if (const double* value = pending_.valuePointer(index)) {
            setUpdateField(change, index - kFirstField, *value);
            fieldGiven = true;
        }
    }
    // Skipped when only the id or common properties were written, because updateCamera inserts an
    // entry for any id it has not seen.
    if (fieldGiven) cameras_.updateCamera(cameraId_, change);
    pending_.clear();
    return anything;
}

void Camera3DLayer::save(lumo::io::OutputStream& out) {
    // Writes only properties 0 to 24: the id, but none of the camera fields, which Camera3DManager
    // saves itself.
    writePropertyRecord(out, kTag, kSavedPropertyCount, *this);
}

bool Camera3DLayer::load(lumo::io::InputStream& in) {
    if (!readPropertyRecord(in, kTag, kSavedPropertyCount, *this)) return false;
    // update applies the values the read left pending and takes the saved camera id; the record
    // carries no camera fields.
    update();
    return true;
}

std::shared_ptr<ManagedLayer> Camera3DLayerType::create() { return std::make_shared<Camera3DLayer>(cameras_); }

std::shared_ptr<ManagedLayer> Camera3DLayerType::createFromStream(lumo::io::InputStream& in) {
    auto layer = std::make_shared<Camera3DLayer>(cameras_);
    // A record of another tag or version yields null; an exception from a short record passes
    // through.
    return layer->load(in) ? layer : nullptr;
}

std::shared_ptr<Camera3DLayer> createCamera3DLayer(LayerManager& layers, std::int32_t id,
                                                   const Camera3DLayer::Values& values) {
    return createLayerInPlace<Camera3DLayer>(layers, id, values);
}

}  // namespace tov
