// Every change of the event loop's state, as a scenario meets it: the loop
// command stepped by the decoder, events posted by a source, the game paused
// and resumed, handlers returning, stops, aborts and resets.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/events/manager/EventWorld.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/TypeManager.h"
#include "tests/support/LogCapture.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

// Binds n to parameter 0, runs the loop, and after it appends 9 to m and ends.
struct LoopScenario {
    // The binding comes first, then the loop command, then the command after it. The handler body
    // comes last and is reached only through an event.
    LoopScenario() {
        code.command(tov::EventManagerCmdExecutor::kBindParameters).operand(0, gameVariableRef(kVarN)).end();
        // loopAt is kept so rows can check that the decoder sits on the loop command.
        loopAt = code.here();
        code.command(tov::EventManagerCmdExecutor::kEventLoop).end();
        afterLoop = code.here();
        code.command(0x10).operand(5, appendDigit(9)).end().unit(26);
        // The handler appends 1 to m, so the rows can count how many times it ran.
        handler1 = addHandlerCode(code, 1);
    }
    CodeStream code;
    std::int32_t loopAt = 0;
    std::int32_t afterLoop = 0;
    std::int32_t handler1 = 0;
};

// kKey has a handler in the rows that add one; kOtherKey never does.
constexpr std::int32_t kKey = 7;
constexpr std::int32_t kOtherKey = 8;

// Runs single decoder slices, as the timer task would one at a time.
void slices(EventWorld& world, int n) {
    // The loop stops early once the timer has no task pending. pending is cleared before each
    // slice, so a slice that schedules another sets it again and the loop goes on.
    for (int i = 0; i < n && world.timer->pending; ++i) {
        world.timer->pending = nullptr;
        world.decoder->runSlice();
    }
}

// Brings a fresh world to the state: 0 with the decoder not yet started, 1
// waiting, 2 paused with the game, 3 with handler 1 started by an event.
void reach(EventWorld& world, const LoopScenario& s, std::int32_t state) {
    if (state == EventManager::kStopped) return;
    world.start();
    ASSERT_EQ(world.events->state(), EventManager::kWaiting);
    if (state == EventManager::kPaused) world.pauseGame();
    if (state == EventManager::kRunning) {
        // The event carries 11 as its first parameter, and it starts handler1 at once, which moves
        // the state to running.
        world.addHandler(1, kKey, s.handler1);
        world.post(kKey, {11});
    }
    // The assert catches a fresh world that did not reach the state the row needs.
    ASSERT_EQ(world.events->state(), state);
}

// Each row starts from its state `before`, runs prepare and then action, and expects the state
// `after` and the command flag. check then tests the rest.
struct Row {
    const char* what;
    std::int32_t before;
    std::function<void(EventWorld&, const LoopScenario&)> prepare;  // after reaching `before`
    std::function<void(EventWorld&, const LoopScenario&)> action;
    std::int32_t after;
    bool loopCommandRunning;  // the command stays unfinished, the decoder waits in it
    std::function<void(EventWorld&, const LoopScenario&)> check;
};

void none(EventWorld&, const LoopScenario&) {}

TEST(EventLoopStateTableTest, EveryRowOfTheLoopsStates) {
    // Error-level lines are captured, so each row can count what it logged.
    const auto captured = captureLog(u"EventLoopStateTableTest", lumo::log::kLevelError);
    const Row rows[] = {
        {"0: the loop command runs: a loop waits, the sources are told", 0, none,
         [](EventWorld& w, const LoopScenario&) { w.start(); }, 1, true,
         [](EventWorld& w, const LoopScenario& s) {
             // Each source is told of the waiting state exactly once.
             EXPECT_EQ(w.typeA->statesSeen, std::vector<std::int32_t>{1});
             EXPECT_EQ(w.typeB->statesSeen, std::vector<std::int32_t>{1});
             EXPECT_FALSE(w.events->isStopRequested());
             EXPECT_EQ(w.decoder->codeReader().position(), s.loopAt);
         }},
        {"0: the loop command runs while a source holds an event: its handler starts, the command finishes", 0,
         [](EventWorld& w, const LoopScenario& s) {
             w.addHandler(1, kKey, s.handler1);
             // The source holds an event before the loop runs, so the loop command finds it right
             // away.
             w.typeA->held = std::make_shared<FakeEvent>(kFakeEventA, kKey, std::array<std::int32_t, 6>{5});
         },
         [](EventWorld& w, const LoopScenario&) {
             w.decoder->start();
             slices(w, 2);  // the binding, then the loop
         },
         3, false,
         [](EventWorld& w, const LoopScenario& s) {
             EXPECT_EQ(w.decoder->state(), tov::Decoder::kRunning);
             EXPECT_EQ(w.decoder->codeReader().position(), s.handler1);
             // The return stack holds loopAt, so the handler goes back to the loop command when it
             // returns.
             EXPECT_EQ(w.decoder->codeReader().returnStack(), std::vector<std::int32_t>{s.loopAt});
             // The binding put the event's first parameter, 5, into n.
             EXPECT_EQ(w.intVariable(kVarN), 5);
             EXPECT_EQ(w.intVariable(kVarM), 0);  // its code runs at the next step
         }},
        {"0: a posted event is dropped, even with a handler for it", 0,
         [](EventWorld& w, const LoopScenario& s) { w.addHandler(1, kKey, s.handler1); },
         [](EventWorld& w, const LoopScenario&) { w.post(kKey); }, 0, false,
         [](EventWorld& w, const LoopScenario&) {
             EXPECT_TRUE(w.events->queue().empty());
             // Starting afterwards does not bring back the dropped event.
             w.start();
             EXPECT_EQ(w.intVariable(kVarM), 0);
             EXPECT_EQ(w.events->state(), EventManager::kWaiting);
         }},
        {"1: a posted event that a handler takes starts it and finishes the command", 1,
         [](EventWorld& w, const LoopScenario& s) { w.addHandler(1, kKey, s.handler1); },
         [](EventWorld& w, const LoopScenario&) { w.post(kKey, {42}); }, 3, false,
         [](EventWorld& w, const LoopScenario& s) {
             EXPECT_EQ(w.intVariable(kVarN), 42);
             EXPECT_EQ(w.decoder->codeReader().position(), s.handler1);
             // The source sees the change to running.
             EXPECT_EQ(w.typeA->statesSeen, std::vector<std::int32_t>{3});
         }},
        {"1: a posted event that no handler takes is lost", 1,
         [](EventWorld& w, const LoopScenario& s) { w.addHandler(1, kKey, s.handler1); },
         [](EventWorld& w, const LoopScenario&) { w.post(kOtherKey); }, 1, true,
         [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.events->queue().empty()); }},
        {"1: the game pauses the waiting command", 1, none,
         [](EventWorld& w, const LoopScenario&) { w.pauseGame(); }, 2, true,
         [](EventWorld& w, const LoopScenario&) {
             EXPECT_EQ(w.decoder->state(), tov::Decoder::kExecutingPaused);
         }},
        {"2: a posted event waits in the queue", 2,
         [](EventWorld& w, const LoopScenario& s) { w.addHandler(1, kKey, s.handler1); },
         [](EventWorld& w, const LoopScenario&) { w.post(kKey); }, 2, true,
         [](EventWorld& w, const LoopScenario&) { EXPECT_EQ(w.events->queue().size(), 1u); }},
        {"2: resumed with an event queued, its handler starts", 2,
         [](EventWorld& w, const LoopScenario& s) {
             w.addHandler(1, kKey, s.handler1);
             w.post(kKey, {3});
         },
         [](EventWorld& w, const LoopScenario&) { w.resumeGame(); }, 3, false,
         [](EventWorld& w, const LoopScenario&) {
             // The queued event's 3 is bound into n as soon as the resume starts its handler.
             EXPECT_EQ(w.intVariable(kVarN), 3);
             w.drain();
             // The handler ran once and returned, and the loop went back to waiting.
             EXPECT_EQ(w.intVariable(kVarM), 1);
             EXPECT_EQ(w.events->state(), EventManager::kWaiting);
         }},
        {"2: resumed with nothing queued, the loop waits again", 2, none,
         [](EventWorld& w, const LoopScenario&) { w.resumeGame(); }, 1, true, none},
        {"3: a posted event waits in the queue", 3, none,
         [](EventWorld& w, const LoopScenario&) { w.post(kKey); }, 3, false,
         [](EventWorld& w, const LoopScenario&) { EXPECT_EQ(w.events->queue().size(), 1u); }},
        {"3: the stop native sets the stop request", 3, none,
         [](EventWorld& w, const LoopScenario&) {
             ystvm::ExecutionContext context(std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0);
             context.push(ystvm::Slot::int32(0));  // the call's own slot
             // Native 3 is the stop. It sets the request without stopping the running handler.
             w.natives.invoke(context, tov::NativeFunctionManager::kBoundEntry, 3);
         },
         3, false, [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.events->isStopRequested()); }},
        {"3: the handler returns: the loop waits for the next event", 3, none,
         [](EventWorld& w, const LoopScenario&) { w.drain(); }, 1, true,
         [](EventWorld& w, const LoopScenario& s) {
             EXPECT_EQ(w.intVariable(kVarM), 1);
             EXPECT_EQ(w.decoder->codeReader().position(), s.loopAt);
             EXPECT_TRUE(w.decoder->codeReader().returnStack().empty());
         }},
        {"3: the handler returns with an event queued: the next handler runs", 3,
         [](EventWorld& w, const LoopScenario&) { w.post(kKey); },
         [](EventWorld& w, const LoopScenario&) { w.drain(); }, 1, true,
         [](EventWorld& w, const LoopScenario&) { EXPECT_EQ(w.intVariable(kVarM), 11); }},
        {"3: the handler returns with a stop requested: the scenario goes on after the loop", 3,
         [](EventWorld& w, const LoopScenario&) {
             w.events->requestStop();
             w.post(kKey);
         },
         [](EventWorld& w, const LoopScenario&) { w.drain(); }, 0, false,
         [](EventWorld& w, const LoopScenario&) {
             // The handler ran once, then the loop ended and the command after it appended 9. The
             // queued event was discarded.
             EXPECT_EQ(w.intVariable(kVarM), 19);
             EXPECT_TRUE(w.events->queue().empty());
             EXPECT_EQ(w.decoder->state(), tov::Decoder::kStopped);
             EXPECT_FALSE(w.decoder->stoppedByFault());
         }},
        {"1: the loop command runs again: the scenario stops as a fault, logged", 1, none,
         [](EventWorld& w, const LoopScenario&) {
             // The decoder lets go of the waiting command (as a damaged save
             // would have it), so its next step meets the loop again.
             w.decoder->finishCommand(true);
             w.drain();
         },
         1, false,
         [](EventWorld& w, const LoopScenario&) {
             EXPECT_EQ(w.decoder->state(), tov::Decoder::kStopped);
             // Meeting the loop command while a loop already waits stops the decoder as a fault,
             // and the log holds one line.
             EXPECT_TRUE(w.decoder->stoppedByFault());
         }},
        {"2: the loop command runs again: the scenario stops as a fault, logged", 2, none,
         [](EventWorld& w, const LoopScenario&) {
             w.decoder->finishCommand(true);
             w.resumeGame();
             w.drain();
         },
         2, false,
         [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.decoder->stoppedByFault()); }},
        {"1: the decoder resets and aborts the waiting command", 1, none,
         [](EventWorld& w, const LoopScenario&) { w.decoder->reset(); }, 0, false,
         [](EventWorld& w, const LoopScenario&) { EXPECT_EQ(w.decoder->runningExecutor(), nullptr); }},
        {"2: the decoder resets and aborts the paused command", 2, none,
         [](EventWorld& w, const LoopScenario&) { w.decoder->reset(); }, 0, false,
         [](EventWorld& w, const LoopScenario&) { EXPECT_EQ(w.decoder->state(), tov::Decoder::kPaused); }},
        {"3: the executor is aborted while a handler runs", 3,
         [](EventWorld& w, const LoopScenario&) { w.post(kKey); },
         [](EventWorld& w, const LoopScenario&) { w.loop->abort(); }, 0, false,
         [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.events->queue().empty()); }},
        {"1: a context reset", 1, none, [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.events->reset()); },
         0, true, none},
        {"3: a context reset", 3, [](EventWorld& w, const LoopScenario&) { w.post(kKey); },
         [](EventWorld& w, const LoopScenario&) { EXPECT_TRUE(w.events->reset()); }, 0, false,
         [](EventWorld& w, const LoopScenario&) {
             EXPECT_TRUE(w.events->queue().empty());
             EXPECT_TRUE(w.events->handlers().empty());
             // The reset clears the queue and the handlers, and restarts the id counter.
             EXPECT_EQ(w.events->nextHandlerId(), EventManager::kFirstHandlerId);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Lines logged by earlier rows are cleared so each row counts only its own.
        captured->lines.clear();
        // Each row gets a fresh scenario and world, so no state carries over from the row before.
        LoopScenario s;
        EventWorld world(s.code.bytes);
        reach(world, s, row.before);
        row.prepare(world, s);
        // The states seen during prepare are cleared, so check sees only those caused by the
        // action.
        world.typeA->statesSeen.clear();
        world.typeB->statesSeen.clear();
        row.action(world, s);
        EXPECT_EQ(world.events->state(), row.after);
        EXPECT_EQ(world.commandRunning(), row.loopCommandRunning);
        // A row expects exactly one logged line when its text contains "fault", and none
        // otherwise.
        const bool fault = std::string(row.what).find("fault") != std::string::npos;
        EXPECT_EQ(captured->lines.size(), fault ? 1u : 0u);
        row.check(world, s);
    }
}

}  // namespace
}  // namespace velmarin::test
