/*
 * Keeps a map from camera id to an entry that holds an optional shared camera and the listeners
 * following that id. Every method that makes, changes or releases a camera then tells that entry's
 * listeners through notify, while getCamera and getViewProjection only read. An entry can hold
 * listeners and no camera, so a listener may wait on an id before its camera exists. save writes
 * each entry holding a camera as its id plus a 72-byte record, and load rebuilds the map from
 * those records.
 */
#include "layers/camera/Camera3DManager.h"

#include <algorithm>
#include <bit>

#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

// Listeners may add or remove listeners while they are told, so the list is
// copied first.
void notify(const std::vector<Camera3DListener*>& listeners) {
    const std::vector<Camera3DListener*> copy = listeners;
    for (Camera3DListener* l : copy) l->onCameraChanged();
}

// The float travels as its raw bits in a u32, so every value, NaN included, reads back bit for
// bit.
void writeFloat(lumo::io::OutputStream& out, float v) { lumo::io::writeUInt32(out, std::bit_cast<std::uint32_t>(v)); }
float readFloat(lumo::io::InputStream& in) { return std::bit_cast<float>(lumo::io::readUInt32(in)); }

void writeVector(lumo::io::OutputStream& out, const Vector3f& v) {
    writeFloat(out, v.x);
    writeFloat(out, v.y);
    writeFloat(out, v.z);
}

Vector3f readVector(lumo::io::InputStream& in) {
    Vector3f v;
    v.x = readFloat(in);
    v.y = readFloat(in);
    v.z = readFloat(in);
    return v;
}

// The 72-byte camera record: viewport, lens, eye, rotation, orientation,
// target and auto-orient mode.
void writeCamera(lumo::io::OutputStream& out, const Camera3D& c) {
    // Four int32 (16 bytes), one float (4), four vectors of three floats (48) and one int32 (4)
    // make 72 bytes; readCamera must read in this same order.
    lumo::io::writeInt32(out, c.viewLeft);
    lumo::io::writeInt32(out, c.viewTop);
    lumo::io::writeInt32(out, c.viewWidth);
    lumo::io::writeInt32(out, c.viewHeight);
    writeFloat(out, c.fovY);
    writeVector(out, c.eye);
    writeVector(out, c.rotation);
    writeVector(out, c.orientation);
    writeVector(out, c.target);
    lumo::io::writeInt32(out, c.autoOrientMode);
}

Camera3D readCamera(lumo::io::InputStream& in) {
    Camera3D c;
    c.viewLeft = lumo::io::readInt32(in);
    c.viewTop = lumo::io::readInt32(in);
    c.viewWidth = lumo::io::readInt32(in);
    c.viewHeight = lumo::io::readInt32(in);
    c.fovY = readFloat(in);
    c.eye = readVector(in);
    c.rotation = readVector(in);
    c.orientation = readVector(in);
    c.target = readVector(in);
    c.autoOrientMode = lumo::io::readInt32(in);
    return c;
}

// Stores a given value; true when it differed (floats by ==, so NaN differs).
template <typename T>
bool assign(T& field, const std::optional<T>& value) {
    if (!value) return false;
    const bool differs = !(field == *value);
    field = *value;
    return differs;
}

}  // namespace

// Listeners are told only when a camera was actually released; the entry and its listener list
// stay.
void Camera3DManager::CameraEntry::clearCamera() {
    if (!camera) return;
    camera.reset();
    notify(listeners);
}

Camera3DManager::Camera3DManager(std::int32_t screenWidth, std::int32_t screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    reset();
}

bool Camera3DManager::reset() {
    entries_.clear();
    createCamera(0, 0, 0, screenWidth_, screenHeight_);
    return true;
}

void Camera3DManager::createCamera(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // operator[] makes the entry when it is absent and keeps the listeners of one that exists; the
    // new object replaces the old pointer, and holders of the old shared_ptr keep the old camera
    // until they fetch again.
    CameraEntry& entry = entries_[id];
    entry.camera = std::make_shared<Camera3D>(Camera3D::makeDefault(x, y, w, h));
    notify(entry.listeners);
}

void Camera3DManager::ensureCamera(std::int32_t id) {
    // entries_[id] makes an empty entry for an unknown id before createCamera fills it.
    if (!entries_[id].camera) createCamera(id, 0, 0, screenWidth_, screenHeight_);
}

void Camera3DManager::updateCamera(std::int32_t id, const CameraUpdate& u) {
    CameraEntry& entry = entries_[id];
    if (!entry.camera) return;
    Camera3D& c = *entry.camera;
    // Each assign runs, because |= on bool does not short-circuit, so every given value is stored
    // even after an earlier one differed.
    bool changed = false;
    changed |= assign(c.viewLeft, u.viewLeft);
    changed |= assign(c.viewTop, u.viewTop);
    changed |= assign(c.viewWidth, u.viewWidth);
    changed |= assign(c.viewHeight, u.viewHeight);
    changed |= assign(c.fovY, u.fovY);
    changed |= assign(c.eye.x, u.eyeX);
    changed |= assign(c.eye.y, u.eyeY);
    changed |= assign(c.eye.z, u.eyeZ);
    changed |= assign(c.rotation.x, u.rotationX);
    changed |= assign(c.rotation.y, u.rotationY);
    changed |= assign(c.rotation.z, u.rotationZ);
    changed |= assign(c.orientation.x, u.orientationX);
    changed |= assign(c.orientation.y, u.orientationY);
    changed |= assign(c.orientation.z, u.orientationZ);
    changed |= assign(c.target.x, u.targetX);
    changed |= assign(c.target.y, u.targetY);
    changed |= assign(c.target.z, u.targetZ);
    changed |= assign(c.autoOrientMode, u.autoOrientMode);
    if (changed) c.dirty = true;
    // A camera already marked dirty is recomputed and announced even when this update changed
    // nothing.
    if (!c.dirty) return;
    c.updateMatrices();
    notify(entry.listeners);
}

std::shared_ptr<Camera3D> Camera3DManager::getCamera(std::int32_t id) const {
    const auto it = entries_.find(id);
    // Uses find rather than operator[], so a read never makes an entry and the method can stay
    // const.
    return it == entries_.end() ? nullptr : it->second.camera;
}

Matrix4f Camera3DManager::getViewProjection(std::int32_t id) const {
    const std::shared_ptr<Camera3D> camera = getCamera(id);
    if (camera) return camera->viewProjection;
    Matrix4f identity;
    identity.setIdentity();
    return identity;
}

Camera3DManager::CameraEntry* Camera3DManager::findEntry(std::int32_t id) {
    const auto it = entries_.find(id);
    // The pointer stays valid while other ids are added, since std::map nodes do not move; reset
    // and load, which clear entries_, end it.
    return it == entries_.end() ? nullptr : &it->second;
}

void Camera3DManager::addListener(std::int32_t id, Camera3DListener* listener) {
    if (listener == nullptr) return;
    // operator[] makes an entry for an id without a camera, so a listener can be registered before
    // its camera exists; erasing before pushing keeps each listener at most once.
    std::vector<Camera3DListener*>& list = entries_[id].listeners;
    std::erase(list, listener);
    list.push_back(listener);
}

void Camera3DManager::removeListener(std::int32_t id, Camera3DListener* listener) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    std::vector<Camera3DListener*>& list = it->second.listeners;
    // Only the first match is removed, which is enough because addListener keeps one copy; an
    // unknown id makes no entry.
    const auto at = std::find(list.begin(), list.end(), listener);
    if (at != list.end()) list.erase(at);
}

void Camera3DManager::resetAllCameras() {
    // A listener may make entries while it is told; those are left alone.
    std::vector<std::int32_t> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    // Only cameras are released, while entries and listeners stay; camera 0's listeners are told
    // twice, once by clearCamera and once by createCamera.
    for (const std::int32_t id : ids) entries_[id].clearCamera();
    createCamera(0, 0, 0, screenWidth_, screenHeight_);
}

void Camera3DManager::save(lumo::io::OutputStream& out) {
    // The count must lead the record, so a first pass counts entries with a camera; for entries
    // {0: camera, 3: listeners only, 5: camera} it writes 2, then id 0 and id 5 in ascending
    // order.
    const auto held = std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.camera; });
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(held));
    for (const auto& [id, entry] : entries_) {
        if (!entry.camera) continue;
        lumo::io::writeInt32(out, id);
        writeCamera(out, *entry.camera);
    }
}

bool Camera3DManager::load(lumo::io::InputStream& in) {
    // Clearing drops the listener lists too; the matrices are not in the record, so each camera is
    // recomputed as it is read, and a repeated id keeps the later camera.
    entries_.clear();
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        auto camera = std::make_shared<Camera3D>(readCamera(in));
        camera->updateMatrices();
        entries_[id].camera = std::move(camera);
    }
    return true;
}

}  // namespace tov
