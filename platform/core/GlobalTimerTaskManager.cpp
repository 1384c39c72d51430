/*
 * The process-wide schedule keeps timer tasks in an intrusive doubly linked list ordered by due
 * time, between sentinel head and tail nodes. A second such list holds fixed-delay tasks with
 * period 0. process runs every task due by the clock, putting repeating tasks back in the schedule
 * before running them. Only after the pass are deferred tasks moved back, so they wait for a later
 * pass. getWaitMs gives the time until the first task, in milliseconds.
 */
#include "platform/core/GlobalTimerTaskManager.h"

#include "platform/core/Clock.h"

namespace lumo::core {

GlobalTimerTaskManager* GlobalTimerTaskManager::getInstance() {
    static GlobalTimerTaskManager instance;
    return &instance;
}

GlobalTimerTaskManager::GlobalTimerTaskManager() {
    now_ = currentTime_ = static_cast<std::int64_t>(getCurrentTimeNs());
    dueHead_.next_ = &dueTail_;
    dueTail_.prev_ = &dueHead_;
    deferredHead_.next_ = &deferredTail_;
    deferredTail_.prev_ = &deferredHead_;
}

GlobalTimerTaskManager::~GlobalTimerTaskManager() {
    // Tasks that outlive the manager (statics destroyed later) must not reach
    // back into its sentinels, so every task still linked is detached.
    for (NullTimerTask* head : {&dueHead_, &deferredHead_}) {
        TimerTask* t = head->next_;
        while (t && t != &dueTail_ && t != &deferredTail_) {
            TimerTask* next = t->next_;
            t->next_ = t->prev_ = nullptr;
            t->kind_ = TimerTask::kInactive;
            t = next;
        }
    }
    dueHead_.next_ = dueTail_.prev_ = nullptr;
    deferredHead_.next_ = deferredTail_.prev_ = nullptr;
}

void GlobalTimerTaskManager::resetForTesting() {
    // Tasks are unlinked without running, and marked inactive for the tests still holding them.
    for (TimerTask* t = dueHead_.next_; t != &dueTail_;) {
        TimerTask* next = t->next_;
        t->next_ = t->prev_ = nullptr;
        t->kind_ = TimerTask::kInactive;
        t = next;
    }
    for (TimerTask* t = deferredHead_.next_; t != &deferredTail_;) {
        TimerTask* next = t->next_;
        t->next_ = t->prev_ = nullptr;
        t->kind_ = TimerTask::kInactive;
        t = next;
    }
    dueHead_.next_ = &dueTail_;
    dueTail_.prev_ = &dueHead_;
    deferredHead_.next_ = &deferredTail_;
    deferredTail_.prev_ = &deferredHead_;
    now_ = currentTime_ = static_cast<std::int64_t>(getCurrentTimeNs());
}

TimerTask* GlobalTimerTaskManager::findInsertPosition(const TimerTask* task) {
    // Ordered by due time relative to the current time (so the order survives a
    // wrap of the signed difference), then by sequence: with every sequence 0 a
    // new task goes after all tasks due at the same time.
    const std::int64_t key = static_cast<std::int64_t>(
        static_cast<std::uint64_t>(task->due_) - static_cast<std::uint64_t>(currentTime_));
    TimerTask* t = dueHead_.next_;
    for (; t != &dueTail_; t = t->next_) {
        const std::int64_t k = static_cast<std::int64_t>(
            static_cast<std::uint64_t>(t->due_) - static_cast<std::uint64_t>(currentTime_));
        // With currentTime_ at 100, tasks due at 150 and 200 have keys 50 and 100; a new task due
        // at 150 goes between them.
        if (k > key) break;
        if (k == key && t->sequence_ > task->sequence_) break;
    }
    return t;
}

void GlobalTimerTaskManager::insert(TimerTask* task) {
    if (!task) return;
    task->linkBefore(findInsertPosition(task));
}

void GlobalTimerTaskManager::appendDeferred(TimerTask* task) { task->linkBefore(&deferredTail_); }

TimerTask* GlobalTimerTaskManager::firstDueTask(std::int64_t time) {
    TimerTask* first = dueHead_.next_;
    if (first == &dueTail_) return nullptr;
    const auto base = static_cast<std::uint64_t>(currentTime_);
    const auto firstKey = static_cast<std::int64_t>(static_cast<std::uint64_t>(first->due_) - base);
    const auto timeKey = static_cast<std::int64_t>(static_cast<std::uint64_t>(time) - base);
    return firstKey <= timeKey ? first : nullptr;
}

void GlobalTimerTaskManager::runDueTasks(std::int64_t now) {
    // A time before the last pass's is ignored, so a clock going back neither runs tasks nor moves
    // currentTime_ back.
    if (static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(currentTime_)) < 0)
        return;
    now_ = now;
    while (TimerTask* task = firstDueTask(now)) {
        task->runTime_ = now_;
        task->runDue_ = task->due_;
        // Keys of tasks inserted during this pass are measured from the due time being handled.
        if (task->due_ > currentTime_) currentTime_ = task->due_;
        switch (task->kind_) {
            case TimerTask::kFixedRate:
                task->unlink();
                // Fixed rate keeps the spacing: due 100 with period 50 becomes 150 even when now
                // is 180, so it runs again in this same pass.
                task->due_ += task->period_;
                insert(task);
                break;
            case TimerTask::kFixedDelay:
                task->unlink();
                // Fixed delay counts from now: due 100, period 50, now 180 gives 230.
                task->due_ = now_ + task->period_;
                // With period 0 the task would be due again at once and never let this pass end,
                // so it waits in the deferred list.
                if (task->period_ == 0) {
                    appendDeferred(task);
                } else {
                    insert(task);
                }
                break;
            default:
                task->kind_ = TimerTask::kInactive;
                task->unlink();
                break;
        }
        // Rescheduling comes first, so inside run the task already sits at its next place or is
        // inactive.
        task->run();
    }
    currentTime_ = now;
    moveDeferredTasks();
}

void GlobalTimerTaskManager::moveDeferredTasks() {
    while (deferredHead_.next_ != &deferredTail_) {
        TimerTask* task = deferredHead_.next_;
        task->unlink();
        insert(task);
    }
}

std::uint32_t GlobalTimerTaskManager::getWaitMs(std::int64_t nowNs) {
    TimerTask* first = dueHead_.next_;
    if (first == &dueTail_) return kInfiniteWait;
    const auto d = static_cast<std::int64_t>(static_cast<std::uint64_t>(first->due_) - static_cast<std::uint64_t>(nowNs));
    if (d <= 0) return 0;
    // Rounds up: a task 1.2 ms away gives 2, so truncation does not wake the loop before it is
    // due.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(d) + 999999u) / 1000000u);
}

bool GlobalTimerTaskManager::process() {
    runDueTasks(static_cast<std::int64_t>(getCurrentTimeNs()));
    return true;
}

}  // namespace lumo::core
