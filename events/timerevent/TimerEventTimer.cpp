#include "events/timerevent/TimerEventTimer.h"

#include "events/manager/EventManager.h"
#include "events/timerevent/TimerEvent.h"

namespace tov {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// Held ticks count on as a 32-bit counter does, without undefined arithmetic.
std::int32_t plusOne(std::int32_t ticks) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) + 1u);
}

}  // namespace

TimerEventTimer::TimerEventTimer(EventManager* events, std::shared_ptr<Timer> timer, std::int32_t heldTicks)
    : timer_(std::move(timer)), events_(events), heldTicks_(heldTicks) {
    if (timer_) timer_->addListener(this);
}

TimerEventTimer::~TimerEventTimer() {
    if (timer_) timer_->removeListener(this);
}

void TimerEventTimer::onTimer(std::int32_t, std::int64_t latenessNs) {
    if (!events_ || !timer_) return;
    // Its handler may go with this tick, and the bridge with it.
    const std::shared_ptr<TimerEventTimer> self = weak_from_this().lock();
    if (timer_->intervalMs() <= 0) {
        deliver();
        timer_->stop();
        heldTicks_ = 0;
        return;
    }
    const bool late = timer_->isFixedRate() && latenessNs >= std::int64_t{timer_->intervalMs()} * kNsPerMs;
    if (late || !events_->queue().empty() || events_->state() != EventManager::kWaiting) {
        heldTicks_ = plusOne(heldTicks_);
        return;
    }
    deliver();
}

void TimerEventTimer::post(std::int32_t tickCount) {
    EventManager* events = events_;
    // Cleared first: the manager's state changes may ask for held ticks again.
    heldTicks_ = 0;
    events->postEvent(std::make_shared<TimerEvent>(timer_->id(), tickCount));
    events->dispatch();
}

void TimerEventTimer::deliver() {
    if (events_ && timer_) post(plusOne(heldTicks_));
}

bool TimerEventTimer::deliverHeld() {
    if (!timer_ || !timer_->isRunning() || heldTicks_ <= 0) return false;
    if (events_) post(heldTicks_);
    return true;
}

}  // namespace tov
