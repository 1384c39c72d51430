#pragma once
// Single-precision 3x3 matrices stored row by row (m0 m1 m2 / m3 m4 m5 /
// m6 m7 m8), used with row vectors: (x, y, 1) * M.

#include <array>

namespace lumo {

using Matrix3x3 = std::array<float, 9>;

struct Matrix3x3Inverse {
    bool valid = false;
    Matrix3x3 m{};
};

// out = the adjugate of m times 1 / determinant. When the determinant is
// neither positive nor negative (zero, or NaN) out.valid becomes false and
// nothing else is set. Returns out.valid.
bool invertMatrix3x3(Matrix3x3Inverse& out, const Matrix3x3& m);

// a * b in single precision.
Matrix3x3 multiplyMatrix3x3(const Matrix3x3& a, const Matrix3x3& b);

}  // namespace lumo
