/*
 * Row-major 3x3 float arithmetic for the cameras: the identity, a product, and a look-at rotation
 * built from an eye and a target.
 */
#include "layers/camera/Matrix3f.h"

#include <cmath>

namespace tov {

void Matrix3f::setIdentity() { m = {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

void Matrix3f::multiply(const Matrix3f& a, const Matrix3f& b) {
    // The product goes to a local first, which is what lets a or b be this same object.
    std::array<float, 9> out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sum = a.at(r, 0) * b.at(0, c);
            sum += a.at(r, 1) * b.at(1, c);
            sum += a.at(r, 2) * b.at(2, c);
            out[static_cast<std::size_t>(r * 3 + c)] = sum;
        }
    }
    m = out;
}

void Matrix3f::lookRotation(const Vector3f& eye, const Vector3f& target) {
    const Vector3f d{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    constexpr float kTiny = 1e-6f;
    // With x and z both under 1e-6 the direction is vertical and gives no right vector, so fixed
    // rows are used.
    if (std::fabs(d.x) < kTiny && std::fabs(d.z) < kTiny) {
        if (std::fabs(d.y) < kTiny) {
            setIdentity();
        } else if (d.y >= 0.0f) {
            m = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        } else {
            m = {1, 0, 0, 0, 0, 1, 0, -1, 0};
        }
        return;
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vector3f n{d.x / length, d.y / length, d.z / length};
    const float across = std::sqrt(n.z * n.z + n.x * n.x);
    const Vector3f right{n.z / across, 0.0f, -n.x / across};
    // down is forward crossed with right; for eye (0, 0, 0) and target (0, 0, 5), n = (0, 0, 1),
    // right = (1, 0, 0) and down = (0, 1, 0), which gives the identity.
    const Vector3f down{n.y * right.z - n.z * right.y, n.z * right.x - n.x * right.z, n.x * right.y - n.y * right.x};
    m = {right.x, right.y, right.z, down.x, down.y, down.z, n.x, n.y, n.z};
}

}  // namespace tov
