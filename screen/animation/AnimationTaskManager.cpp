/*
 * Keeps the tasks in an id-ordered map of shared pointers and offers the calls that add, start,
 * stop, unchain and save them. Each task is linked to its target when added, so the target can
 * stop it when destroyed; removing or replacing a task releases the map's reference to it.
 */
#include "screen/animation/AnimationTaskManager.h"

#include "platform/core/GlobalTimerTaskManager.h"
#include "screen/animation/AnimationTargetElement.h"

namespace lumo::animation {

std::int64_t AnimationTaskManager::currentTime() {
    return core::GlobalTimerTaskManager::getInstance()->getCurrentTime();
}

void AnimationTaskManager::addTask(int id, const AnimationParams& params) {
    auto task = std::make_shared<AnimationTask>(params);
    if (task->target) task->target->attachTask(task);
    tasks_[id] = std::move(task);
}

void AnimationTaskManager::removeTask(int id) { tasks_.erase(id); }

void AnimationTaskManager::clearTasks() { tasks_.clear(); }

void AnimationTaskManager::notifyTaskEvent(int, std::int32_t) {}

std::shared_ptr<AnimationTask> AnimationTaskManager::findTask(int id) const {
    auto it = tasks_.find(id);
    return it == tasks_.end() ? nullptr : it->second;
}

void AnimationTaskManager::startTask(int id, bool waiting, bool running, std::int64_t startTime, double baseValue) {
    // With neither flag the task is left as it is.
    if (!waiting && !running) return;
    auto task = findTask(id);
    if (!task) return;
    // Running wins when both flags are set.
    if (running) {
        task->startRunning(startTime, baseValue);
    } else {
        task->startWaiting(startTime);
    }
}

void AnimationTaskManager::restartTask(int id) {
    if (auto task = findTask(id)) task->startWaiting(currentTime());
}

bool AnimationTaskManager::stopTask(int id, bool jumpToEnd, bool startFollowers) {
    auto task = findTask(id);
    if (!task) return false;
    task->stop(currentTime(), jumpToEnd, startFollowers);
    // The target is committed only when the stop wrote a new value; takeChanged also clears the
    // flag, so the same change is not reported again.
    if (!task->target || !task->takeChanged()) return false;
    return task->target->update();
}

void AnimationTaskManager::unchainTask(int id, int followerId) {
    auto task = findTask(id);
    auto follower = findTask(followerId);
    // Nothing happens unless both ids are in the map.
    if (task && follower) task->removeFollower(follower);
}

AnimationTaskState AnimationTaskManager::getTaskState(const TaskMap::value_type& entry) const {
    AnimationTaskState state;
    state.id = entry.first;
    state.task = entry.second;
    const AnimationTask& task = *entry.second;
    state.count = task.completionCount();
    state.waiting = task.state() == AnimationTask::kWaiting;
    state.running = task.state() == AnimationTask::kRunning;
    state.startTime = task.startTime();
    state.baseValue = task.baseValue();
    // Followers are mapped back to ids by scanning the map for the same pointer, so an expired
    // follower or one no longer in the map is left out.
    for (const auto& weak : task.followers()) {
        auto follower = weak.lock();
        if (!follower) continue;
        for (const auto& [id, candidate] : tasks_) {
            if (candidate == follower) {
                state.followerIds.push_back(id);
                break;
            }
        }
    }
    return state;
}

}  // namespace lumo::animation
