#pragma once
// Degrees to radians. Angles reach radians by three roundings, each fixed by
// the part that uses it: for many whole angles (710 degrees, for one) they
// give different floats, and a turned picture moves with the difference. So
// they are three functions side by side, all built on the one pi, and none
// stands in for another.

#include <concepts>
#include <numbers>

namespace lumo {

// degrees x pi, then / 180, each step rounded to T: the camera's angles
// (float), a wave's phase and the scenario's trigonometry (double).
template <std::floating_point T>
constexpr T degreesToRadians(T degrees) {
    return degrees * std::numbers::pi_v<T> / T{180};
}

// degrees / 360, then x 2 pi, in float: an image layer's turn and skews.
constexpr float degreesToRadiansByTurns(float degrees) {
    return degrees / 360.0f * (2.0f * std::numbers::pi_v<float>);
}

// degrees x (pi / 180 rounded to float): a 3D model layer's angles.
constexpr float degreesToRadiansByFactor(float degrees) {
    return degrees * (std::numbers::pi_v<float> / 180.0f);
}

}  // namespace lumo
