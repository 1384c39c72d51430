#pragma once
// The process-wide owner of the due list of timer tasks, and a time-driven
// main-loop participant: it tells the loop how long it may sleep until the first
// task is due, and runs every due task in its processing step.

#include <cstdint>

#include "platform/core/MainLoop.h"
#include "platform/core/TimerTask.h"

namespace lumo::core {

class GlobalTimerTaskManager final : public MainLoopTimeWaitObject {
public:
    static GlobalTimerTaskManager* getInstance();

    GlobalTimerTaskManager();
    ~GlobalTimerTaskManager() override;

    std::uint32_t getWaitMs(std::int64_t nowNs) override;
    bool process() override;

    // The manager's present: it advances to each task's due time while due tasks
    // run, and becomes the step's time when the step ends.
    std::int64_t getCurrentTime() const { return currentTime_; }

    void runDueTasks(std::int64_t now);
    void moveDeferredTasks();
    // The task before which the given task belongs (the due list's tail sentinel
    // when it belongs at the end).
    TimerTask* findInsertPosition(const TimerTask* task);
    void insert(TimerTask* task);
    TimerTask* firstDueTask(std::int64_t time);

    // Restarts the manager's times from the clock, with no task scheduled; tests
    // use it between cases.
    void resetForTesting();

private:
    friend class TimerTask;

    void appendDeferred(TimerTask* task);

    std::int64_t now_ = 0;
    std::int64_t currentTime_ = 0;
    NullTimerTask dueHead_;
    NullTimerTask dueTail_;
    NullTimerTask deferredHead_;
    NullTimerTask deferredTail_;
};

}  // namespace lumo::core
