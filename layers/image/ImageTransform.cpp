/*
 * Builds the matrices of the affine and four-point transforms. The affine matrix chains factor
 * matrices by right multiplication. The four-point matrix comes from two 3x3 maps: the source
 * rectangle onto the unit square, then the square onto the quadrilateral. It is worked out in
 * double and packed into a float 4x4.
 */
#include "layers/image/ImageTransform.h"

#include <cmath>

#include "image/Angles.h"
#include "layers/image/ImageLayerBase.h"

namespace tov {
namespace {

using lumo::gl::Matrix4;

// m = m * factor: the factor is applied after what m does already.
void then(Matrix4& m, const Matrix4& factor) { m.multiply(m, factor); }

// A zero move is skipped, which saves a multiply and gives the same result.
void thenTranslate(Matrix4& m, float x, float y) {
    if (x != 0.0f || y != 0.0f) then(m, Matrix4::makeTranslation(x, y, 0.0f));
}

// Rows a, b, c of a 3x3 matrix in row-vector form.
using Matrix3 = std::array<double, 9>;

// Row-major product; with row vectors, point * a * b applies a first.
Matrix3 multiply3(const Matrix3& a, const Matrix3& b) {
    Matrix3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return out;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether b and c lie strictly on opposite sides of the line through a and d.
bool oppositeSides(double ax, double ay, double dx, double dy, double bx, double by, double cx, double cy) {
    // Signs of the cross products tell which side of line a-d each point is on. A zero (point on
    // the line) fails the test.
    const double sb = cross(dx - ax, dy - ay, bx - ax, by - ay);
    const double sc = cross(dx - ax, dy - ay, cx - ax, cy - ay);
    return (sb > 0.0 && sc < 0.0) || (sb < 0.0 && sc > 0.0);
}

// The unit square onto the quadrilateral; all zero when it is not convex or
// degenerate.
Matrix3 squareToQuad(const std::array<float, 8>& p) {
    const double x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x2 = p[4], y2 = p[5], x3 = p[6], y3 = p[7];
    // The corners pass only when each diagonal strictly separates the other two corners; a
    // self-crossing quadrilateral fails. For the unit square, diagonal P0-P2 gives -1 for P1 and
    // +1 for P3.
    const bool convex = oppositeSides(x0, y0, x2, y2, x1, y1, x3, y3) && oppositeSides(x1, y1, x3, y3, x0, y0, x2, y2);
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    // Written as !(x > eps) so that a NaN determinant also gives the zero matrix.
    if (!convex || !(std::fabs(det) > 1e-6)) return Matrix3{};
    const double sx = x0 - x1 + x2 - x3;
    const double sy = y0 - y1 + y2 - y3;
    // When P0 + P2 equals P1 + P3 the shape is a parallelogram and the map is affine: (u, v) goes
    // to P0 + u(P1 - P0) + v(P2 - P1). The unit square's own corners give the identity.
    if (std::fabs(sx) <= 1e-6 && std::fabs(sy) <= 1e-6) return {x1 - x0, y1 - y0, 0, x2 - x1, y2 - y1, 0, x0, y0, 1};
    const double g = (sx * dy2 - dx2 * sy) / det;
    const double h = (dx1 * sy - sx * dy1) / det;
    // g and h are the divisor terms: w = g*u + h*v + 1. At (1, 0) x is (x1 - x0 + g*x1 + x0) / (g
    // + 1), which is x1.
    return {x1 - x0 + g * x1, y1 - y0 + g * y1, g, x3 - x0 + h * x3, y3 - y0 + h * y3, h, x0, y0, 1};
}

}  // namespace

Matrix4 ImageTransformAffine::matrix() const {
    Matrix4 m = Matrix4::identity();
    thenTranslate(m, localX, localY);
    thenTranslate(m, -originX, -originY);
    if (scaleX != 1.0f || scaleY != 1.0f) then(m, Matrix4::makeScale(scaleX, scaleY, 1.0f, 1.0f));
    if (skewX != 0.0f || skewY != 0.0f) {
        Matrix4 skew = Matrix4::identity();
        // m[4] multiplies y into x and m[1] multiplies x into y. A skewX of 45 degrees gives x' =
        // x + y.
        skew.m[4] = static_cast<float>(std::tan(static_cast<double>(lumo::degreesToRadiansByTurns(skewX))));
        skew.m[1] = static_cast<float>(std::tan(static_cast<double>(lumo::degreesToRadiansByTurns(skewY))));
        then(m, skew);
    }
    // With origin (10, 0) and angle 90, the point (10, 0) moves to (0, 0), stays there when
    // rotated and returns to (10, 0): the origin is the fixed point.
    if (angle != 0.0f) then(m, Matrix4::makeRotationZ(lumo::degreesToRadiansByTurns(angle)));
    thenTranslate(m, originX, originY);
    thenTranslate(m, moveX, moveY);
    return m;
}

// The affine result does not depend on the layer or on its source size.
Matrix4 ImageTransformAffine::computeMatrix(ImageLayerBase&) { return matrix(); }

Matrix4 ImageTransformFree::computeMatrix(ImageLayerBase& layer) {
    // Uses the current source bounds, so a new source size changes this matrix.
    return projectiveRectToQuad(layer.sourceBounds(), corners);
}

Matrix4 projectiveRectToQuad(const lumo::Rect& rect, const std::array<float, 8>& corners) {
    Matrix3 h;
    if (std::fabs(static_cast<double>(rect.width)) < 1e-6 || std::fabs(static_cast<double>(rect.height)) < 1e-6) {
        h = {0, 0, 0, 0, 0, 0, corners[0], corners[1], 1};
    } else {
        // u = (x - rect.x) / width. For a rectangle at x 10 with width 20, x 30 gives u 1.
        const Matrix3 toUnit{1.0 / rect.width, 0, 0, 0, 1.0 / rect.height, 0,
                             -static_cast<double>(rect.x) / rect.width, -static_cast<double>(rect.y) / rect.height, 1};
        // A zero square-to-quad matrix makes this product zero, and the layer draws nothing.
        h = multiply3(toUnit, squareToQuad(corners));
    }
    Matrix4 m{};
    const auto f = [&h](int i) { return static_cast<float>(h[static_cast<std::size_t>(i)]); };
    m.m = {f(0), f(1), 0.0f, f(2), f(3), f(4), 0.0f, f(5), 0.0f, 0.0f, 1.0f, 0.0f, f(6), f(7), 0.0f, f(8)};
    return m;
}

}  // namespace tov
