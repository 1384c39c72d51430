#pragma once
// The source of timer events, registered with the event manager as
// "TIMER_EVENT". It keeps one bridge per timer that has handlers, which
// posts the timer's ticks, and lets held ticks through one event at a time
// whenever the manager's loop waits with nothing queued.
//
// Saved record "TEvS": the bridges in ascending timer id, each its timer id,
// the timer's running byte and, for a running timer, the ticks it holds.
// It is loaded after the timers ("TIMM") and before the event manager
// ("EvMg"), whose timer-event handlers find their bridges here. A bridge or
// a handler whose timer is missing fails the load.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "events/manager/ManagedEvent.h"
#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEvent.h"
#include "events/timerevent/TimerEventTimer.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class EventManager;
class SecReader;

class TimerEventSource final : public ManagedEventType,
                               public ContextHolder,
                               public TimerManager::Listener,
                               public std::enable_shared_from_this<TimerEventSource> {
public:
    // Listens to the timer manager from now on. The scenario reader saves and
    // reads the handlers' code positions; it may be null only where no
    // handler is saved.
    TimerEventSource(const SecReader* reader, std::shared_ptr<TimerManager> timers);
    ~TimerEventSource() override;
    TimerEventSource(const TimerEventSource&) = delete;
    TimerEventSource& operator=(const TimerEventSource&) = delete;

    // Not owned; set once before any handler is made.
    void setEventManager(EventManager* events) { events_ = events; }
    EventManager* eventManager() const { return events_; }

    // A handler of the timer, null when there is no such timer. The caller
    // hands it to the event manager.
    std::unique_ptr<TimerEventHandler> createHandler(std::int32_t codePosition, std::int32_t remainingRuns,
                                                     std::int32_t timerId);
    // A handler goes: its timer's bridge goes with the timer's last handler.
    void removeHandlerEntry(const TimerEventHandler* handler);

    const std::map<std::int32_t, std::shared_ptr<TimerEventTimer>>& bridges() const { return bridges_; }
    std::size_t handlerCount(std::int32_t timerId) const { return handlers_.count(timerId); }

    // ---- ManagedEventType ----
    const char* getName() const override { return kTimerEventName; }
    void saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) override;
    std::unique_ptr<ManagedEvent> loadEvent(lumo::io::InputStream& in) override;
    void saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) override;
    std::unique_ptr<ManagedEventHandler> loadHandler(lumo::io::InputStream& in) override;
    // Lets the held ticks of the first timer that holds any through.
    void onManagerStateChanged() override;

    // ---- TimerManager::Listener ----
    // The timer's handlers leave the event manager, and its bridge goes.
    void onTimerDeleted(std::int32_t timerId) override;

    // ---- ContextHolder ----
    // Nothing: the bridges go with their handlers and timers.
    bool reset() override { return true; }
    void save(lumo::io::OutputStream& out) override;
    // False for a foreign tag or a missing timer; short data or a count the
    // bytes left cannot hold throw lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;

private:
    const SecReader* reader_;
    std::shared_ptr<TimerManager> timers_;
    EventManager* events_ = nullptr;
    std::map<std::int32_t, std::shared_ptr<TimerEventTimer>> bridges_;
    std::multimap<std::int32_t, const TimerEventHandler*> handlers_;
};

}  // namespace tov
