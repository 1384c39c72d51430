#include "screen/animation/AnimationParams.h"

namespace lumo::animation {
namespace {

// duration * i / n without overflowing the product: the result never exceeds
// the duration, so only the intermediate needs the wider type.
std::int64_t scaledTime(std::int64_t duration, std::size_t i, std::size_t n) {
    const __int128 product = static_cast<__int128>(duration) * static_cast<__int128>(i);
    return static_cast<std::int64_t>(product / static_cast<__int128>(n));
}

}  // namespace

void AnimationParams::setFromTo(double from, double to) {
    keyValues = {from, to};
    keyTimes.clear();
}

void AnimationParams::setRelativeTo(double delta) {
    keyValues = {0.0, delta};
    absolute = 0;
    keyTimes.clear();
}

void AnimationParams::computeKeyTimes() {
    const std::size_t n = keyValues.size();
    if (keyTimes.size() == n) return;
    keyTimes.clear();
    if (n == 0) return;
    keyTimes.reserve(n);
    if (interpolates()) {
        for (std::size_t i = 0; i + 1 < n; ++i) keyTimes.push_back(scaledTime(duration, i, n - 1));
        keyTimes.push_back(duration);
    } else {
        for (std::size_t i = 0; i < n; ++i) keyTimes.push_back(scaledTime(duration, i, n));
    }
}

}  // namespace lumo::animation
