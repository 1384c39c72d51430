/*
 * Builds a camera's matrices from its fields. A chain of rotations gives the camera's orientation,
 * and the view matrix is that orientation transposed with the eye moved to the origin. The
 * projection and viewport are then combined after the view into viewProjection. makeDefault places
 * the eye so that z = 0 maps onto the given rectangle pixel for pixel.
 */
#include "layers/camera/Camera3D.h"

#include <bit>
#include <cmath>

#include "image/Angles.h"

namespace tov {
namespace {

// 30.2209 degrees: its half in radians is the angle whose tangent places the
// eye so that one world unit on z = 0 is one pixel.
constexpr std::uint32_t kDefaultFovBits = 0x41F1C467u;
constexpr double kDefaultHalfAngle = 0.2637270987033844;
// Depth mapping for a near plane at 30 and a far plane at 30,000.
constexpr std::uint32_t kDepthScaleBits = 0x3F8020CDu;   // 1.001001
constexpr std::uint32_t kDepthOffsetBits = 0xC1F03D80u;  // -30.03003

struct SinCos {
    float s, c;
};

SinCos sinCosDegrees(float degrees) {
    const float radians = lumo::degreesToRadians(degrees);
    // Computed in double and narrowed to float.
    return {static_cast<float>(std::sin(static_cast<double>(radians))),
            static_cast<float>(std::cos(static_cast<double>(radians)))};
}

Matrix3f rotationX(float degrees) {
    const SinCos a = sinCosDegrees(degrees);
    return Matrix3f{{1, 0, 0, 0, a.c, a.s, 0, -a.s, a.c}};
}

Matrix3f rotationY(float degrees) {
    const SinCos a = sinCosDegrees(degrees);
    return Matrix3f{{a.c, 0, -a.s, 0, 1, 0, a.s, 0, a.c}};
}

Matrix3f rotationZ(float degrees) {
    const SinCos a = sinCosDegrees(degrees);
    // Laid out for row vectors: at 90 degrees, (1, 0, 0) times this matrix is about (0, 1, 0), x
    // turning onto y.
    return Matrix3f{{a.c, a.s, 0, -a.s, a.c, 0, 0, 0, 1}};
}

}  // namespace

Camera3D Camera3D::makeDefault(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    Camera3D c;
    c.viewLeft = x;
    c.viewTop = y;
    c.viewWidth = w;
    c.viewHeight = h;
    c.fovY = std::bit_cast<float>(kDefaultFovBits);
    const float cx = static_cast<float>(x) + static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(y) + static_cast<float>(h) * 0.5f;
    const float halfHeight = static_cast<float>(h) * 0.5f;
    // Example: h = 600 gives halfHeight 300 and eye z of about -300 x 3.70348 = -1111.0, in front
    // of the plane and looking towards +z.
    c.eye = {cx, cy, static_cast<float>(-static_cast<double>(halfHeight) / std::tan(kDefaultHalfAngle))};
    c.target = {cx, cy, 0.0f};
    c.autoOrientMode = 1;
    c.updateMatrices();
    return c;
}

void Camera3D::updateMatrices() {
    // The rotation angles come first, then the orientation angles, each in the order z, y, x, and
    // the look rotation last when autoOrientMode is 1.
    Matrix3f o = rotationZ(rotation.z);
    o.multiply(o, rotationY(rotation.y));
    o.multiply(o, rotationX(rotation.x));
    o.multiply(o, rotationZ(orientation.z));
    o.multiply(o, rotationY(orientation.y));
    o.multiply(o, rotationX(orientation.x));
    if (autoOrientMode == 1) {
        Matrix3f look;
        look.lookRotation(eye, target);
        o.multiply(o, look);
    }

    // World to camera: the inverse rotation (the transpose), then the eye moved
    // to the origin. Column c of the transposed block is row c of o.
    view.setZero();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) view.m[static_cast<std::size_t>(r * 4 + c)] = o.at(c, r);
    }
    for (int c = 0; c < 3; ++c) {
        // Translation row: minus the eye's dot product with row c of o, so the eye itself maps to
        // the camera origin.
        float dot = eye.x * o.at(c, 0);
        dot += eye.y * o.at(c, 1);
        dot += eye.z * o.at(c, 2);
        view.m[static_cast<std::size_t>(12 + c)] = -dot;
    }
    view.m[15] = 1.0f;

    const float halfAngle = lumo::degreesToRadians(fovY) * 0.5f;
    const float f = static_cast<float>(1.0 / std::tan(static_cast<double>(halfAngle)));
    // Height over width scales x, so at 800 x 600 x is multiplied by f x 0.75 and square pixels
    // stay square.
    const float aspect = static_cast<float>(viewHeight) / static_cast<float>(viewWidth);
    Matrix4f projection;
    projection.setZero();
    projection.m[0] = f * aspect;
    projection.m[5] = f;
    projection.m[10] = std::bit_cast<float>(kDepthScaleBits);
    // Copies camera-space z into W, the divisor for the screen position.
    projection.m[11] = 1.0f;
    projection.m[14] = std::bit_cast<float>(kDepthOffsetBits);

    const float halfWidth = static_cast<float>(viewWidth) * 0.5f;
    const float halfHeightVp = static_cast<float>(viewHeight) * 0.5f;
    Matrix4f viewport;
    viewport.setZero();
    viewport.m[0] = halfWidth;
    viewport.m[5] = halfHeightVp;
    viewport.m[10] = 1.0f;
    // This row is scaled by W like the others, so after the division the centre of the view lands
    // at (viewLeft + w/2, viewTop + h/2).
    viewport.m[12] = static_cast<float>(viewLeft) + halfWidth;
    viewport.m[13] = static_cast<float>(viewTop) + halfHeightVp;
    viewport.m[15] = 1.0f;

    Matrix4f projectionViewport;
    projectionViewport.multiply(projection, viewport);
    // A world point is taken by the view, then the projection, then the viewport.
    viewProjection.multiply(view, projectionViewport);
    dirty = false;
}

}  // namespace tov
