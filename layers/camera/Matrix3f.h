#pragma once
// The cameras' 3x3 float matrix: nine floats row by row, used with row
// vectors like tov::Matrix4f.

#include <array>

namespace tov {

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3f&, const Vector3f&) = default;
};

struct Matrix3f {
    std::array<float, 9> m{};

    void setIdentity();
    // this = a * b, each element summed in order of k; this may be a or b.
    void multiply(const Matrix3f& a, const Matrix3f& b);
    // The rows right, down and forward of a camera at eye looking at target
    // (x right, y down, z forward). Looking straight up or down, right stays
    // (1, 0, 0); eye at the target gives the identity.
    void lookRotation(const Vector3f& eye, const Vector3f& target);

    float at(int row, int column) const { return m[static_cast<std::size_t>(row * 3 + column)]; }

    friend bool operator==(const Matrix3f&, const Matrix3f&) = default;
};

}  // namespace tov
