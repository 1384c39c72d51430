#pragma once
// The event manager of EventWorld with the scenario's timers, the timer
// event source and the timer commands, over a scenario whose game variables
// add six int32 members p0 to p5 for the events' parameters. The code binds
// p0 to p5, runs the event loop and, after it, ends; handler code appended
// with addHandlerCode leaves its digit in m.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEventCmdExecutor.h"
#include "events/timerevent/TimerEventSource.h"
#include "tests/events/manager/EventWorld.h"
#include "tests/events/timer/TimerClock.h"

namespace velmarin::test {

// The members p0 to p5 follow n, d, flag and m.
inline constexpr int kVarP0 = 4;

inline ScenarioAdditions parameterVariables(std::vector<std::pair<std::string, OptionNode>> options = {}) {
    ScenarioAdditions additions;
    for (int i = 0; i < 6; ++i) additions.gameVariables.push_back({"p" + std::to_string(i), TypeNode::reference(0)});
    additions.options = std::move(options);
    return additions;
}

// Binds p0 to p5 and runs the event loop; the scenario ends after it.
inline CodeStream eventLoopCode() {
    CodeStream code;
    code.command(tov::EventManagerCmdExecutor::kBindParameters);
    for (int i = 0; i < 6; ++i) code.operand(0, gameVariableRef(kVarP0 + i));
    code.end();
    code.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(26);
    return code;
}

class TimerEventWorld : public EventWorld {
public:
    explicit TimerEventWorld(const std::vector<std::uint8_t>& code, ScenarioAdditions additions = parameterVariables())
        : EventWorld(executorScenario(code, additions)),
          timers(std::make_shared<tov::TimerManager>()),
          source(std::make_shared<tov::TimerEventSource>(reader.get(), timers)),
          commands(std::make_unique<tov::TimerEventCmdExecutor>(*events, *source, *timers)) {
        source->setEventManager(events.get());
        events->addEventType(source);
        decoder->addExecutor(commands.get());
        tov::initTimerFunctions(natives, timers);
        tov::initTimerEventFunctions(natives, *events, *source);
    }
    ~TimerEventWorld() {
        // The handlers go before the source and the timers they refer to.
        events->reset();
        timers->deleteAllTimers();
    }

    // A handler of the timer, added under the id; null when none was made.
    std::shared_ptr<tov::ManagedEventHandler> addTimerHandler(std::int32_t id, std::int32_t timerId,
                                                              std::int32_t position, std::int32_t runs = 0) {
        std::shared_ptr<tov::ManagedEventHandler> handler = source->createHandler(position, runs, timerId);
        events->addHandler(id, handler);
        return handler;
    }
    std::int32_t parameter(int index) const { return intVariable(kVarP0 + index); }

    std::shared_ptr<tov::TimerManager> timers;
    std::shared_ptr<tov::TimerEventSource> source;
    std::unique_ptr<tov::TimerEventCmdExecutor> commands;
};

}  // namespace velmarin::test
