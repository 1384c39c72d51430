#pragma once
// The 4x4 single-precision matrix of the 3D side. Sixteen floats row by row
// (element 4 * row + column), used with row vectors: a point (x, y, z) becomes
// [x y z 1] * M, so the translation sits in elements 12 to 14 and a product
// A * B applies A first. Angles are in radians; a positive angle about Z turns
// the X axis towards the Y axis.

#include <array>
#include <cstddef>
#include <optional>

#include "image/Matrix3x3.h"

namespace lumo::gl {

using Matrix4Elements = std::array<float, 16>;

// out = a * b, element (r, c) = sum over k of a(r, k) * b(k, c), summed in
// order of k. Every element of both operands is read before out is written,
// so out may be either operand.
void multiplyMatrix4Elements(Matrix4Elements& out, const Matrix4Elements& a, const Matrix4Elements& b);

struct Matrix4 {
    Matrix4Elements m{};

    static Matrix4 identity();
    static Matrix4 makeTranslation(float x, float y, float z);
    static Matrix4 makeScale(float x, float y, float z, float w);
    // The 3x3 matrix in the upper left, the rest as in the identity.
    static Matrix4 fromMatrix3(const Matrix3x3& rows);
    // The sine and cosine are taken in double and rounded to float.
    static Matrix4 makeRotationX(float angle);
    static Matrix4 makeRotationY(float angle);
    static Matrix4 makeRotationZ(float angle);

    // this = a * b; this may be a or b.
    void multiply(const Matrix4& a, const Matrix4& b);
    // The adjugate times 1 / determinant; empty when the determinant is
    // neither above nor below 0 (zero, or not a number).
    std::optional<Matrix4> inverse() const;
    // [p 1] * this, as (x', y', z', w'), for a point p of three coordinates
    // or of two in the plane z = 0. Each output sums its terms in the order of
    // the coordinates, the translation last, in the point's own precision: a
    // double point reads the elements as doubles. A point of two has no z
    // term at all, so a z row it never meets (infinite, say) leaves it alone.
    template <class T, std::size_t N>
    std::array<T, 4> transformPoint(const std::array<T, N>& p) const {
        static_assert(N == 2 || N == 3);
        std::array<T, 4> out;
        for (std::size_t c = 0; c < 4; ++c) {
            T sum = p[0] * static_cast<T>(m[c]);
            for (std::size_t k = 1; k < N; ++k) sum += p[k] * static_cast<T>(m[4 * k + c]);
            out[c] = sum + static_cast<T>(m[12 + c]);
        }
        return out;
    }
    std::array<float, 4> transformPoint(float x, float y, float z) const {
        return transformPoint(std::array<float, 3>{x, y, z});
    }

    bool operator==(const Matrix4&) const = default;
};

}  // namespace lumo::gl
