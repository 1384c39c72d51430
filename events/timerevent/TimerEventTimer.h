#pragma once
// The bridge between one timer and the event manager: it listens to the
// timer and posts its ticks as timer events. A periodic tick that cannot be
// handled at once (the manager busy, paused, outside its loop or with
// events waiting, or a fixed-rate tick a whole interval late) is held and
// goes with the next event, whose tick count says how many ticks it stands
// for. A one-shot tick is posted at once and lost when no loop runs.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "events/timer/Timer.h"

namespace tov {

class EventManager;

class TimerEventTimer final : public Timer::Listener, public std::enable_shared_from_this<TimerEventTimer> {
public:
    // Listens to the timer from now on; the manager may be null.
    TimerEventTimer(EventManager* events, std::shared_ptr<Timer> timer, std::int32_t heldTicks);
    ~TimerEventTimer() override;
    TimerEventTimer(const TimerEventTimer&) = delete;
    TimerEventTimer& operator=(const TimerEventTimer&) = delete;

    void onTimer(std::int32_t timerId, std::int64_t latenessNs) override;
    // Posts one event for the held ticks and this tick.
    void deliver();
    // Posts one event for the held ticks alone; false, posting nothing, when
    // the timer is stopped or no tick is held.
    bool deliverHeld();

    const std::shared_ptr<Timer>& timer() const { return timer_; }
    std::int32_t heldTicks() const { return heldTicks_; }

private:
    void post(std::int32_t tickCount);

    std::shared_ptr<Timer> timer_;
    EventManager* events_;
    std::int32_t heldTicks_;
};

}  // namespace tov
