#pragma once
// The 3D placement of an image-based layer: a local matrix (moves, origin,
// scale, two sets of rotations, an optional orientation towards its camera
// and the position) followed by the view-projection of a numbered camera.
// While it is the layer's current transform it follows that camera, and a
// change of the camera recomputes the layer's matrix at once. With auto-Z the
// layer's depth among its siblings follows its distance from the camera.

#include <cstdint>

#include "layers/camera/Camera3DListener.h"
#include "layers/image/ImageTransform.h"

namespace tov {

class Camera3DManager;

struct Vector3Params {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class ImageTransform3D final : public ImageTransformBase, public Camera3DListener {
public:
    static constexpr std::int32_t kDefaultAutoZMax = 0x3FFFFFFF;

    // The manager may be null: then no camera exists.
    explicit ImageTransform3D(Camera3DManager* cameras) : cameras_(cameras) {}
    ~ImageTransform3D() override;
    ImageTransform3D(const ImageTransform3D&) = delete;
    ImageTransform3D& operator=(const ImageTransform3D&) = delete;

    lumo::gl::Matrix4 computeMatrix(ImageLayerBase& layer) override;
    void attach(ImageLayerBase& layer) override;
    void detach() override;
    void onCameraChanged() override;

    // In order of application: T(local), T(-origin), S(scale), rotations
    // about Z, Y and X by `rotation`, then by `orientation`, the orientation
    // factor of autoOrient, T(position), T(move), T(origin).
    lumo::gl::Matrix4 computeLocalMatrix() const;
    // Restores the initial values; an attached transform moves to camera 0.
    void reset();
    // Follows another camera; the caller recomputes the matrix.
    void setCameraId(std::int32_t id);
    std::int32_t cameraId() const { return cameraId_; }
    bool isAttached() const { return layer_ != nullptr; }

    Vector3Params position, move, local, origin;
    Vector3Params scale{1.0f, 1.0f, 1.0f};
    Vector3Params rotation, orientation;  // degrees
    // 0 none, 1 parallel to the camera's view plane, 2 turned towards its eye.
    std::int32_t autoOrient = 0;
    std::int32_t autoZEnabled = 0;
    std::int32_t autoZMin = 0;
    std::int32_t autoZMax = kDefaultAutoZMax;

private:
    // Sets the layer's depth from where the full matrix puts its centre.
    void applyAutoZ(ImageLayerBase& layer, const lumo::gl::Matrix4& full) const;

    Camera3DManager* cameras_;
    ImageLayerBase* layer_ = nullptr;
    std::int32_t cameraId_ = 0;
};

}  // namespace tov
