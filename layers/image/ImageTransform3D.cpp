/*
 * Computes the 3D transform's matrix: a local matrix built from factor matrices, then the camera's
 * view-projection, and optionally the layer's depth from where its centre lands. attach, detach
 * and setCameraId keep exactly one listener registration with the camera manager while the
 * transform is current. That registration lets a camera change call back into the layer.
 */
#include "layers/image/ImageTransform3D.h"

#include <algorithm>
#include <cmath>

#include "image/Angles.h"
#include "image/Saturate.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/image/ImageLayerBase.h"

namespace tov {
namespace {

using lumo::gl::Matrix4;

void then(Matrix4& m, const Matrix4& factor) { m.multiply(m, factor); }

void thenTranslate(Matrix4& m, float x, float y, float z) {
    if (x != 0.0f || y != 0.0f || z != 0.0f) then(m, Matrix4::makeTranslation(x, y, z));
}

// Row vectors with right multiplication, so Z is applied first, then Y, then X. Zero angles are
// skipped.
void thenRotate(Matrix4& m, const Vector3Params& degrees) {
    if (degrees.z != 0.0f) then(m, Matrix4::makeRotationZ(lumo::degreesToRadiansByTurns(degrees.z)));
    if (degrees.y != 0.0f) then(m, Matrix4::makeRotationY(lumo::degreesToRadiansByTurns(degrees.y)));
    if (degrees.x != 0.0f) then(m, Matrix4::makeRotationX(lumo::degreesToRadiansByTurns(degrees.x)));
}

Matrix4 fromRows(const Matrix3f& rows) { return Matrix4::fromMatrix3(rows.m); }

}  // namespace

// Unregisters from the manager so that it keeps no listener to a destroyed object.
ImageTransform3D::~ImageTransform3D() { detach(); }

Matrix4 ImageTransform3D::computeLocalMatrix() const {
    Matrix4 m = Matrix4::identity();
    thenTranslate(m, local.x, local.y, local.z);
    thenTranslate(m, -origin.x, -origin.y, -origin.z);
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
        then(m, Matrix4::makeScale(scale.x, scale.y, scale.z, 1.0f));
    thenRotate(m, rotation);
    thenRotate(m, orientation);
    // Null when there is no manager or no camera has this id; autoOrient then has no effect.
    const std::shared_ptr<Camera3D> camera = cameras_ ? cameras_->getCamera(cameraId_) : nullptr;
    if (camera && autoOrient == 1) {
        // The camera's own orientation: the transpose of its view's rotation.
        Matrix3f rows;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) rows.m[static_cast<std::size_t>(r * 3 + c)] = camera->view.m[c * 4 + r];
        then(m, fromRows(rows));
    } else if (camera && autoOrient == 2) {
        Matrix3f rows;
        // position + move + origin is where the point that the rotations turn about ends up after
        // the last three translations.
        rows.lookRotation(camera->eye, Vector3f{position.x + move.x + origin.x, position.y + move.y + origin.y,
                                                position.z + move.z + origin.z});
        then(m, fromRows(rows));
    }
    thenTranslate(m, position.x, position.y, position.z);
    thenTranslate(m, move.x, move.y, move.z);
    thenTranslate(m, origin.x, origin.y, origin.z);
    return m;
}

Matrix4 ImageTransform3D::computeMatrix(ImageLayerBase& layer) {
    Matrix4 full;
    const Matrix4f viewProjection = cameras_ ? cameras_->getViewProjection(cameraId_) : Matrix4f{};
    if (cameras_) {
        // The local matrix comes first, then the camera's view-projection. Without a manager the
        // zero-initialised viewProjection is not used.
        full.multiply(computeLocalMatrix(), Matrix4{viewProjection.m});
    } else {
        full = computeLocalMatrix();
    }
    // Setting the depth here is a side effect of computing the matrix.
    if (autoZEnabled != 0) applyAutoZ(layer, full);
    return full;
}

void ImageTransform3D::applyAutoZ(ImageLayerBase& layer, const Matrix4& full) const {
    // When min equals max the depth is not touched at all, not even set to that value.
    if (autoZMin == autoZMax) return;
    // Without a manager or a camera with this id, the depth goes to autoZMax.
    std::int32_t depth = autoZMax;
    if (cameras_ && cameras_->getCamera(cameraId_)) {
        const lumo::Rect r = layer.sourceBounds();
        const auto p = full.transformPoint(static_cast<float>(r.x + r.width * 0.5),
                                           static_cast<float>(r.y + r.height * 0.5), 0.0f);
        const double x = p[0], y = p[1], z = p[2];
        const double lo = autoZMin, hi = autoZMax;
        // z / 30000 dominates, and x and y add only a tiny 2^-16 tiebreak. With min 0, max 30000
        // and a centre at (0, 0, 15000), g = 0.5 * 30000 = 15000.
        double g = ((y / 30000.0 + x / 30000.0) * std::ldexp(1.0, -16) + z / 30000.0) * (hi - lo) + lo;
        // NaN falls to min. The clamp uses min/max of the bounds, so a max below min still works.
        g = std::isnan(g) ? lo : std::clamp(g, std::min(lo, hi), std::max(lo, hi));
        depth = lumo::image::saturateToInt32(g);
    }
    // Skipped when unchanged, which avoids a re-sort of the siblings.
    if (depth != layer.getDepth()) layer.setDepth(depth);
}

void ImageTransform3D::attach(ImageLayerBase& layer) {
    layer_ = &layer;
    if (cameras_) cameras_->addListener(cameraId_, this);
}

void ImageTransform3D::detach() {
    // Unregisters only when attached, so detaching twice or before any attach does nothing.
    if (layer_ && cameras_) cameras_->removeListener(cameraId_, this);
    layer_ = nullptr;
}

// Ignored while detached.
void ImageTransform3D::onCameraChanged() {
    if (layer_) layer_->refreshTransform();
}

void ImageTransform3D::setCameraId(std::int32_t id) {
    if (id == cameraId_) return;
    // A detached transform only records the id; attach registers it under that id later.
    if (layer_ && cameras_) {
        cameras_->removeListener(cameraId_, this);
        cameras_->addListener(id, this);
    }
    cameraId_ = id;
}

void ImageTransform3D::reset() {
    position = move = local = origin = rotation = orientation = Vector3Params{};
    scale = Vector3Params{1.0f, 1.0f, 1.0f};
    autoOrient = 0;
    autoZEnabled = 0;
    autoZMin = 0;
    autoZMax = kDefaultAutoZMax;
    // Last, so an attached transform's listener moves to camera 0 through setCameraId.
    setCameraId(0);
}

}  // namespace tov
