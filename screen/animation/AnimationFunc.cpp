/*
 * Evaluates key-frame functions of time. create picks linear or spline for their function types
 * and discrete for any other value. setKeys stores the keys and resets to the interval before the
 * first key. value searches only when t leaves the cached range [from_, until_), then hands off to
 * the subclass's valueInInterval, which reads coefficients that prepareInterval cached on entering
 * the interval. Before the first key the first value holds; from the last key on, the last value
 * holds.
 */
#include "screen/animation/AnimationFunc.h"

#include <cmath>
#include <limits>

namespace lumo::animation {
namespace {

// b - a for b >= a, exact even where the signed difference would overflow.
double timeSpan(std::int64_t a, std::int64_t b) {
    // Unsigned subtraction wraps modulo 2^64, so for a = INT64_MIN and b = INT64_MAX the result is
    // 2^64 - 1, rounded only by the conversion to double.
    return static_cast<double>(static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a));
}

// If Newton's method has not converged within 49 steps, solveParameter falls back to its last
// converged result.
constexpr int kNewtonSteps = 49;
constexpr double kNewtonTolerance = 1e-7;

}  // namespace

std::unique_ptr<AnimationFuncMultiInterval> AnimationFuncMultiInterval::create(std::int32_t functionType) {
    switch (functionType) {
        case AnimationParams::kLinear:
            return std::make_unique<AnimationFuncLinear>();
        case AnimationParams::kSpline:
            return std::make_unique<AnimationFuncSpline>();
        default:
            return std::make_unique<AnimationFuncDiscrete>();
    }
}

void AnimationFuncMultiInterval::setKeys(std::vector<double> values, std::vector<std::int64_t> times) {
    values_ = std::move(values);
    times_ = std::move(times);
    enterInterval(-1);
}

// With times {0, 100, 200}: index 1 gives [100, 200), index 2 gives [200, ...) open-ended, and
// index -1 gives [INT64_MIN, 0).
void AnimationFuncMultiInterval::enterInterval(int index) {
    interval_ = index;
    const auto next = static_cast<std::size_t>(index + 1);
    from_ = index < 0 ? std::numeric_limits<std::int64_t>::min() : times_[static_cast<std::size_t>(index)];
    open_ = next >= times_.size();
    until_ = open_ ? 0 : times_[next];
    if (index >= 0) prepareInterval();
}

void AnimationFuncMultiInterval::findInterval(std::int64_t t) {
    const int last = static_cast<int>(times_.size()) - 1;
    int i = interval_;
    // The search starts from the current interval, so a time one frame later moves i by at most a
    // few steps. Moving forward over equal key times stops at the last of them. Moving backward
    // may end at -1.
    if (i < 0 || times_[static_cast<std::size_t>(i)] <= t) {
        while (i < last && times_[static_cast<std::size_t>(i + 1)] <= t) ++i;
    } else {
        do {
            --i;
        } while (i >= 0 && times_[static_cast<std::size_t>(i)] > t);
    }
    enterInterval(i);
}

double AnimationFuncMultiInterval::value(std::int64_t t) {
    if (t < from_ || (!open_ && t >= until_)) findInterval(t);
    if (values_.empty()) return 0.0;
    if (interval_ < 0) return values_.front();
    const auto i = static_cast<std::size_t>(interval_);
    // Both vectors must hold index i + 1; if either is short, the last value holds.
    if (i + 1 < values_.size() && i + 1 < times_.size()) return valueInInterval(t);
    return values_.back();
}

void AnimationFuncMultiInterval::setFirstValue(double first) {
    if (!values_.empty()) values_.front() = first;
    // Intervals -1 and 0 read values_[0], and interval 0 may have cached it in prepareInterval.
    // Re-entering -1 forces a fresh search and prepare.
    if (interval_ <= 0) enterInterval(-1);
}

double AnimationFuncDiscrete::valueInInterval(std::int64_t) { return values_[static_cast<std::size_t>(interval_)]; }

void AnimationFuncLinear::prepareInterval() {
    const auto i = static_cast<std::size_t>(interval_);
    if (i + 1 >= values_.size() || i + 1 >= times_.size()) return;
    startTime_ = times_[i];
    startValue_ = values_[i];
    valueDifference_ = values_[i + 1] - values_[i];
    timeDifference_ = timeSpan(times_[i], times_[i + 1]);
}

// Times 100 and 300 with values 10 and 50, at t = 200: 10 + 100 * 40 / 200 = 30.
double AnimationFuncLinear::valueInInterval(std::int64_t t) {
    return startValue_ + timeSpan(startTime_, t) * valueDifference_ / timeDifference_;
}

void AnimationFuncSpline::prepareInterval() {
    const auto i = static_cast<std::size_t>(interval_);
    // With fewer splines than intervals, valueInInterval returns the last value.
    hasSpline_ = i < splines_.size() && i + 1 < values_.size() && i + 1 < times_.size();
    if (!hasSpline_) return;
    const KeySpline& k = splines_[i];

    const double a = values_[i];
    const double dv = values_[i + 1] - a;
    const double p1 = a + k.y1 * dv;
    const double p2 = a + k.y2 * dv;
    start_ = a;
    // These are the power-basis coefficients of the Bezier with control values a, p1, p2 and a +
    // dv. The time coefficients below use the control times 0, x1, x2 and 1.
    c1_ = 3.0 * (p1 - a);
    c2_ = 3.0 * (p2 - 2.0 * p1 + a);
    c3_ = 3.0 * (p1 - p2) + dv;

    // Time in units of the interval's length, from its start.
    t0_ = times_[i];
    timeScale_ = 1.0 / timeSpan(times_[i], times_[i + 1]);
    a1_ = 3.0 * k.x1;
    a2_ = 3.0 * (k.x2 - 2.0 * k.x1);
    a3_ = 3.0 * (k.x1 - k.x2) + 1.0;
}

double AnimationFuncSpline::solveParameter(double elapsed) {
    double s = 0.5;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const double f = ((a3_ * s + a2_) * s + a1_) * s - elapsed;
        const double slope = (3.0 * a3_ * s + 2.0 * a2_) * s + a1_;
        // A zero slope is replaced by 1 so the step stays finite. For x1 = 1/3 and x2 = 2/3, a1 =
        // 1 and a2 = a3 = 0: the first step lands on s = elapsed, and the second has delta 0.
        const double delta = f / (slope == 0.0 ? 1.0 : slope);
        s -= delta;
        if (std::fabs(delta) <= kNewtonTolerance) {
            lastSolution_ = s;
            return s;
        }
    }
    return lastSolution_;
}

double AnimationFuncSpline::valueInInterval(std::int64_t t) {
    if (!hasSpline_) return values_.back();
    // Inside the interval the elapsed fraction lies in [0, 1).
    const double s = solveParameter(timeSpan(t0_, t) * timeScale_);
    return ((c3_ * s + c2_) * s + c1_) * s + start_;
}

}  // namespace lumo::animation
