#include "screen/animation/AnimationManager.h"

#include <algorithm>

#include "screen/animation/AnimationTargetElement.h"

namespace lumo::animation {
namespace {

// Numbers the ticks of every manager, so a target knows whether it was already
// listed in this tick by one comparison, however many tasks drive it.
std::uint64_t nextFrameNumber() {
    static std::uint64_t frame = 0;
    return ++frame;
}

}  // namespace

AnimationManager::~AnimationManager() { core::TimerTask::cancel(this); }

void AnimationManager::tasksChanged() {
    taskOrderStale_ = true;
    if (tasks_.empty()) {
        core::TimerTask::cancel(this);
    } else if (!isScheduled()) {
        core::TimerTask::scheduleEveryFrame(this);
    }
}

void AnimationManager::addTask(int id, const AnimationParams& params) {
    AnimationTaskManager::addTask(id, params);
    tasksChanged();
}

void AnimationManager::removeTask(int id) {
    AnimationTaskManager::removeTask(id);
    tasksChanged();
}

void AnimationManager::clearTasks() {
    AnimationTaskManager::clearTasks();
    tasksChanged();
}

void AnimationManager::notifyTaskEvent(int id, std::int32_t count) {
    const AnimationEvent event{this, 0, id, count};
    for (AnimationListener* listener : listeners_) {
        core::postEvent(listener, &AnimationListener::onAnimationEvent, event);
    }
}

void AnimationManager::addListener(AnimationListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AnimationManager::removeListener(AnimationListener* listener) { std::erase(listeners_, listener); }

void AnimationManager::run() {
    if (taskOrderStale_) {
        taskOrder_.clear();
        for (const auto& [id, task] : tasks_) taskOrder_.emplace_back(id, task.get());
        taskOrderStale_ = false;
    }
    const std::int64_t due = runDue();
    for (const auto& [id, task] : taskOrder_) {
        if (task->advance(due)) notifyTaskEvent(id, task->completionCount());
    }
    if (runTime() - due >= kFramePeriodNs) return;

    // Values are applied only after every task has moved, so a task that
    // begins in this tick reads its target before any value of this tick.
    const std::uint64_t frame = nextFrameNumber();
    changedTargets_.clear();
    for (const auto& entry : taskOrder_) {
        AnimationTask& task = *entry.second;
        if (task.state() == AnimationTask::kRunning) task.apply(task.lastTime());
        if (!task.takeChanged()) continue;
        AnimationTargetElement* target = task.target;
        if (target->listedInFrame_ == frame) continue;
        target->listedInFrame_ = frame;
        changedTargets_.push_back(target);
    }
    for (AnimationTargetElement* target : changedTargets_) target->update();
}

}  // namespace lumo::animation
