#pragma once
// The scenario's timer commands: 0x1d0 adds a timer-event handler, 0x1d1
// creates a timer, 0x1d2 to 0x1d4 delete, start and stop timers by id, by
// range (the range acts when its last id is read, with the first id read
// before it) or all at once. Every command completes at once.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class EventManager;
class NativeFunctionManager;
class TimerEventSource;
class TimerManager;

class TimerEventCmdExecutor final : public NoBlockCodeCmdExecutorImpl<TimerEventCmdExecutor> {
public:
    static constexpr std::int32_t kAddHandler = 0x1d0;
    static constexpr std::int32_t kCreateTimer = 0x1d1;
    static constexpr std::int32_t kDeleteTimers = 0x1d2;
    static constexpr std::int32_t kStartTimers = 0x1d3;
    static constexpr std::int32_t kStopTimers = 0x1d4;

    // All three must outlive the executor.
    TimerEventCmdExecutor(EventManager& events, TimerEventSource& source, TimerManager& timers);

private:
    bool addHandler(CodeReader& reader, Decoder& decoder);
    bool createTimer(CodeReader& reader, Decoder& decoder);
    bool deleteTimers(CodeReader& reader, Decoder& decoder);
    bool startTimers(CodeReader& reader, Decoder& decoder);
    bool stopTimers(CodeReader& reader, Decoder& decoder);
    // The operands shared by 0x1d2 to 0x1d4 with each command's operations.
    struct TimerSelection;
    void actOnTimers(CodeReader& reader, const TimerSelection& act);

    static const Command kCommands[5];

    EventManager& events_;
    TimerEventSource& source_;
    TimerManager& timers_;
};

// Adds a timer-event handler to the event manager: the handler and its id,
// or none when the timer is missing. A negative id takes the next free one.
// The native's work, shared with command 0x1d0.
void addTimerEventHandler(EventManager& events, TimerEventSource& source, std::int32_t handlerId,
                          std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t timerId);

// The native addTimerEventHandler (handler id, code position, timer id,
// runs), whose result is the handler id used.
void initTimerEventFunctions(NativeFunctionManager& natives, EventManager& events, TimerEventSource& source);

}  // namespace tov
