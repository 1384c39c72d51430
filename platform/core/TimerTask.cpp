/*
 * Each entry point turns a delay into an absolute due time in nanoseconds, resets the task's
 * schedule through setSchedule (which unlinks it from any list) and has GlobalTimerTaskManager
 * insert it. The millisecond variants and scheduleNs measure from the clock, while the two Ns
 * fixed-period variants measure from the manager's current time.
 */
#include "platform/core/TimerTask.h"

#include "platform/core/Clock.h"
#include "platform/core/GlobalTimerTaskManager.h"

namespace lumo::core {
namespace {

std::int64_t clockNs() { return static_cast<std::int64_t>(getCurrentTimeNs()); }

// The value is widened to 64 bits before the multiply, so the largest delay, 4294967295 ms,
// becomes about 4.29e15 ns, which 32 bits could not hold.
std::int64_t msToNs(std::uint32_t ms) { return static_cast<std::int64_t>(ms) * 1000000; }

void scheduleTask(TimerTask* task, TimerTask::Kind kind, std::int64_t due, std::int64_t period) {
    TimerTask::setSchedule(task, kind, due, period);
    GlobalTimerTaskManager::getInstance()->insert(task);
}

}  // namespace

TimerTask::~TimerTask() {
    // Only a linked task is unlinked, so destroying a scheduled task leaves no neighbour pointing
    // at freed memory.
    if (next_ || prev_) unlink();
}

void TimerTask::unlink() {
    if (prev_) prev_->next_ = next_;
    if (next_) next_->prev_ = prev_;
    next_ = prev_ = nullptr;
}

void TimerTask::linkBefore(TimerTask* position) {
    prev_ = position->prev_;
    next_ = position;
    // position->prev_ is dereferenced, so position must already have a predecessor in a list.
    position->prev_->next_ = this;
    position->prev_ = this;
}

void TimerTask::setSchedule(TimerTask* task, Kind kind, std::int64_t due, std::int64_t period) {
    if (!task) return;
    // A task that is still linked, even one marked inactive, is unlinked first, so rescheduling
    // never leaves it in two places in the list.
    if (task->kind_ != kInactive || task->next_) task->unlink();
    task->kind_ = kind;
    task->due_ = due;
    task->period_ = period;
    task->sequence_ = 0;
}

void TimerTask::schedule(TimerTask* task, std::uint32_t delayMs) {
    if (task) scheduleTask(task, kOneShot, clockNs() + msToNs(delayMs), 0);
}

void TimerTask::scheduleNs(TimerTask* task, std::int64_t delayNs) {
    if (task) scheduleTask(task, kOneShot, clockNs() + delayNs, 0);
}

void TimerTask::scheduleWithFixedDelay(TimerTask* task, std::uint32_t delayMs, std::uint32_t periodMs) {
    if (task) scheduleTask(task, kFixedDelay, clockNs() + msToNs(delayMs), msToNs(periodMs));
}

void TimerTask::scheduleWithFixedDelayNs(TimerTask* task, std::int64_t offsetNs, std::int64_t periodNs) {
    if (!task) return;
    auto* manager = GlobalTimerTaskManager::getInstance();
    scheduleTask(task, kFixedDelay, manager->getCurrentTime() + offsetNs, periodNs);
}

void TimerTask::scheduleAtFixedRate(TimerTask* task, std::uint32_t delayMs, std::uint32_t periodMs) {
    if (!task) return;
    std::int64_t period = msToNs(periodMs);
    scheduleTask(task, kFixedRate, clockNs() + msToNs(delayMs), period == 0 ? 1 : period);
}

void TimerTask::scheduleAtFixedRateNs(TimerTask* task, std::int64_t offsetNs, std::int64_t periodNs) {
    if (!task) return;
    auto* manager = GlobalTimerTaskManager::getInstance();
    scheduleTask(task, kFixedRate, manager->getCurrentTime() + offsetNs, periodNs == 0 ? 1 : periodNs);
}

void TimerTask::scheduleEveryFrame(TimerTask* task) {
    if (task) scheduleTask(task, kFixedRate, clockNs() + kFramePeriodNs, kFramePeriodNs);
}

void TimerTask::cancel(TimerTask* task) {
    // An inactive task is left alone, and kind_ is cleared before unlinking, so cancelling twice
    // has no further effect.
    if (!task || task->kind_ == kInactive) return;
    task->kind_ = kInactive;
    task->unlink();
}

}  // namespace lumo::core
