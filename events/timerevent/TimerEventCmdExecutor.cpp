/*
 * Executes the scenario's timer-event commands, one table entry per command, and registers a
 * native that adds timer handlers. Each command reads keyed operands through readOperands and acts
 * on the timer manager or, for handlers, asks the timer event source for a handler and gives it to
 * the event manager under an id. The delete, start and stop commands share actOnTimers, which
 * takes the three TimerManager member functions for one id, a range and all timers.
 */
#include "events/timerevent/TimerEventCmdExecutor.h"

#include <optional>

#include "events/manager/EventManager.h"
#include "events/manager/HandlerOperands.h"
#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEventSource.h"
#include "scenario/NativeArgs.h"

namespace tov {

// Each entry gives a command code, a flag and the member function that runs it.
const TimerEventCmdExecutor::Command TimerEventCmdExecutor::kCommands[5] = {
    {kAddHandler, false, &TimerEventCmdExecutor::addHandler},
    {kCreateTimer, false, &TimerEventCmdExecutor::createTimer},
    {kDeleteTimers, false, &TimerEventCmdExecutor::deleteTimers},
    {kStartTimers, false, &TimerEventCmdExecutor::startTimers},
    {kStopTimers, false, &TimerEventCmdExecutor::stopTimers},
};

TimerEventCmdExecutor::TimerEventCmdExecutor(EventManager& events, TimerEventSource& source, TimerManager& timers)
    : NoBlockCodeCmdExecutorImpl(kCommands), events_(events), source_(source), timers_(timers) {}

void addTimerEventHandler(EventManager& events, TimerEventSource& source, std::int32_t handlerId,
                          std::int32_t codePosition, std::int32_t remainingRuns, std::int32_t timerId) {
    // The source may return no handler; then nothing is added, though the id has already been
    // taken.
    if (std::shared_ptr<ManagedEventHandler> handler = source.createHandler(codePosition, remainingRuns, timerId))
        events.addHandler(handlerId, std::move(handler));
}

bool TimerEventCmdExecutor::addHandler(CodeReader& reader, Decoder&) {
    HandlerOperands handler;
    std::optional<std::int32_t> timerId;
    // Keys 0 to 2 go to the common handler operands first; key 3 is the timer id, and any other
    // key is refused.
    readOperands(reader, [&](std::uint8_t key) {
        if (handler.read(key, reader)) return true;
        switch (key) {
        case 3: timerId = reader.readInt(); return true;
        default: return false;
        }
    });
    // The id is taken before the check below, so a command lacking a position or timer id still
    // uses up an allocated id.
    const std::int32_t id = handler.takeId(events_);
    // A handler needs both a code position and a timer id; runs defaults to 0, which runs until
    // removed.
    if (handler.position && timerId)
        addTimerEventHandler(events_, source_, id, *handler.position, handler.runs, *timerId);
    return false;
}

bool TimerEventCmdExecutor::createTimer(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::int32_t delayMs = 0;
    std::int32_t intervalMs = 0;
    bool fixedRate = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
        case 0: id = reader.readInt(); return true;
        case 1: delayMs = reader.readInt(); return true;
        case 2: intervalMs = reader.readInt(); return true;
        case 3: fixedRate = reader.readBool(); return true;
        default: return false;
        }
    });
    // Without an id operand nothing is created. Missing delay and interval default to 0, which
    // makes a one-shot timer due at once when started.
    if (id) timers_.createTimer(*id, delayMs, intervalMs, fixedRate);
    return false;
}

// Each operand acts when it is read: 0 one id, 1 the first id of a range,
// 2 its last id, 3 all when true.
struct TimerEventCmdExecutor::TimerSelection {
    void (TimerManager::*one)(std::int32_t);
    void (TimerManager::*range)(std::int32_t, std::int32_t);
    void (TimerManager::*all)();
};

void TimerEventCmdExecutor::actOnTimers(CodeReader& reader, const TimerSelection& act) {
    std::optional<std::int32_t> first;
    TimerManager& timers = timers_;
    // Operands act in the order they are read, so one command can mix single ids, ranges and all.
    readOperands(reader, [&timers, &reader, &act, &first](std::uint8_t key) {
        switch (key) {
        case 0: (timers.*act.one)(reader.readInt()); return true;
        case 1: first = reader.readInt(); return true;
        case 2: {
            const std::int32_t last = reader.readInt();
            // A range needs key 1 before key 2. For example, 1=5 then 2=8 acts on ids 5 to 8. A
            // key 2 with no earlier key 1 does nothing, and a later key 2 reuses the same first
            // id.
            if (first) (timers.*act.range)(*first, last);
            return true;
        }
        case 3:
            // A false value is read and ignored.
            if (reader.readBool()) (timers.*act.all)();
            return true;
        default: return false;
        }
    });
}

bool TimerEventCmdExecutor::deleteTimers(CodeReader& reader, Decoder&) {
    actOnTimers(reader,
                {&TimerManager::deleteTimer, &TimerManager::deleteTimersInRange, &TimerManager::deleteAllTimers});
    return false;
}

bool TimerEventCmdExecutor::startTimers(CodeReader& reader, Decoder&) {
    actOnTimers(reader, {&TimerManager::startTimer, &TimerManager::startTimersInRange, &TimerManager::startAllTimers});
    return false;
}

bool TimerEventCmdExecutor::stopTimers(CodeReader& reader, Decoder&) {
    actOnTimers(reader, {&TimerManager::stopTimer, &TimerManager::stopTimersInRange, &TimerManager::stopAllTimers});
    return false;
}

void initTimerEventFunctions(NativeFunctionManager& natives, EventManager& events, TimerEventSource& source) {
    // events and source are captured by reference, unlike the timer natives' weak pointer, so both
    // must outlive the natives.
    registerNative(natives, "{2E858F16-FBCB-43A4-8191-15228F004838}", [&events, &source](ystvm::ExecutionContext& c) {
        NativeArgs args(c, 4, true);
        std::int32_t handlerId = args.intAt(0);
        // Any negative id asks for a fresh one rather than being used as given.
        if (handlerId < 0) handlerId = events.allocateHandlerId();
        const auto position = static_cast<std::int32_t>(args.codeAt(1));
        const std::int32_t timerId = args.intAt(2);
        const std::int32_t runs = args.intAt(3);
        addTimerEventHandler(events, source, handlerId, position, runs, timerId);
        // The id is returned even when the source made no handler.
        args.setInt(handlerId);
    });
}

}  // namespace tov
