// Where a mesh layer's model goes: the model-to-screen matrix from the
// placement properties and the camera, and the screen rectangle it covers.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "image/Angles.h"
#include "image/Saturate.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "render3d/raster/PolygonClipping.h"
#include "screen/compo/InputableComponent.h"

namespace tov {
namespace {

using lumo::gl::Matrix4;

// Clamp range for projected coordinates. It keeps right - left and bottom - top in updateBounds
// within int32: the widest case is (2^30 - 1) - (-2^30) = 2^31 - 1.
constexpr double kBoundsLimit = 1073741824.0;  // 2^30

// Multiplies next onto m in place. placement builds its whole chain through this, so the order of
// its calls is the order of the steps.
void then(Matrix4& m, const Matrix4& next) { m.multiply(m, next); }

// Rz, Ry, Rx in that order, leaving out the angles that are 0.
void rotate(Matrix4& m, float x, float y, float z) {
    // Angles are in degrees. A zero angle adds no matrix, so a rotation of (0, 0, 0) leaves m
    // untouched.
    if (z != 0.0f) then(m, Matrix4::makeRotationZ(lumo::degreesToRadiansByFactor(z)));
    if (y != 0.0f) then(m, Matrix4::makeRotationY(lumo::degreesToRadiansByFactor(y)));
    if (x != 0.0f) then(m, Matrix4::makeRotationX(lumo::degreesToRadiansByFactor(x)));
}

// A screen coordinate of a bounds corner: the pixel whose centre lies at or
// right of (below) it.
std::int32_t boundsEdge(float v) {
    // Subtracting 0.5 and rounding up picks the first pixel centre at or past v. For example, 10.4
    // gives ceil(9.9) = 10, 10.5 gives 10, and 10.6 gives ceil(10.1) = 11.
    const double shifted = std::clamp(static_cast<double>(v) - 0.5, -kBoundsLimit, kBoundsLimit - 1.0);
    return lumo::image::saturateToInt32(std::ceil(shifted));
}

}  // namespace

lumo::gl::Matrix4 Mesh3DLayer::placement() const {
    // Each vector property takes three consecutive indexes, starting at its k...X constant for x.
    const auto at = [this](int index) { return floatProperty(index); };
    // The SOX offset is subtracted here and added back by the last translation. With no scale,
    // rotation or facing step in between, the two cancel.
    Matrix4 m = Matrix4::makeTranslation(at(kLX) - at(kSOX), at(kLX + 1) - at(kSOX + 1), at(kLX + 2) - at(kSOX + 2));
    then(m, Matrix4::makeScale(at(kSX), at(kSX + 1), at(kSX + 2), 1.0f));
    rotate(m, at(kRX), at(kRX + 1), at(kRX + 2));
    rotate(m, at(kORX), at(kORX + 1), at(kORX + 2));
    // Without a camera for cameraId_ there is no facing step, whatever autoOrient_ holds.
    if (const std::shared_ptr<Camera3D> camera = cameras_.getCamera(cameraId_)) {
        if (autoOrient_ == 1) {
            // The camera's orientation: the transpose of its view's rotation block.
            Matrix4 turn = Matrix4::identity();
            // Only the upper 3x3 block is copied, transposed. The translation column and fourth
            // row of turn stay identity.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) turn.m[4 * r + c] = camera->view.m[static_cast<std::size_t>(4 * c + r)];
            then(m, turn);
        } else if (autoOrient_ == 2) {
            // This is the same sum as the three translations applied after this step.
            const Vector3f position{at(kX) + at(kMX) + at(kSOX), at(kX + 1) + at(kMX + 1) + at(kSOX + 1),
                                    at(kX + 2) + at(kMX + 2) + at(kSOX + 2)};
            Matrix3f look;
            look.lookRotation(camera->eye, position);
            then(m, Matrix4::fromMatrix3(look.m));
        }
    }
    then(m, Matrix4::makeTranslation(at(kX), at(kX + 1), at(kX + 2)));
    then(m, Matrix4::makeTranslation(at(kMX), at(kMX + 1), at(kMX + 2)));
    then(m, Matrix4::makeTranslation(at(kSOX), at(kSOX + 1), at(kSOX + 2)));
    return m;
}

// matrix_ must be stored before updateBounds, which reads it rather than the local m.
void Mesh3DLayer::recompute() {
    Matrix4 m = placement();
    then(m, Matrix4{cameras_.getViewProjection(cameraId_).m});
    matrix_ = Matrix4f{m.m};
    updateBounds();
}

// Projects the eight corners of boundingBox_ through matrix_. It clips each face of the box
// against the near plane, divides the remaining points by w and takes the pixel rectangle around
// them.
void Mesh3DLayer::updateBounds() {
    const Matrix4 m{matrix_.m};
    const lumo::gl::m3m::BoundingBox& b = boundingBox_;
    std::array<lumo::gl::HomogeneousPoint, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i picks max or min x, bit 1 y and bit 2 z. For example, i = 5 (binary 101)
        // gives (maxX, minY, maxZ).
        const auto p = m.transformPoint(i & 1 ? b.maxX : b.minX, i & 2 ? b.maxY : b.minY, i & 4 ? b.maxZ : b.minZ);
        corners[static_cast<std::size_t>(i)] = {p[0], p[1], p[2], p[3]};
    }
    // The corners of each face, by the bits of x, y and z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // The extremes start inverted so the first point sets all four.
    std::int32_t left = std::numeric_limits<std::int32_t>::max();
    std::int32_t top = left;
    std::int32_t right = std::numeric_limits<std::int32_t>::min();
    std::int32_t bottom = right;
    for (const auto& face : kFaces) {
        lumo::gl::HomogeneousPoint polygon[4];
        for (int k = 0; k < 4; ++k) polygon[k] = corners[static_cast<std::size_t>(face[k])];
        lumo::gl::HomogeneousPoint clipped[8];
        // Clipping comes before the divide by w below. Only the points that remain count, and a
        // face that clips away entirely adds none.
        const lumo::gl::HomogeneousPoint* end = lumo::gl::clipPolygonNear(polygon, polygon + 4, clipped, clipped + 8);
        for (const lumo::gl::HomogeneousPoint* v = clipped; v != end; ++v) {
            const std::int32_t x = boundsEdge(v->x / v->w);
            const std::int32_t y = boundsEdge(v->y / v->w);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // left stays above right only when no point survived clipping. The layer then takes an empty
    // rectangle.
    if (left > right) {
        inputComponent().setBounds(0, 0, 0, 0);
        return;
    }
    // The width is right - left without +1, so edges 10 and 20 give width 10.
    inputComponent().setBounds(left, top, right - left, bottom - top);
}

}  // namespace tov
