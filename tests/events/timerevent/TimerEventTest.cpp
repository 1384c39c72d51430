// Timer ticks as managed events: ticks held while the loop is busy, paused
// or not running, one-shot ticks lost outside the loop, fixed-rate ticks
// that fall behind, the parameters a handler receives, and the commands.

#include <gtest/gtest.h>

#include <limits>

#include "tests/events/timerevent/TimerEventWorld.h"

namespace velmarin::test {
namespace {

using tov::EventManager;
using tov::TimerEventCmdExecutor;

class TimerEventTest : public TimerClockTest {
protected:
    // handler_ is the offset of the handler code appended to code_, ready before any test builds a
    // world from it.
    TimerEventTest() { handler_ = addHandlerCode(code_, 1); }

    CodeStream code_ = eventLoopCode();
    std::int32_t handler_ = 0;
};

TEST_F(TimerEventTest, ThreeTicksDuringARunningHandlerComeAsOneEventWithCountThree) {
    TimerEventWorld w(code_.bytes);
    // The first tick at 100 ms starts the handler. Ticks at 200, 300 and 400 ms come while it runs
    // and are held as 3.
    w.timers->createTimer(1, 100, 100, false);
    ASSERT_NE(w.addTimerHandler(10, 1, handler_), nullptr);
    w.start();
    w.timers->startTimer(1);
    advanceMs(100);
    ASSERT_EQ(w.events->state(), EventManager::kRunning);  // its code has not run yet
    advanceMs(100);
    advanceMs(100);
    advanceMs(100);
    EXPECT_EQ(w.source->bridges().at(1)->heldTicks(), 3);
    w.drain();
    // The first event, then the held ticks as one.
    EXPECT_EQ(w.intVariable(kVarM), 11);
    EXPECT_EQ(w.parameter(1), 3);
    EXPECT_EQ(w.source->bridges().at(1)->heldTicks(), 0);
    EXPECT_EQ(w.events->state(), EventManager::kWaiting);
}

TEST_F(TimerEventTest, PeriodicTicksOutsideTheLoopAreHeldUntilItStarts) {
    TimerEventWorld w(code_.bytes);
    // Both fixed-rate ticks, at 50 and 100 ms, come before the loop starts. Start runs the handler
    // once with count 2.
    w.timers->createTimer(1, 50, 50, true);
    w.addTimerHandler(10, 1, handler_);
    w.timers->startTimer(1);
    advanceMs(50);
    advanceMs(50);
    w.start();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    EXPECT_EQ(w.parameter(1), 2);
}

TEST_F(TimerEventTest, AOneShotTickOutsideTheLoopIsLost) {
    TimerEventWorld w(code_.bytes);
    // A one-shot with delay 0 ticks at the next pass and stops. The loop is not running, so the
    // tick is dropped rather than held.
    w.timers->createTimer(1, 0, 0, false);
    w.addTimerHandler(10, 1, handler_);
    w.timers->startTimer(1);
    step();
    EXPECT_FALSE(w.timers->findTimer(1)->isRunning());
    w.start();
    EXPECT_EQ(w.intVariable(kVarM), 0);
    EXPECT_TRUE(w.events->queue().empty());
    // Started again while the loop waits, it is handled.
    w.timers->startTimer(1);
    step();
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    EXPECT_EQ(w.parameter(1), 1);
}

TEST_F(TimerEventTest, AFixedRateTimerBehindByAnIntervalDeliversTheHeldTicksWithTheTimelyOne) {
    TimerEventWorld w(code_.bytes);
    // Fixed rate, with ticks due at 100 and 200 ms. The single pass at 250 ms delivers both, and
    // they reach the handler as one event with count 2.
    w.timers->createTimer(1, 100, 100, true);
    w.addTimerHandler(10, 1, handler_);
    w.start();
    w.timers->startTimer(1);
    // Due at 100 and 200; the pass at 250 runs the first 150 ms late.
    clock.advanceMs(250);
    step();
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    EXPECT_EQ(w.parameter(1), 2);
}

TEST_F(TimerEventTest, BoundParametersReceiveTheTimerIdTheCountAndFourZeros) {
    TimerEventWorld w(code_.bytes);
    w.timers->createTimer(-12, 30, 0, false);
    w.addTimerHandler(10, -12, handler_);
    w.start();
    // Every parameter variable is first set to 77, so the zeros below must have been written by
    // the event.
    for (int i = 0; i < 6; ++i) w.setIntVariable(kVarP0 + i, 77);
    w.timers->startTimer(-12);
    advanceMs(30);
    w.drain();
    std::vector<std::int32_t> parameters;
    for (int i = 0; i < 6; ++i) parameters.push_back(w.parameter(i));
    // Parameter 0 is the timer id -12, parameter 1 the count 1, and the last four are 0.
    EXPECT_EQ(parameters, (std::vector<std::int32_t>{-12, 1, 0, 0, 0, 0}));
}

TEST_F(TimerEventTest, TwoHandlersOfOneTimerOnlyTheFirstRunsUntilItIsRemoved) {
    const std::int32_t second = addHandlerCode(code_, 2);
    TimerEventWorld w(code_.bytes);
    w.timers->createTimer(1, 10, 10, false);
    // Handlers 20 and 21 both bind timer 1. Only 20, the first, runs on a tick.
    w.addTimerHandler(20, 1, handler_);
    w.addTimerHandler(21, 1, second);
    w.start();
    w.timers->startTimer(1);
    advanceMs(10);
    w.drain();
    w.events->removeHandlerById(20);
    // Removing handler 20 keeps timer 1's bridge, since handler 21 still uses it. The next tick
    // runs handler 21.
    EXPECT_EQ(w.source->bridges().count(1), 1u);
    advanceMs(10);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 12);
}

TEST_F(TimerEventTest, DeletingATimerRemovesItsHandlersAndItsBridge) {
    TimerEventWorld w(code_.bytes);
    w.timers->createTimer(1, 10, 10, false);
    w.timers->createTimer(2, 10, 10, false);
    w.addTimerHandler(20, 1, handler_);
    w.addTimerHandler(21, 2, handler_);
    w.addTimerHandler(22, 1, handler_);
    // Deleting timer 1 removes its handlers 20 and 22 and its bridge, leaving handler 21 of timer
    // 2.
    w.timers->deleteTimer(1);
    ASSERT_EQ(w.events->handlers().size(), 1u);
    EXPECT_EQ(w.events->handlers()[0].id, 21);
    EXPECT_EQ(w.source->bridges().count(1), 0u);
    EXPECT_EQ(w.source->handlerCount(1), 0u);
    w.events->removeAllHandlers();
    // Removing every handler also removes timer 2's bridge.
    EXPECT_TRUE(w.source->bridges().empty());
}

// Command 0x1d0 at the start of the code, before the loop.
std::vector<std::uint8_t> withAddCommand(const CodeStream& loop, bool giveId, std::int32_t timerId,
                                         std::int32_t handlerAt) {
    // Operand 0, a handler id of 5, is written only when giveId is set. Operand 1 is the handler's
    // code position and operand 3 the timer id.
    CodeStream code;
    code.command(TimerEventCmdExecutor::kAddHandler);
    if (giveId) code.intOperand(0, 5);
    code.operand(1, "PUSH_CODE " + std::to_string(handlerAt)).intOperand(2, 2).intOperand(3, timerId).end();
    std::vector<std::uint8_t> bytes = code.bytes;
    // The event loop's code follows the command, so offsets inside it shift by the command's
    // length.
    bytes.insert(bytes.end(), loop.bytes.begin(), loop.bytes.end());
    return bytes;
}

TEST_F(TimerEventTest, TheAddCommandUsesUpAnIdEvenForAMissingTimer) {
    // The handler's code sits after the command; the command is written
    // twice, once to learn its length.
    const auto handlerAt = [this](bool giveId) {
        // The command is written alone to learn its length. Adding handler_, the handler's offset
        // within the loop code, gives its position in the combined code.
        return static_cast<std::int32_t>(withAddCommand(CodeStream(), giveId, 0, 0).size()) + handler_;
    };
    {
        // Timer 99 does not exist, so no handler is made. The next handler id still moves one past
        // kFirstHandlerId.
        TimerEventWorld w(withAddCommand(code_, false, 99, handlerAt(false)));
        w.start();
        EXPECT_TRUE(w.events->handlers().empty());
        EXPECT_EQ(w.events->nextHandlerId(), EventManager::kFirstHandlerId + 1);
    }
    {
        // With id 5 given, the allocator is untouched. Timer 3 ticks every 5 ms, and the third
        // tick finds no handler left.
        TimerEventWorld w(withAddCommand(code_, true, 3, handlerAt(true)));
        w.timers->createTimer(3, 5, 5, false);
        w.timers->startTimer(3);
        w.start();
        ASSERT_EQ(w.events->handlers().size(), 1u);
        EXPECT_EQ(w.events->handlers()[0].id, 5);
        EXPECT_EQ(w.events->nextHandlerId(), EventManager::kFirstHandlerId);
        // Two runs, then the handler is gone.
        for (int i = 0; i < 3; ++i) {
            advanceMs(5);
            w.drain();
        }
        EXPECT_EQ(w.intVariable(kVarM), 11);
        EXPECT_TRUE(w.events->handlers().empty());
    }
}

TEST_F(TimerEventTest, TheTimerCommandsActOnIdsRangesAndAllInTheOrderTheOperandsStand) {
    CodeStream code;
    // Operand 1 gives timer 1 a delay of 10. Operands 2 and 3 give timer 2 an interval of 30 and
    // fixed rate.
    code.command(TimerEventCmdExecutor::kCreateTimer).intOperand(0, 1).intOperand(1, 10).end();
    code.command(TimerEventCmdExecutor::kCreateTimer).intOperand(0, 2).intOperand(2, 30).intOperand(3, 1).end();
    code.command(TimerEventCmdExecutor::kCreateTimer).intOperand(0, 3).end();
    code.command(TimerEventCmdExecutor::kCreateTimer).intOperand(1, 3).end();  // no id: nothing
    code.command(TimerEventCmdExecutor::kStartTimers).intOperand(3, 1).end();
    code.command(TimerEventCmdExecutor::kStopTimers).intOperand(1, 2).intOperand(2, 3).end();
    // The last id before the first acts on nothing.
    code.command(TimerEventCmdExecutor::kDeleteTimers).intOperand(2, 3).intOperand(1, 1).end();
    // Deletes timer 3 by id, leaving timers 1 and 2, which the checks below inspect.
    code.command(TimerEventCmdExecutor::kDeleteTimers).intOperand(0, 3).end();
    code.unit(26);
    TimerEventWorld w(code.bytes);
    w.start();
    ASSERT_EQ(w.timers->timers().size(), 2u);
    const auto one = w.timers->findTimer(1);
    const auto two = w.timers->findTimer(2);
    EXPECT_TRUE(one->isRunning());
    EXPECT_EQ(one->delayMs(), 10);
    EXPECT_FALSE(two->isRunning());
    EXPECT_EQ(two->intervalMs(), 30);
    EXPECT_TRUE(two->isFixedRate());
}

// The natives in their registration order after the event manager's four:
// 4 create, 5 delete, 6 start, 7 stop, 8 add a timer-event handler.
class TimerEventFunctionsTest : public TimerEventTest {
protected:
    // Pushes an optional -1 slot for the result, then the arguments, then a 0 slot for the call
    // itself. It then invokes the native by its index through the bound entry.
    void call(std::int64_t native, const std::vector<ystvm::Slot>& arguments, bool result = false) {
        context_.clear();
        if (result) context_.push(ystvm::Slot::int32(-1));
        for (const ystvm::Slot& slot : arguments) context_.push(slot);
        context_.push(ystvm::Slot::int32(0));  // the call's own slot
        world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, native);
    }
    // Pushes only the given slots, with no result or call slot, and returns the VMException's
    // message, or "nothing" if the call returns normally.
    std::string raised(std::int64_t native, const std::vector<ystvm::Slot>& slots) {
        context_.clear();
        for (const ystvm::Slot& slot : slots) context_.push(slot);
        try {
            world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, native);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "nothing";
    }
    static ystvm::Slot i(std::int32_t v) { return ystvm::Slot::int32(v); }

    // Built from code_, which the base class has already filled in.
    TimerEventWorld world_{code_.bytes};
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(TimerEventFunctionsTest, TheTimerNativesCreateDeleteStartAndStop) {
    // Native 4 receives id 6, delay -4, interval 20 and 7. The delay is clamped to 0, and the
    // nonzero last argument gives fixed rate.
    call(4, {i(6), i(-4), i(20), i(7)});
    const auto timer = world_.timers->findTimer(6);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->delayMs(), 0);
    EXPECT_EQ(timer->intervalMs(), 20);
    EXPECT_TRUE(timer->isFixedRate());
    call(6, {i(6)});
    EXPECT_TRUE(timer->isRunning());
    call(7, {i(6)});
    EXPECT_FALSE(timer->isRunning());
    call(5, {i(6)});
    EXPECT_EQ(world_.timers->findTimer(6), nullptr);
}

TEST_F(TimerEventFunctionsTest, TheAddNativeReturnsTheIdUsedAlsoWhenNothingIsMade) {
    world_.timers->createTimer(2, 10, 10, false);
    // A handler id of -1 takes the next id from the allocator. The result lands in the -1 slot,
    // five from the top under the four arguments and the call slot.
    call(8, {i(-1), ystvm::Slot::codeAddress(static_cast<std::uint32_t>(handler_)), i(2), i(0)}, true);
    EXPECT_EQ(context_.fromTop(5).i32, EventManager::kFirstHandlerId);
    // Timer 99 is missing, so nothing is made, but the id kFirstHandlerId + 1 is still used and
    // returned.
    call(8, {i(-1), ystvm::Slot::codeAddress(0), i(99), i(0)}, true);
    EXPECT_EQ(context_.fromTop(5).i32, EventManager::kFirstHandlerId + 1);
    // A given id of 40 is returned as it stands. Two handlers exist: the first one and 40.
    call(8, {i(40), ystvm::Slot::codeAddress(0), i(2), i(1)}, true);
    EXPECT_EQ(context_.fromTop(5).i32, 40);
    ASSERT_EQ(world_.events->handlers().size(), 2u);
    EXPECT_EQ(world_.events->handlers()[1].id, 40);
}

TEST_F(TimerEventFunctionsTest, ShortStacksAndWrongKindsRaise) {
    const ystvm::Slot code = ystvm::Slot::codeAddress(0);
    // raised adds no call slot. Four slots are one short for native 4 and five for native 8, while
    // five slots with a float in the third place hit the type check.
    EXPECT_EQ(raised(4, {i(0), i(0), i(0), i(0)}), "Short stack size.");
    EXPECT_EQ(raised(5, {i(0)}), "Short stack size.");
    EXPECT_EQ(raised(4, {i(0), i(0), ystvm::Slot::float64(1), i(0), i(0)}), "Type mismatch.");
    EXPECT_EQ(raised(8, {i(0), i(0), code, i(0), i(0)}), "Short stack size.");
    // A wrong handler id raises before an id is taken; a wrong code position after.
    EXPECT_EQ(raised(8, {i(0), ystvm::Slot::float64(1), code, i(0), i(0), i(0)}), "Type mismatch.");
    EXPECT_EQ(world_.events->nextHandlerId(), EventManager::kFirstHandlerId);
    EXPECT_EQ(raised(8, {i(0), i(-1), i(0), i(0), i(0), i(0)}), "Type mismatch.");
    EXPECT_EQ(world_.events->nextHandlerId(), EventManager::kFirstHandlerId + 1);
}

}  // namespace
}  // namespace velmarin::test
