// The scenario's handlers as the event loop meets them: first match only,
// counted runs, handlers without code, ids taken twice, automatic ids, the
// parameter variables an event writes, and a handler that never returns.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/events/manager/EventWorld.h"
#include "tests/support/LogCapture.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

// The key that the fixture's handlers are registered under.
constexpr std::int32_t kHandlerKey = 7;

// A waiting loop and the code of three handlers that append 1, 2 and 3 to m.
class EventManagerHandlersTest : public ::testing::Test {
protected:
    EventManagerHandlersTest() {
        // The loop comes first; each handler's code follows it, and handlerAt_ is indexed by
        // digit, so index 0 is unused.
        loopAt_ = code_.here();
        code_.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(26);
        for (int digit = 1; digit <= 3; ++digit) handlerAt_[digit] = addHandlerCode(code_, digit);
        // The world is made from the bytes only after every handler's code has been written.
        world_ = std::make_unique<EventWorld>(code_.bytes);
    }

    // Posts the event and lets the handler it starts run back to the loop.
    void deliver(std::int32_t key, std::array<std::int32_t, 6> params = {}) {
        // Params default to all zeros. The assertion after drain checks that the handler returned
        // and the loop waits again; an ASSERT failure here leaves only this helper.
        world_->post(key, params);
        world_->drain();
        ASSERT_EQ(world_->events->state(), EventManager::kWaiting);
    }

    CodeStream code_;
    std::int32_t loopAt_ = 0;
    std::int32_t handlerAt_[4] = {};
    std::unique_ptr<EventWorld> world_;
};

TEST_F(EventManagerHandlersTest, OnlyTheFirstMatchingHandlerRuns) {
    world_->start();
    // Id 10 is registered before id 5, so "first" means first registered, not lowest id.
    const auto first = world_->addHandler(10, kHandlerKey, handlerAt_[1]);
    const auto second = world_->addHandler(5, kHandlerKey, handlerAt_[2]);
    deliver(kHandlerKey);
    deliver(kHandlerKey);
    // Two runs of digit 1 give 11, and the second handler was never reached.
    EXPECT_EQ(world_->intVariable(kVarM), 11);
    EXPECT_EQ(first->dispatched, 2);
    EXPECT_EQ(second->dispatched, 0);
}

TEST_F(EventManagerHandlersTest, ACountOfOneIsRemovedBeforeItsCodeRunsAndTheCodeStillRunsOnce) {
    world_->start();
    world_->addHandler(1, kHandlerKey, handlerAt_[1], 1);
    world_->post(kHandlerKey);
    // A count of one takes the handler off the list when it is dispatched, before the handler's
    // code has run, so m is still 0.
    EXPECT_TRUE(world_->events->handlers().empty());
    EXPECT_EQ(world_->intVariable(kVarM), 0);
    world_->drain();
    EXPECT_EQ(world_->intVariable(kVarM), 1);
    // The list is now empty, so this event starts no handler and m stays 1.
    deliver(kHandlerKey);
    EXPECT_EQ(world_->intVariable(kVarM), 1);
}

TEST_F(EventManagerHandlersTest, ACountOfZeroRunsUntilTheHandlerIsRemoved) {
    world_->start();
    world_->addHandler(1, kHandlerKey, handlerAt_[2], 0);
    for (int i = 0; i < 3; ++i) deliver(kHandlerKey);
    // A count of zero never counts down: three runs of digit 2 give 222.
    EXPECT_EQ(world_->intVariable(kVarM), 222);
    world_->events->removeHandlerById(1);
    deliver(kHandlerKey);
    EXPECT_EQ(world_->intVariable(kVarM), 222);
}

TEST_F(EventManagerHandlersTest, AHandlerWithoutCodeConsumesTheEventWithoutCountingDown) {
    world_->start();
    // Code address -1 marks a handler without code; its count of 2 lets the test see whether it
    // counts down.
    const auto silent = world_->addHandler(1, kHandlerKey, -1, 2);
    const auto behind = world_->addHandler(2, kHandlerKey, handlerAt_[3]);
    world_->post(kHandlerKey);
    // The event is consumed at posting time: the queue empties and the loop keeps waiting, with no
    // handler code started.
    EXPECT_EQ(world_->events->state(), EventManager::kWaiting);
    EXPECT_TRUE(world_->events->queue().empty());
    world_->drain();
    EXPECT_EQ(world_->intVariable(kVarM), 0);
    // Consuming the event neither counted the silent handler down nor passed the event on to the
    // handler behind it.
    EXPECT_EQ(silent->getRemainingRuns(), 2);
    EXPECT_EQ(silent->dispatched, 0);
    EXPECT_EQ(behind->dispatched, 0);
}

TEST_F(EventManagerHandlersTest, ATakenIdKeepsTheHandlerRegisteredFirst) {
    world_->start();
    world_->addHandler(4, kHandlerKey, handlerAt_[1]);
    // A second handler with a taken id is ignored, even when it is for another key.
    world_->addHandler(4, kHandlerKey, handlerAt_[2]);
    world_->addHandler(4, kHandlerKey + 1, handlerAt_[3]);
    ASSERT_EQ(world_->events->handlers().size(), 1u);
    deliver(kHandlerKey);
    deliver(kHandlerKey + 1);
    // Only the first registration ran; the key+1 event found no handler.
    EXPECT_EQ(world_->intVariable(kVarM), 1);
}

TEST_F(EventManagerHandlersTest, EachRemovalThatEmptiesTheListStartsTheIdsAgain) {
    const std::function<void(EventManager&, std::int32_t, std::int32_t)> removals[] = {
        [](EventManager& m, std::int32_t a, std::int32_t b) {
            m.removeHandlerById(a);
            m.removeHandlerById(b);
        },
        [](EventManager& m, std::int32_t a, std::int32_t b) { m.removeHandlersInRange(a, b); },
        [](EventManager& m, std::int32_t, std::int32_t) { m.removeAllHandlers(); },
        [](EventManager& m, std::int32_t, std::int32_t) {
            // By object, as a handler's count-down removes it.
            while (!m.handlers().empty()) m.removeHandler(m.handlers().front().handler.get());
        },
    };
    // Every removal empties the list, so the automatic ids start again and each iteration again
    // gets kFirstHandlerId and kFirstHandlerId + 1.
    for (std::size_t i = 0; i < std::size(removals); ++i) {
        SCOPED_TRACE(i);
        EventManager& events = *world_->events;
        const std::int32_t a = events.allocateHandlerId();
        const std::int32_t b = events.allocateHandlerId();
        EXPECT_EQ(a, EventManager::kFirstHandlerId);
        EXPECT_EQ(b, EventManager::kFirstHandlerId + 1);
        world_->addHandler(a, kHandlerKey, handlerAt_[1]);
        world_->addHandler(b, kHandlerKey, handlerAt_[2]);
        removals[i](events, a, b);
        EXPECT_TRUE(events.handlers().empty());
        EXPECT_EQ(events.nextHandlerId(), EventManager::kFirstHandlerId);
    }
}

TEST_F(EventManagerHandlersTest, ARemovalThatLeavesHandlersKeepsTheNextId) {
    EventManager& events = *world_->events;
    const std::int32_t a = events.allocateHandlerId();
    const std::int32_t b = events.allocateHandlerId();
    world_->addHandler(a, kHandlerKey, handlerAt_[1]);
    world_->addHandler(b, kHandlerKey, handlerAt_[2]);
    events.removeHandlerById(a);
    // One handler remains, so the next id stays past both allocated ids.
    EXPECT_EQ(events.nextHandlerId(), EventManager::kFirstHandlerId + 2);
    events.removeHandlersInRange(b, a);  // last before first: nothing
    EXPECT_EQ(events.handlers().size(), 1u);
}

TEST_F(EventManagerHandlersTest, OnlyBoundInt32VariablesReceiveTheParameters) {
    world_->setIntVariable(kVarN, -1);
    world_->setDoubleVariable(kVarD, 0.5);
    // Slot 0 is bound to an int32 variable and slot 1 to a double, which the event must leave
    // alone.
    world_->events->setParameterVariable(0, world_->variableRef(kVarN));
    world_->events->setParameterVariable(1, world_->variableRef(kVarD));
    world_->start();
    world_->addHandler(1, kHandlerKey, handlerAt_[1]);
    deliver(kHandlerKey, {10, 20, 30, 40, 50, 60});
    // Parameter 0 reached n; d keeps its 0.5 although parameter 1 was 20.
    EXPECT_EQ(world_->intVariable(kVarN), 10);
    EXPECT_EQ(world_->doubleVariable(kVarD), 0.5);
    // m shows only its handler's digit: parameters 2 to 5 went nowhere.
    EXPECT_EQ(world_->intVariable(kVarM), 1);
    for (std::size_t i = 2; i < EventManager::kParameterCount; ++i)
        EXPECT_TRUE(world_->events->parameterVariable(i).isNull()) << i;
}

TEST_F(EventManagerHandlersTest, EventsQueuedWhileAHandlerRunsAreHandledInPostingOrder) {
    world_->start();
    // Each handler has its own key, so the digits in m record the order in which the events were
    // handled.
    world_->addHandler(1, 1, handlerAt_[1]);
    world_->addHandler(2, 2, handlerAt_[2]);
    world_->addHandler(3, 3, handlerAt_[3]);
    world_->post(3);
    world_->post(1);
    world_->post(2);
    world_->post(3);
    // All four wait in the queue and run in posting order, 3, 1, 2, 3, giving 3123.
    world_->drain();
    EXPECT_EQ(world_->intVariable(kVarM), 3123);
}

// A handler that jumps away instead of returning to the loop leaves the loop
// running for good, and everything posted after it waits. The queue keeps
// the first events up to its bound and drops the rest, saying so: the first
// dropped with its parameters, and how many went once the queue is emptied
// (a new game or a load).
TEST(EventQueueBoundTest, AHandlerThatNeverReturnsLeavesABoundedQueueAndALogOfWhatWasDropped) {
    CodeStream code;
    code.command(tov::EventManagerCmdExecutor::kEventLoop).end();
    // The handler jumps here, past the loop command, so it never returns to the loop.
    const std::int32_t elsewhere = code.here();
    code.unit(26);
    const std::int32_t handlerAt = code.here();
    code.command(0x10).operand(5, appendDigit(1)).end();
    code.command(tov::DecoderCmdExecutor::kJump).operand(1, "PUSH_CODE " + std::to_string(elsewhere)).end();
    EventWorld world(code.bytes);
    world.addHandler(1, kHandlerKey, handlerAt);
    world.start();
    world.post(kHandlerKey);
    world.drain();
    ASSERT_EQ(world.intVariable(kVarM), 1);
    // The loop stays running because its handler never returned.
    ASSERT_EQ(world.events->state(), EventManager::kRunning);

    const auto log = captureLog(u"EventQueueBound", lumo::log::kLevelWarning);
    const auto bound = static_cast<std::int32_t>(EventManager::kMaxQueuedEvents);
    // Parameter 0 carries the posting index: the queue keeps indices 0 to bound-1, and the three
    // postings from index bound on are dropped.
    for (std::int32_t i = 0; i < bound + 3; ++i) world.post(kHandlerKey, {i, 2, 3, 4, 5, 6});
    const auto& queue = world.events->queue();
    ASSERT_EQ(queue.size(), EventManager::kMaxQueuedEvents);
    EXPECT_EQ(queue.front()->getParam(0), 0);
    EXPECT_EQ(queue.back()->getParam(0), bound - 1);
    // A single warning, naming the first dropped event with its parameters; the two drops after it
    // add no line.
    EXPECT_EQ(log->lines, std::vector<std::u16string>{
                              u"The scenario's event queue is full (10000 events): a FAKE_A_EVENT event (10000, 2, 3, "
                              u"4, 5, 6) is dropped, and every other until the queue has room."});

    // Emptying the queue logs a second line, with the number of events dropped.
    ASSERT_TRUE(world.events->reset());
    EXPECT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines.back(), u"3 events were dropped while the scenario's event queue was full.");
}

}  // namespace
}  // namespace velmarin::test
