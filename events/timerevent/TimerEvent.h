#pragma once
// The managed events of scenario timers: an event stands for one or more
// ticks of one timer, and a handler takes the events of its timer.

#include <cstdint>
#include <memory>

#include "events/manager/ManagedEvent.h"

namespace tov {

class TimerEventSource;

// The kind's name; events, handlers and the source all give this constant.
inline constexpr const char* kTimerEventName = "TIMER_EVENT";

class TimerEvent final : public ManagedEvent {
public:
    TimerEvent(std::int32_t timerId, std::int32_t tickCount) : timerId_(timerId), tickCount_(tickCount) {}
    const char* getTypeName() const override { return kTimerEventName; }
    // 0 the timer id, 1 the tick count, 0 for the others.
    std::int32_t getParam(std::int32_t index) const override;
    std::int32_t timerId() const { return timerId_; }
    std::int32_t tickCount() const { return tickCount_; }

private:
    std::int32_t timerId_;
    std::int32_t tickCount_;
};

// Made by the source, owned by the event manager; going away it tells the
// source, which drops its bridge to the timer with the timer's last handler.
class TimerEventHandler final : public ManagedEventHandlerBase {
public:
    TimerEventHandler(std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t timerId,
                      std::weak_ptr<TimerEventSource> source)
        : ManagedEventHandlerBase(codePosition, remainingRuns), timerId_(timerId), source_(std::move(source)) {}
    ~TimerEventHandler() override;
    TimerEventHandler(const TimerEventHandler&) = delete;
    TimerEventHandler& operator=(const TimerEventHandler&) = delete;

    const char* getTypeName() const override { return kTimerEventName; }
    bool matches(const ManagedEvent& event) const override;
    std::int32_t timerId() const { return timerId_; }

private:
    std::int32_t timerId_;
    std::weak_ptr<TimerEventSource> source_;
};

}  // namespace tov
