/*
 * Holds one task's progress and its multi-interval function, built from the key values at
 * construction. startWaiting or startRunning set the start time. advance then begins a waiting
 * task once its delay has passed, with the target's current property as base, and ends a running
 * task at delay plus duration through stop. apply writes a value to the target only when it
 * differs from the last one, and sets the flag that takeChanged reports. stop counts a completion
 * and starts the weakly held followers at the time it is given.
 */
#include "screen/animation/AnimationTask.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "screen/animation/AnimationTargetElement.h"

namespace lumo::animation {
namespace {

// Times are wrapped rather than overflowed: a restored task may carry any
// start time, and the clock's arithmetic must stay defined for it.
std::int64_t timeAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t timeSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

bool sameTask(const std::weak_ptr<AnimationTask>& a, const std::shared_ptr<AnimationTask>& b) {
    // Equal when neither orders before the other by control block, which works for an expired link
    // too, so a dead follower never matches a live task.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

AnimationTask::AnimationTask(const AnimationParams& params) : AnimationParams(params) {
    std::vector<double> values;
    std::vector<std::int64_t> times;
    // Example: keyValues {5} with keyTimes {100} give values {0, 5} at times {0, 100}; the leading
    // 0 is replaced by the base value once the task begins.
    if (keyValues.size() == 1 && interpolates()) {
        // A lone key value is where the property goes, from wherever it is
        // when the task begins.
        values.push_back(0.0);
        times.push_back(0);
        fromCurrent_ = true;
    }
    values.insert(values.end(), keyValues.begin(), keyValues.end());
    times.insert(times.end(), keyTimes.begin(), keyTimes.end());
    function_ = AnimationFuncMultiInterval::create(functionType);
    function_->setKeys(std::move(values), std::move(times));
    // keySplines reach the function only when create returned a spline function.
    if (auto* spline = dynamic_cast<AnimationFuncSpline*>(function_.get())) spline->setSplines(keySplines);
}

AnimationTask::~AnimationTask() = default;

void AnimationTask::addFollower(const std::shared_ptr<AnimationTask>& follower) {
    if (follower && findFollower(follower) < 0) followers_.push_back(follower);
}

int AnimationTask::findFollower(const std::shared_ptr<AnimationTask>& follower) const {
    for (std::size_t i = 0; i < followers_.size(); ++i) {
        if (sameTask(followers_[i], follower)) return static_cast<int>(i);
    }
    return -1;
}

void AnimationTask::removeFollower(const std::shared_ptr<AnimationTask>& follower) {
    const int index = findFollower(follower);
    if (index >= 0) followers_.erase(followers_.begin() + index);
}

void AnimationTask::startWaiting(std::int64_t time) {
    startTime_ = time;
    state_ = kWaiting;
}

void AnimationTask::startRunning(std::int64_t time, double base) {
    startTime_ = time;
    state_ = kRunning;
    baseValue_ = base;
    // The last value is made invalid so the first apply after a restore always writes the
    // property, even if it already holds that value.
    lastValue_ = std::numeric_limits<double>::quiet_NaN();
    lastValueValid_ = false;
    if (fromCurrent_) useBaseAsFirstValue();
}

void AnimationTask::begin(double base) {
    baseValue_ = base;
    state_ = kRunning;
    if (fromCurrent_) useBaseAsFirstValue();
    // With the base as the last value, an apply that yields the property's current value writes
    // nothing and leaves the changed flag clear.
    lastValue_ = baseValue_;
    lastValueValid_ = true;
}

void AnimationTask::useBaseAsFirstValue() { function_->setFirstValue(baseValue_); }

bool AnimationTask::advance(std::int64_t t) {
    const std::int64_t elapsed = timeSub(t, startTime_);
    // The base is read at the moment the delay passes; without a target it is 0.
    if (state_ == kWaiting && elapsed >= delay) begin(target ? target->getProperty(channel) : 0.0);
    bool ended = false;
    const std::int64_t end = timeAdd(delay, duration);
    if (state_ == kRunning && elapsed >= end) {
        // The end is placed at the exact due time, not at t: with delay 100, duration 500 and
        // start 1000, a tick at 1620 stops the task at 1600, so followers start from 1600 and
        // chained tasks do not drift by a tick's lateness.
        stop(timeAdd(startTime_, end), true, true);
        ended = true;
    }
    lastTime_ = t;
    return ended;
}

void AnimationTask::apply(std::int64_t t) {
    const std::int64_t elapsed = timeSub(timeSub(t, startTime_), delay);
    double value;
    if (elapsed >= duration && endMode == 1) {
        // Returning means the value at the start, for relative curves too.
        value = baseValue_;
    } else {
        // Clamped so that every later time keeps giving the end value.
        value = function_->value(elapsed < duration ? elapsed : duration);
        if (absolute == 0) value += baseValue_;
    }
    if (lastValueValid_ && lastValue_ == value) return;
    lastValue_ = value;
    lastValueValid_ = true;
    if (!target) return;
    target->setProperty(channel, value);
    changed_ = true;
}

void AnimationTask::stop(std::int64_t time, bool jumpToEnd, bool startFollowers) {
    if (state_ == kIdle) return;
    if (jumpToEnd) {
        // A task stopped during its delay begins first, so relative curves and endMode 1 use the
        // property's current value.
        if (state_ == kWaiting) begin(target ? target->getProperty(channel) : 0.0);
        apply(timeAdd(startTime_, timeAdd(duration, delay)));
    }
    ++count_;
    state_ = kIdle;
    if (!startFollowers) return;
    // A follower may be this task itself, which then starts over.
    for (const auto& weak : followers_) {
        if (auto follower = weak.lock()) follower->startWaiting(time);
    }
}

bool AnimationTask::takeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

void AnimationTask::targetDestroyed() {
    target = nullptr;
    // Clearing the flag keeps a target that is being destroyed from being committed for this task;
    // its followers are not started.
    changed_ = false;
    if (state_ == kIdle) return;
    ++count_;
    state_ = kIdle;
}

}  // namespace lumo::animation
