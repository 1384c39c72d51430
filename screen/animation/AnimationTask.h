#pragma once
// One animation in a manager: its parameters, its function and where it is in
// time. A task is idle until it is started; it then waits for its delay, runs
// for its duration and ends, and may start follower tasks when it ends.

#include <cstdint>
#include <memory>
#include <vector>

#include "screen/animation/AnimationFunc.h"
#include "screen/animation/AnimationParams.h"

namespace lumo::animation {

class AnimationTask final : public AnimationParams {
public:
    enum State : std::int32_t { kIdle = 0, kWaiting = 1, kRunning = 2 };

    explicit AnimationTask(const AnimationParams& params);
    ~AnimationTask();
    AnimationTask(const AnimationTask&) = delete;
    AnimationTask& operator=(const AnimationTask&) = delete;

    // Followers are held weakly: a follower removed from its manager is
    // simply not started.
    void addFollower(const std::shared_ptr<AnimationTask>& follower);
    int findFollower(const std::shared_ptr<AnimationTask>& follower) const;
    void removeFollower(const std::shared_ptr<AnimationTask>& follower);
    const std::vector<std::weak_ptr<AnimationTask>>& followers() const { return followers_; }

    State state() const { return state_; }
    // How many times the task ended, by itself or stopped while started.
    std::int32_t completionCount() const { return count_; }
    // Restoring a saved task.
    void setCompletionCount(std::int32_t count) { count_ = count; }
    void setBaseValue(double base) { baseValue_ = base; }
    std::int64_t startTime() const { return startTime_; }
    std::int64_t lastTime() const { return lastTime_; }
    double baseValue() const { return baseValue_; }
    bool fromCurrent() const { return fromCurrent_; }
    bool changed() const { return changed_; }
    AnimationFuncMultiInterval& function() { return *function_; }

    // Waiting for its delay from the given time.
    void startWaiting(std::int64_t time);
    // Running at once from the given time with the given value at its start
    // (restoring a saved task).
    void startRunning(std::int64_t time, double base);
    // Moves the task to time t: a waiting task whose delay has passed begins,
    // a running task whose duration has passed ends with its end value and
    // starts its followers. True when the task ended.
    bool advance(std::int64_t t);
    // Sets the property to the task's value at time t, unless it already has it.
    void apply(std::int64_t t);
    void stop(std::int64_t time, bool jumpToEnd, bool startFollowers);
    // Clears the changed flag; true when it was set.
    bool takeChanged();

private:
    friend class AnimationTargetElement;

    void begin(double base);
    void useBaseAsFirstValue();
    // The target is being destroyed: the task stops and forgets it.
    void targetDestroyed();

    bool fromCurrent_ = false;
    State state_ = kIdle;
    std::int32_t count_ = 0;
    std::int64_t lastTime_ = 0;
    bool changed_ = false;
    std::unique_ptr<AnimationFuncMultiInterval> function_;
    std::vector<std::weak_ptr<AnimationTask>> followers_;
    std::int64_t startTime_ = 0;
    double baseValue_ = 0.0;
    double lastValue_ = 0.0;
    bool lastValueValid_ = false;
};

}  // namespace lumo::animation
