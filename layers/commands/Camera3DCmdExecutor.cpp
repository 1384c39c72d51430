/*
 * Serves the three camera commands. It reads keyed operands into a Camera3DManager update, or
 * copies a camera's fields into variable references. Keys 1 to 4 and 18 travel as integers and
 * keys 5 to 17 as floats, in the order of the arrays in setField and fieldValue, so the key
 * decides both how an operand is read and which field it names. A missing id key makes setCamera
 * and getCamera do nothing.
 */
#include "layers/commands/Camera3DCmdExecutor.h"

#include <array>
#include <optional>

#include "layers/camera/Camera3DManager.h"
#include "layers/manager/LayerValueConversions.h"
#include "scenario/vars/VariableManager.h"

namespace tov {
namespace {

constexpr std::uint8_t kFirstField = 1;
constexpr std::uint8_t kFieldCount = 18;

// Keys 1 to 4 and 18 are integers, the others floats.
bool isIntegerField(std::uint8_t key) { return key <= 4 || key == 18; }

using Update = Camera3DManager::CameraUpdate;

void setField(Update& u, std::uint8_t key, CodeReader& reader) {
    if (isIntegerField(key)) {
        // The key decides the read, so an integer field consumes an integer operand and every
        // other field consumes a double.
        const std::int32_t v = reader.readInt();
        switch (key) {
            case 1: u.viewLeft = v; break;
            case 2: u.viewTop = v; break;
            case 3: u.viewWidth = v; break;
            case 4: u.viewHeight = v; break;
            // Among the integer keys, only key 18 reaches the default branch.
            default: u.autoOrientMode = v; break;
        }
        return;
    }
    // Doubles are narrowed to float before they are stored.
    const float v = roundToFloat(reader.readDouble());
    std::optional<float>* floats[] = {&u.fovY,         &u.eyeX,         &u.eyeY,         &u.eyeZ,
                                      &u.rotationX,    &u.rotationY,    &u.rotationZ,    &u.orientationX,
                                      &u.orientationY, &u.orientationZ, &u.targetX,      &u.targetY,
                                      &u.targetZ};
    *floats[key - 5] = v;
}

// The field of key 1 to 18 as the variable receives it.
double fieldValue(const Camera3D& c, std::uint8_t key) {
    const float floats[] = {c.fovY,          c.eye.x,         c.eye.y,         c.eye.z,    c.rotation.x,
                            c.rotation.y,    c.rotation.z,    c.orientation.x, c.orientation.y,
                            c.orientation.z, c.target.x,      c.target.y,      c.target.z};
    switch (key) {
        case 1: return c.viewLeft;
        case 2: return c.viewTop;
        case 3: return c.viewWidth;
        case 4: return c.viewHeight;
        case 18: return c.autoOrientMode;
        // Keys 5 to 17 use the same mapping as setField. Integer fields come back as doubles and
        // are cast again by getCamera.
        default: return floats[key - 5];
    }
}

bool isFieldKey(std::uint8_t key) { return key >= kFirstField && key < kFirstField + kFieldCount; }

}  // namespace

const Camera3DCmdExecutor::Command Camera3DCmdExecutor::kCommands[3] = {
    {kSetCamera, false, &Camera3DCmdExecutor::setCamera},
    {kClearCameras, false, &Camera3DCmdExecutor::clearCameras},
    {kGetCamera, false, &Camera3DCmdExecutor::getCamera},
};

bool Camera3DCmdExecutor::setCamera(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    Update update;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (isFieldKey(key)) setField(update, key, reader);
        else return false;
        return true;
    });
    if (!id) return false;
    // ensureCamera runs first, so an id without a camera gets one before the update. Fields whose
    // keys were not given stay empty optionals.
    cameras_.ensureCamera(*id);
    cameras_.updateCamera(*id, update);
    return false;
}

bool Camera3DCmdExecutor::clearCameras(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    bool all = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (key == 1) all = reader.readBool();
        else return false;
        return true;
    });
    // An id without an entry is skipped. With both keys, the one camera is cleared and then all
    // cameras are reset.
    if (id)
        if (Camera3DManager::CameraEntry* entry = cameras_.findEntry(*id)) entry->clearCamera();
    if (all) cameras_.resetAllCameras();
    return false;
}

bool Camera3DCmdExecutor::getCamera(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    // The array is indexed by the key itself, so slot 0 stays unused.
    std::array<std::optional<ystvm::ValueRef>, kFirstField + kFieldCount> fields;
    std::optional<ystvm::ValueRef> exists;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (isFieldKey(key)) fields[key] = reader.readVariableRef();
        else if (key == kExistsKey) exists = reader.readVariableRef();
        else return false;
        return true;
    });
    if (!id) return false;
    const std::shared_ptr<Camera3D> camera = cameras_.getCamera(*id);
    for (std::uint8_t key = kFirstField; key < kFirstField + kFieldCount; ++key) {
        if (!fields[key]) continue;
        // With no camera, every requested variable receives 0 and the exists variable receives
        // false. A viewport width of 1280 is written back as the integer 1280.
        const double value = camera ? fieldValue(*camera, key) : 0.0;
        if (isIntegerField(key)) setIntValue(*fields[key], static_cast<std::int32_t>(value));
        else setDoubleValue(*fields[key], value);
    }
    if (exists) setBoolValue(*exists, camera != nullptr);
    return false;
}

}  // namespace tov
