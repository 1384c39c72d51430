/*
 * Drives one scenario timer as a task of the global timer task manager. Start, stop, pause and
 * resume set the running and paused flags and go through schedule, which picks a one-shot,
 * fixed-rate or fixed-delay schedule. Each run tells a snapshot of the listeners the timer id and
 * lateness. Save writes the fields the manager's record reads back.
 */
#include "events/timer/Timer.h"

#include <algorithm>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

std::int64_t managerTime() { return lumo::core::GlobalTimerTaskManager::getInstance()->getCurrentTime(); }

}  // namespace

// Clamping turns a delay of -5 into 0; the new timer is neither running nor paused.
Timer::Timer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate)
    : id_(id), delayMs_(std::max(delayMs, 0)), intervalMs_(std::max(intervalMs, 0)), fixedRate_(fixedRate) {}

Timer::Timer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate, bool running,
             std::int64_t remainingNs, bool paused)
    : Timer(id, delayMs, intervalMs, fixedRate) {
    // A stopped saved timer ignores remainingNs and paused.
    if (!running) return;
    running_ = true;
    // Paused, it only keeps the time left, and resume schedules it.
    if (paused) {
        paused_ = true;
        remainingNs_ = remainingNs;
        return;
    }
    schedule(remainingNs);
}

void Timer::schedule(std::int64_t firstDelayNs) {
    // Widened before multiplying: 3000 ms gives 3,000,000,000 ns, past the 32-bit range.
    const std::int64_t periodNs = std::int64_t{intervalMs_} * kNsPerMs;
    if (periodNs == 0) {
        // A one-shot timer is due at the manager's present plus the delay, with a negative delay
        // counting as 0.
        setSchedule(this, kOneShot, managerTime() + std::max<std::int64_t>(firstDelayNs, 0), 0);
        lumo::core::GlobalTimerTaskManager::getInstance()->insert(this);
        return;
    }
    // A first delay of 0 or less becomes one whole period: with delay 0 and interval 500 the first
    // tick comes after 500 ms.
    if (firstDelayNs <= 0) firstDelayNs = periodNs;
    if (fixedRate_) {
        scheduleAtFixedRateNs(this, firstDelayNs, periodNs);
    } else {
        scheduleWithFixedDelayNs(this, firstDelayNs, periodNs);
    }
}

void Timer::start() {
    if (running_) return;
    schedule(std::int64_t{delayMs_} * kNsPerMs);
    running_ = true;
    paused_ = false;
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    paused_ = false;
    cancel(this);
}

void Timer::pause() {
    if (!running_ || paused_ || !isScheduled()) return;
    // This is negative when the tick is already overdue.
    remainingNs_ = due() - managerTime();
    paused_ = true;
    cancel(this);
}

void Timer::resume() {
    if (!running_ || !paused_) return;
    schedule(remainingNs_);
    paused_ = false;
}

void Timer::addListener(Listener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Timer::removeListener(Listener* listener) {
    std::erase(listeners_, listener);
    // Nulling rather than erasing keeps the snapshot's indexes valid for the loop in run, which
    // skips null entries.
    std::replace(tickSnapshot_.begin(), tickSnapshot_.end(), listener, static_cast<Listener*>(nullptr));
}

void Timer::run() {
    // A listener may delete the timer from its manager.
    const std::shared_ptr<Timer> self = weak_from_this().lock();
    // A one-shot timer counts as stopped once it ticks, so start can run it again.
    if (intervalMs_ <= 0 && running_) {
        running_ = false;
        paused_ = false;
        cancel(this);
    }
    const std::int64_t latenessNs = runTime() - runDue();
    tickSnapshot_ = listeners_;
    for (std::size_t i = 0; i < tickSnapshot_.size(); ++i)
        if (Listener* listener = tickSnapshot_[i]) listener->onTimer(id_, latenessNs);
    tickSnapshot_.clear();
}

std::int64_t Timer::remainingNs() const { return paused_ ? remainingNs_ : due() - managerTime(); }

void Timer::save(lumo::io::OutputStream& out) const {
    lumo::io::writeInt32(out, id_);
    lumo::io::writeInt32(out, delayMs_);
    lumo::io::writeInt32(out, intervalMs_);
    out.write(fixedRate_ ? 1 : 0);
    out.write(running_ ? 1 : 0);
    // A paused timer has no due time: the time it kept is what is left.
    if (running_) lumo::io::writeInt64(out, remainingNs());
}

}  // namespace tov
