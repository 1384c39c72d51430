#pragma once
// One numbered 3D camera: its viewport on the screen, its lens, position and
// orientation, and the matrices computed from them. Matrices are row-major
// and act on row vectors: a world point (x, y, z, 1) times viewProjection
// gives (X, Y, Z, W) with the screen position (X / W, Y / W), W the depth in
// camera space and Z / W from 0 at the near plane (30) to 1 at the far plane
// (30,000). Camera space has x right, y down and z forward.

#include <cstdint>

#include "layers/camera/Matrix3f.h"
#include "render3d/math/Matrix4f.h"

namespace tov {

struct Camera3D {
    bool dirty = true;
    std::int32_t viewLeft = 0;
    std::int32_t viewTop = 0;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    float fovY = 0.0f;  // degrees
    Vector3f eye;
    Vector3f rotation;     // degrees about x, y and z
    Vector3f orientation;  // a second set of angles, applied after rotation
    Vector3f target;       // looked at when autoOrientMode is 1
    std::int32_t autoOrientMode = 0;
    Matrix4f view;
    Matrix4f viewProjection;

    // The camera for a screen rectangle that puts the plane z = 0 exactly on
    // the rectangle's pixels: 30.2209 degrees, looking along z at the centre
    // from about 3.70348 x h/2 in front of the plane. Matrices computed.
    static Camera3D makeDefault(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    // Recomputes view and viewProjection from the other fields and clears dirty.
    void updateMatrices();
};

}  // namespace tov
