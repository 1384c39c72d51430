/*
 * Builds 4x4 float matrices stored as sixteen elements indexed 4*row+col, with translation kept in
 * elements 12 to 14. The factory functions start from a diagonal matrix and overwrite a few
 * elements, and the three axis rotations share one helper that turns a single plane. Composition
 * goes through a free element-level product. Inversion returns an empty optional when the
 * determinant is zero.
 */
#include "render3d/math/Matrix4.h"

#include <cmath>

namespace lumo::gl {
namespace {

// The identity turned in the plane of axes a and b, so that a positive angle
// turns axis a towards axis b. The sine and cosine are taken in double and
// rounded to float.
Matrix4 planeRotation(float angle, int a, int b) {
    const double radians = angle;
    const auto s = static_cast<float>(std::sin(radians));
    const auto c = static_cast<float>(std::cos(radians));
    Matrix4 t = Matrix4::identity();
    // For makeRotationZ (a=0, b=1) at a quarter turn, c is about 0 and s is 1, so m[1]=1 and
    // m[4]=-1.
    t.m[4 * a + a] = c;
    t.m[4 * a + b] = s;
    t.m[4 * b + a] = -s;
    t.m[4 * b + b] = c;
    return t;
}

}  // namespace

void multiplyMatrix4Elements(Matrix4Elements& out, const Matrix4Elements& a, const Matrix4Elements& b) {
    // The product is built in a local array and assigned at the end, so out may be the same array
    // as a or b without inputs being overwritten mid-loop.
    Matrix4Elements r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Element (row, col) is row `row` of a dotted with column `col` of b, whose elements
            // sit 4 apart.
            r[4 * row + col] = a[4 * row] * b[col] + a[4 * row + 1] * b[4 + col] + a[4 * row + 2] * b[8 + col] +
                               a[4 * row + 3] * b[12 + col];
        }
    }
    out = r;
}

// The identity is a unit scale, with 1 in w as well.
Matrix4 Matrix4::identity() { return makeScale(1.0f, 1.0f, 1.0f, 1.0f); }

Matrix4 Matrix4::makeTranslation(float x, float y, float z) {
    Matrix4 t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

Matrix4 Matrix4::makeScale(float x, float y, float z, float w) {
    // Only the diagonal is written; the other twelve elements keep whatever a default Matrix4
    // holds.
    Matrix4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    s.m[15] = w;
    return s;
}

Matrix4 Matrix4::fromMatrix3(const Matrix3x3& rows) {
    Matrix4 t = identity();
    for (int r = 0; r < 3; ++r) {
        // Each source element keeps its row and column, so the fourth row and column stay as in
        // the identity and no translation is added.
        for (int c = 0; c < 3; ++c) t.m[4 * r + c] = rows[3 * r + c];
    }
    return t;
}

Matrix4 Matrix4::makeRotationX(float angle) { return planeRotation(angle, 1, 2); }
// Axes 2 then 0 make a positive angle turn z towards x, the same cyclic order as X (y to z) and Z
// (x to y).
Matrix4 Matrix4::makeRotationY(float angle) { return planeRotation(angle, 2, 0); }
Matrix4 Matrix4::makeRotationZ(float angle) { return planeRotation(angle, 0, 1); }

void Matrix4::multiply(const Matrix4& a, const Matrix4& b) { multiplyMatrix4Elements(m, a.m, b.m); }

std::optional<Matrix4> Matrix4::inverse() const {
    // The determinant by Laplace expansion: the 2x2 minors of rows 0 and 1
    // (s) against the complementary minors of rows 2 and 3 (c). The same
    // twelve minors then give every cofactor.
    const float s0 = m[0] * m[5] - m[4] * m[1];
    const float s1 = m[0] * m[6] - m[4] * m[2];
    const float s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2];
    const float s4 = m[1] * m[7] - m[5] * m[3];
    const float s5 = m[2] * m[7] - m[6] * m[3];

    const float c0 = m[8] * m[13] - m[12] * m[9];
    const float c1 = m[8] * m[14] - m[12] * m[10];
    const float c2 = m[8] * m[15] - m[12] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10];
    const float c4 = m[9] * m[15] - m[13] * m[11];
    const float c5 = m[10] * m[15] - m[14] * m[11];

    // For the identity only s0 and c5 are 1, so det = 1.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Both comparisons are false for an exact zero and also for NaN, so either gives nullopt; a
    // tiny nonzero determinant still passes.
    if (!(det > 0.0f) && !(det < 0.0f)) return std::nullopt;
    const float r = 1.0f / det;

    Matrix4 inv;
    // Each element is the cofactor of the mirrored position (the adjugate) scaled by 1/det.
    inv.m[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * r;
    inv.m[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * r;
    inv.m[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * r;
    inv.m[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * r;

    inv.m[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * r;
    inv.m[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * r;
    inv.m[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * r;
    inv.m[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * r;

    inv.m[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * r;
    inv.m[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * r;
    inv.m[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * r;
    inv.m[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * r;

    inv.m[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * r;
    inv.m[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * r;
    inv.m[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * r;
    inv.m[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * r;
    return inv;
}

}  // namespace lumo::gl
