#pragma once
// How an image-based layer places its image: one of three interchangeable
// transforms computes the 4x4 matrix (row vectors, translation in the last
// row) that the layer gives its draw component. The layer's X and Y are not
// part of any of them: they place the component in its parent.

#include <array>

#include "image/Rect.h"
#include "render3d/math/Matrix4.h"

namespace tov {

class ImageLayerBase;

class ImageTransformBase {
public:
    virtual ~ImageTransformBase() = default;
    virtual lumo::gl::Matrix4 computeMatrix(ImageLayerBase& layer) = 0;
    // Called when the transform becomes the layer's current one, and when it
    // stops being it.
    virtual void attach(ImageLayerBase& /*layer*/) {}
    virtual void detach() {}
};

// Scale, skew and rotation about an origin, with moves before and after.
class ImageTransformAffine final : public ImageTransformBase {
public:
    // In order of application: T(localX, localY), T(-originX, -originY),
    // S(scaleX, scaleY), skew, rotation by angle, T(originX, originY),
    // T(moveX, moveY); factors with neutral parameters are left out.
    lumo::gl::Matrix4 computeMatrix(ImageLayerBase& layer) override;
    lumo::gl::Matrix4 matrix() const;

    float originX = 0.0f, originY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float skewX = 0.0f, skewY = 0.0f;  // degrees: x' = x + y tan(skewX), y' = x tan(skewY) + y
    float angle = 0.0f;                // degrees
    float moveX = 0.0f, moveY = 0.0f;
    float localX = 0.0f, localY = 0.0f;
};

// Four corners: the layer's source rectangle goes onto the quadrilateral
// P0 (top left), P1 (top right), P2 (bottom right), P3 (bottom left).
class ImageTransformFree final : public ImageTransformBase {
public:
    lumo::gl::Matrix4 computeMatrix(ImageLayerBase& layer) override;

    // x0, y0, x1, y1, ... x3, y3.
    std::array<float, 8> corners{};
};

// The projective map of the rectangle onto the quadrilateral (corners as
// above). A rectangle narrower or lower than 1e-6 maps every point to P0. A
// quadrilateral that is not strictly convex, or whose corner differences
// have a determinant of at most 1e-6, gives the all-zero 3x3 matrix, which
// draws nothing. The 3x3 matrix (rows a, b, c) sits in the 4x4 as rows
// (a0, a1, 0, a2), (b0, b1, 0, b2), (0, 0, 1, 0), (c0, c1, 0, c2): z passes
// through and the third column is the divisor.
lumo::gl::Matrix4 projectiveRectToQuad(const lumo::Rect& rect, const std::array<float, 8>& corners);

}  // namespace tov
