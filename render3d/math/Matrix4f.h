#pragma once
// The layers' 4x4 float matrix. It is the same record as lumo::gl::Matrix4
// (sixteen floats row by row, row vectors), so either converts to the other
// by its elements: tov::Matrix4f{matrix.m} and lumo::gl::Matrix4{matrix.m}.

#include "render3d/math/Matrix4.h"

namespace tov {

struct Matrix4f {
    lumo::gl::Matrix4Elements m{};

    void setIdentity();
    void setZero();
    // this = a * b, the product of lumo::gl::Matrix4::multiply; this may be a or b.
    void multiply(const Matrix4f& a, const Matrix4f& b);

    bool operator==(const Matrix4f&) const = default;
};

}  // namespace tov
