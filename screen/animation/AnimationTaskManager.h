#pragma once
// Animation tasks by integer id, walked in ascending id order. The times
// used when a task is started or stopped by a caller come from the timer-task
// manager's clock.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "screen/animation/AnimationParams.h"
#include "screen/animation/AnimationTask.h"

namespace lumo::animation {

// What a saved task needs besides its parameters.
struct AnimationTaskState {
    int id = 0;
    std::shared_ptr<AnimationTask> task;
    std::int32_t count = 0;
    bool waiting = false;
    bool running = false;
    std::int64_t startTime = 0;
    double baseValue = 0.0;
    std::vector<int> followerIds;  // followers still alive and in the map
};

class AnimationTaskManager {
public:
    using TaskMap = std::map<int, std::shared_ptr<AnimationTask>>;

    AnimationTaskManager() = default;
    AnimationTaskManager(const AnimationTaskManager&) = delete;
    AnimationTaskManager& operator=(const AnimationTaskManager&) = delete;
    virtual ~AnimationTaskManager() = default;

    // Replaces any task with that id by a new idle task built from the params.
    virtual void addTask(int id, const AnimationParams& params);
    virtual void removeTask(int id);
    virtual void clearTasks();
    // A task ended by itself after count completions.
    virtual void notifyTaskEvent(int id, std::int32_t count);

    // Restores a started task: with waiting or running set, the task starts at
    // startTime; with running it runs at once from the given base value.
    void startTask(int id, bool waiting, bool running, std::int64_t startTime, double baseValue);
    // Starts the task now: it waits for its delay.
    void restartTask(int id);
    // Stops the task now, optionally setting its end value first and starting
    // its followers. When that changed the property, the target is committed
    // and its update result returned.
    bool stopTask(int id, bool jumpToEnd, bool startFollowers);
    void unchainTask(int id, int followerId);

    AnimationTaskState getTaskState(const TaskMap::value_type& entry) const;
    std::shared_ptr<AnimationTask> findTask(int id) const;
    const TaskMap& getTaskMap() const { return tasks_; }

protected:
    static std::int64_t currentTime();

    TaskMap tasks_;
};

}  // namespace lumo::animation
