#pragma once
// Key-frame functions of elapsed time: the value a task gives its property at
// time t, counted in ns from the end of the task's delay.
//
// The multi-interval base keeps the current interval between calls, so a task
// that moves forward a frame at a time finds its interval without a search.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/animation/AnimationParams.h"

namespace lumo::animation {

class AnimationFunc {
public:
    AnimationFunc() = default;
    AnimationFunc(const AnimationFunc&) = delete;
    AnimationFunc& operator=(const AnimationFunc&) = delete;
    virtual ~AnimationFunc() = default;

    virtual double value(std::int64_t t) = 0;
    // Readies the current interval for evaluation after the interval changed.
    virtual void prepareInterval() = 0;
};

class AnimationFuncMultiInterval : public AnimationFunc {
public:
    // Builds the function for an AnimationParams::functionType.
    static std::unique_ptr<AnimationFuncMultiInterval> create(std::int32_t functionType);

    double value(std::int64_t t) final;
    void prepareInterval() override {}

    void setKeys(std::vector<double> values, std::vector<std::int64_t> times);
    const std::vector<double>& values() const { return values_; }
    const std::vector<std::int64_t>& times() const { return times_; }
    int interval() const { return interval_; }

    // Replaces the first key value; a current interval that reads it is
    // prepared again at the next evaluation.
    void setFirstValue(double first);

protected:
    // The value inside interval_, which is below both the last value index and
    // the last time index, with times_[interval_] <= t < times_[interval_ + 1].
    virtual double valueInInterval(std::int64_t t) = 0;

    int interval_ = -1;
    std::vector<double> values_;
    std::vector<std::int64_t> times_;

private:
    void findInterval(std::int64_t t);
    void enterInterval(int index);

    // The times the current interval covers, so that a call in the same
    // interval as the last reads no key: [from_, until_), or [from_, ...)
    // past the last key time.
    std::int64_t from_ = 0;
    std::int64_t until_ = 0;
    bool open_ = true;
};

// Each key value holds from its key time until the next.
class AnimationFuncDiscrete final : public AnimationFuncMultiInterval {
protected:
    double valueInInterval(std::int64_t t) override;
};

class AnimationFuncLinear final : public AnimationFuncMultiInterval {
public:
    void prepareInterval() override;

protected:
    double valueInInterval(std::int64_t t) override;

private:
    std::int64_t startTime_ = 0;
    double startValue_ = 0.0;
    double valueDifference_ = 0.0;
    double timeDifference_ = 1.0;
};

// Each interval follows a cubic Bezier curve in (time, value) given by its
// KeySpline; the curve parameter for a time is found by Newton's method.
class AnimationFuncSpline final : public AnimationFuncMultiInterval {
public:
    void setSplines(std::vector<KeySpline> splines) { splines_ = std::move(splines); }
    void prepareInterval() override;

protected:
    double valueInInterval(std::int64_t t) override;

private:
    double solveParameter(double elapsed);

    std::vector<KeySpline> splines_;
    bool hasSpline_ = false;
    std::int64_t t0_ = 0;
    // value(s) = ((c3 s + c2) s + c1) s + start
    double start_ = 0.0;
    double c1_ = 0.0;
    double c2_ = 0.0;
    double c3_ = 0.0;
    // (time(s) - t0) / interval length = ((a3 s + a2) s + a1) s. The cubic
    // term vanishes when x2 - x1 = 1/3, so the equation is solved as it stands,
    // never divided by a3.
    double timeScale_ = 0.0;
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double lastSolution_ = 0.0;
};

}  // namespace lumo::animation
