#pragma once
// The functional handler kind "Timer": a handler listens to one timer and
// at each tick calls the scenario's exported "__std_dispatch_timer_event"
// with its object, the timer id and the lateness in whole milliseconds
// (rounded up), before the timer's next listener is told.
//
// A handler is attached from its creation until its timer is deleted; then
// it stays with the manager, detached, and never fires again, not even for
// a new timer of the same id. A detached handler is saved and loaded
// detached.
//
// Saved body: the attached byte, the object reference, the timer id.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "events/functional/FunctionalEventHandler.h"
#include "events/timer/Timer.h"
#include "events/timer/TimerManager.h"

namespace tov {

class FunctionalEventHandlerManager;
class TimerFunctionalEventHandlerType;

inline constexpr const char* kTimerFunctionalKind = "Timer";

class TimerFunctionalEventHandler final : public FunctionalEventHandler, public Timer::Listener {
public:
    TimerFunctionalEventHandler(ystvm::ValueRef object, std::int32_t timerId, std::weak_ptr<Timer> timer,
                                std::weak_ptr<TimerFunctionalEventHandlerType> type);
    // Leaves its timer's listeners while both the timer and the kind exist.
    ~TimerFunctionalEventHandler() override;

    void getTypeName(std::string& name) const override { name = kTimerFunctionalKind; }
    void onTimer(std::int32_t timerId, std::int64_t latenessNs) override;

    std::int32_t timerId() const { return timerId_; }
    // The timer while the handler is attached to it, else null.
    std::shared_ptr<Timer> timer() const;

private:
    std::int32_t timerId_;
    std::weak_ptr<Timer> timer_;
    std::weak_ptr<TimerFunctionalEventHandlerType> type_;
};

class TimerFunctionalEventHandlerType final : public FunctionalEventHandlerType,
                                              public std::enable_shared_from_this<TimerFunctionalEventHandlerType> {
public:
    TimerFunctionalEventHandlerType(VariableManager& variables, NativeFunctionManager& natives,
                                    const SecReader& reader, std::shared_ptr<TimerManager> timers);

    void getName(std::string& name) const override { name = kTimerFunctionalKind; }
    void saveHandler(lumo::io::OutputStream& out, const std::shared_ptr<FunctionalEventHandler>& handler) override;
    // A handler saved attached whose timer is missing now gives null.
    void loadHandler(std::shared_ptr<FunctionalEventHandler>& handler, lumo::io::InputStream& in) override;

    // Attached to the timer of that id; null when there is none.
    std::shared_ptr<TimerFunctionalEventHandler> createHandler(ystvm::ValueRef object, std::int32_t timerId);
    // Never fires.
    std::shared_ptr<TimerFunctionalEventHandler> createDetachedHandler(ystvm::ValueRef object,
                                                                       std::int32_t timerId);
    void dispatchTimerEvent(TimerFunctionalEventHandler& handler, std::int64_t latenessNs);

    const TimerManager& timerManager() const { return *timers_; }

private:
    std::shared_ptr<TimerManager> timers_;
};

// The native addTimerFunctionalEventHandler (id, timer id, object).
void initTimerFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                              std::shared_ptr<FunctionalEventHandlerManager> manager,
                                              std::shared_ptr<TimerFunctionalEventHandlerType> type);

}  // namespace tov
