#pragma once
// A schedulable piece of work. Scheduling links the task into the due list of
// the process-wide GlobalTimerTaskManager; the links live in the task, so
// scheduling allocates nothing. A task is rescheduled before it runs, so its
// run may cancel, reschedule or destroy any task, itself included.

#include <cstdint>

namespace lumo::core {

class GlobalTimerTaskManager;

class TimerTask {
public:
    enum Kind : std::int32_t { kInactive = 0, kOneShot = 1, kFixedRate = 2, kFixedDelay = 3 };

    static constexpr std::int64_t kFramePeriodNs = 16666667;  // 1/60 s

    TimerTask() = default;
    TimerTask(const TimerTask&) = delete;
    TimerTask& operator=(const TimerTask&) = delete;
    virtual ~TimerTask();

    virtual void run() = 0;

    // One-shot after a delay from the clock.
    static void schedule(TimerTask* task, std::uint32_t delayMs);
    static void scheduleNs(TimerTask* task, std::int64_t delayNs);
    // Fixed delay: the next run is due a period after the processing step of the
    // previous one. A period of 0 runs once per main-loop pass.
    static void scheduleWithFixedDelay(TimerTask* task, std::uint32_t delayMs, std::uint32_t periodMs);
    static void scheduleWithFixedDelayNs(TimerTask* task, std::int64_t offsetNs, std::int64_t periodNs);
    // Fixed rate: each run is due a period after the previous due time, so a task
    // that fell behind catches up. A period of 0 becomes 1 ns.
    static void scheduleAtFixedRate(TimerTask* task, std::uint32_t delayMs, std::uint32_t periodMs);
    static void scheduleAtFixedRateNs(TimerTask* task, std::int64_t offsetNs, std::int64_t periodNs);
    // The 60 Hz animation tick.
    static void scheduleEveryFrame(TimerTask* task);
    static void cancel(TimerTask* task);
    // Sets the schedule without linking the task; the caller inserts it at
    // GlobalTimerTaskManager::findInsertPosition (restoring saved timers).
    static void setSchedule(TimerTask* task, Kind kind, std::int64_t due, std::int64_t period);

    Kind kind() const { return kind_; }
    bool isScheduled() const { return kind_ != kInactive; }
    std::int64_t due() const { return due_; }
    std::int64_t period() const { return period_; }
    std::int32_t sequence() const { return sequence_; }
    // Due time of the run in progress, and the manager's time of its processing step.
    std::int64_t runDue() const { return runDue_; }
    std::int64_t runTime() const { return runTime_; }

private:
    friend class GlobalTimerTaskManager;
    friend class NullTimerTask;

    void unlink();
    void linkBefore(TimerTask* position);

    Kind kind_ = kInactive;
    std::int32_t sequence_ = 0;
    std::int64_t due_ = 0;
    std::int64_t period_ = 1000;
    TimerTask* next_ = nullptr;
    TimerTask* prev_ = nullptr;
    std::int64_t runDue_ = 0;
    std::int64_t runTime_ = 0;
};

// The sentinels of the manager's lists.
class NullTimerTask final : public TimerTask {
public:
    void run() override {}
};

}  // namespace lumo::core
