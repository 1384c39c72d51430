#pragma once
// The task manager that runs its tasks on the 60 Hz frame tick. Its timer
// task is scheduled exactly while it holds at least one task. Each tick moves
// every task to the tick's due time, applies the values, commits every changed
// target once, and posts an end event to the listeners for each task that
// ended by itself. A tick that comes a whole frame late only moves time, so a
// main loop that fell behind catches up without commits.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/EventMessage.h"
#include "platform/core/MessageListener.h"
#include "platform/core/TimerTask.h"
#include "screen/animation/AnimationTaskManager.h"

namespace lumo::animation {

class AnimationManager;
class AnimationTargetElement;

struct AnimationEvent {
    const AnimationManager* source = nullptr;
    std::int32_t kind = 0;   // 0: a task ended
    std::int32_t id = 0;     // the task's id
    std::int32_t count = 0;  // its completion count after this end
};

class AnimationListener : public core::MessageListener {
public:
    virtual void onAnimationEvent(const AnimationEvent& event) = 0;
};

using AnimationEventMessage = core::TemplateEventMessage<AnimationListener, AnimationEvent>;

class AnimationManager : public AnimationTaskManager, public core::TimerTask {
public:
    AnimationManager() = default;
    ~AnimationManager() override;

    void addTask(int id, const AnimationParams& params) override;
    void removeTask(int id) override;
    void clearTasks() override;
    // Posts the end event to every listener. It runs inside the tick, so an
    // override must leave the task map as it is.
    void notifyTaskEvent(int id, std::int32_t count) override;

    // Listeners are not owned: one must be removed before it is destroyed.
    void addListener(AnimationListener* listener);
    void removeListener(AnimationListener* listener);
    const std::vector<AnimationListener*>& listeners() const { return listeners_; }

    void run() override;

private:
    void tasksChanged();

    // The tasks in id order as a flat list, rebuilt after the map changed:
    // a tick walks it without chasing the map's nodes.
    std::vector<std::pair<int, AnimationTask*>> taskOrder_;
    bool taskOrderStale_ = false;
    std::vector<AnimationTargetElement*> changedTargets_;
    std::vector<AnimationListener*> listeners_;
};

}  // namespace lumo::animation
