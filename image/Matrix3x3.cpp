/*
 * Inverts and multiplies the row-by-row 3x3 matrices; the inverse reuses the three first-row
 * cofactors both for the determinant and as its own first column.
 */
#include "image/Matrix3x3.h"

namespace lumo {

bool invertMatrix3x3(Matrix3x3Inverse& out, const Matrix3x3& m) {
    const float c0 = m[4] * m[8] - m[5] * m[7];
    const float c1 = m[5] * m[6] - m[3] * m[8];
    const float c2 = m[3] * m[7] - m[4] * m[6];
    const float det = m[0] * c0 + m[1] * c1 + m[2] * c2;
    // Two negated comparisons, so that a NaN determinant, which fails both, is refused like zero.
    if (!(det > 0.0f) && !(det < 0.0f)) {
        out.valid = false;
        return false;
    }
    const float r = 1.0f / det;
    out.valid = true;
    out.m = {c0 * r,
             (m[2] * m[7] - m[1] * m[8]) * r,
             (m[1] * m[5] - m[2] * m[4]) * r,
             c1 * r,
             (m[0] * m[8] - m[2] * m[6]) * r,
             (m[2] * m[3] - m[0] * m[5]) * r,
             c2 * r,
             (m[1] * m[6] - m[0] * m[7]) * r,
             (m[0] * m[4] - m[1] * m[3]) * r};
    return true;
}

Matrix3x3 multiplyMatrix3x3(const Matrix3x3& a, const Matrix3x3& b) {
    Matrix3x3 out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Row i of a times column j of b; with row vectors, (x, y, 1) * (a * b) applies a
            // first, then b.
            out[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
        }
    }
    return out;
}

}  // namespace lumo
