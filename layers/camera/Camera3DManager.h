#pragma once
// The numbered 3D cameras of the game, each with the listeners that follow
// it. Camera 0 exists after every reset and shows the plane z = 0 on the
// screen's pixels. The cameras are saved with the game (no tag: the record is
// known by the holder's place): u32 the number of ids holding a camera, then
// for each in ascending id order the i32 id and the 72-byte camera record.
// Listener lists are not saved; reset and load drop them, so the manager is
// registered before the holders whose objects follow cameras.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "layers/camera/Camera3D.h"
#include "layers/camera/Camera3DListener.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class Camera3DManager : public ContextHolder {
public:
    struct CameraEntry {
        std::vector<Camera3DListener*> listeners;  // each at most once; not owned
        std::shared_ptr<Camera3D> camera;

        // Releases the camera, when there is one, and tells the listeners.
        void clearCamera();
    };

    // One optional value per camera field, in the fields' order; a value that
    // is absent leaves its field alone.
    // Callers name only the fields they change ({.eyeX = 420.0f}).
    struct CameraUpdate {
        std::optional<std::int32_t> viewLeft{}, viewTop{}, viewWidth{}, viewHeight{};
        std::optional<float> fovY{};
        std::optional<float> eyeX{}, eyeY{}, eyeZ{};
        std::optional<float> rotationX{}, rotationY{}, rotationZ{};
        std::optional<float> orientationX{}, orientationY{}, orientationZ{};
        std::optional<float> targetX{}, targetY{}, targetZ{};
        std::optional<std::int32_t> autoOrientMode{};
    };

    Camera3DManager(std::int32_t screenWidth, std::int32_t screenHeight);

    // Drops every entry with its listeners, then makes camera 0 for the screen.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Throws lumo::io::IOFormatException on a short record; the cameras read
    // before it stay.
    bool load(lumo::io::InputStream& in) override;

    // The default camera for the rectangle, in place of any camera of the id.
    void createCamera(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // A default camera for the screen when the id holds none.
    void ensureCamera(std::int32_t id);
    // Changes the given fields of the id's camera; when any value differed
    // (NaN always differs), recomputes the matrices and tells the listeners.
    // An id without a camera gets an empty entry and nothing else.
    void updateCamera(std::int32_t id, const CameraUpdate& update);
    // Empty when the id has no entry or no camera; makes no entry.
    std::shared_ptr<Camera3D> getCamera(std::int32_t id) const;
    // The identity when the id has no camera.
    Matrix4f getViewProjection(std::int32_t id) const;

    // A listener added again moves to the end of its id's list; null is ignored.
    void addListener(std::int32_t id, Camera3DListener* listener);
    void removeListener(std::int32_t id, Camera3DListener* listener);
    // Releases every camera (telling their listeners), then makes camera 0.
    void resetAllCameras();

    // The id's entry, null when it has none (the camera commands clear one
    // camera through it).
    CameraEntry* findEntry(std::int32_t id);
    const std::map<std::int32_t, CameraEntry>& entries() const { return entries_; }
    std::int32_t screenWidth() const { return screenWidth_; }
    std::int32_t screenHeight() const { return screenHeight_; }

private:
    std::map<std::int32_t, CameraEntry> entries_;
    std::int32_t screenWidth_;
    std::int32_t screenHeight_;
};

}  // namespace tov
