/*
 * Implements the tov matrix's identity, zero and product by delegating to the lumo::gl matrix
 * code.
 */
#include "render3d/math/Matrix4f.h"

namespace tov {

void Matrix4f::setIdentity() { m = lumo::gl::Matrix4::identity().m; }

void Matrix4f::setZero() { m.fill(0.0f); }

void Matrix4f::multiply(const Matrix4f& a, const Matrix4f& b) { lumo::gl::multiplyMatrix4Elements(m, a.m, b.m); }

}  // namespace tov
