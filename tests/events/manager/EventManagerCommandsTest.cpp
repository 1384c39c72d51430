// The event-manager commands as scenario code: leaving the loop, removing
// handlers by id, by range and all at once, binding the parameter
// variables; and the natives that do the same from expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "tests/events/manager/EventWorld.h"

namespace velmarin::test {
namespace {

using tov::EventManager;
using tov::EventManagerCmdExecutor;

// Every handler in these tests is registered under this key and every post uses it, so a posted
// event always finds the handler under test.
constexpr std::int32_t kCommandKey = 7;

// Ids come out in the order handlers() yields its entries, so comparing with an expected vector
// checks both which handlers remain and their order.
std::vector<std::int32_t> handlerIds(const EventManager& events) {
    std::vector<std::int32_t> ids;
    for (const auto& entry : events.handlers()) ids.push_back(entry.id);
    return ids;
}

// A loop whose one handler runs `handlerCode`, appends 1 to m and returns;
// after the loop 9 is appended and the scenario ends.
struct HandlerScenario {
    // The handler's own code goes first and addHandlerCode follows it, so whatever the case's code
    // does, the handler still appends 1 and returns afterwards.
    explicit HandlerScenario(const std::function<void(CodeStream&)>& handlerCode) {
        loopAt = code.here();
        code.command(EventManagerCmdExecutor::kEventLoop).end();
        // This command is reached only once the loop has ended, so a trailing 9 in m shows the
        // loop was left.
        code.command(0x10).operand(5, appendDigit(9)).end().unit(26);
        handlerAt = code.here();
        handlerCode(code);
        addHandlerCode(code, 1);
    }
    CodeStream code;
    std::int32_t loopAt = 0;
    std::int32_t handlerAt = 0;
};

TEST(EventManagerCommandsTest, StopInsideAHandlerEndsTheLoopUnlessItsValueIsFalse) {
    struct Case {
        const char* what;
        std::function<void(CodeStream&)> stop;
        bool loopEnds;
    };
    // Each case gives the stop command's operands and whether the loop should end once the handler
    // returns.
    const Case cases[] = {
        {"no operands", [](CodeStream& c) { c.command(EventManagerCmdExecutor::kStopEventLoop).end(); }, true},
        {"key 0 true",
         [](CodeStream& c) { c.command(EventManagerCmdExecutor::kStopEventLoop).intOperand(0, 1).end(); }, true},
        {"key 0 false",
         [](CodeStream& c) { c.command(EventManagerCmdExecutor::kStopEventLoop).intOperand(0, 0).end(); }, false},
        {"another key only, evaluated and dropped",
         [](CodeStream& c) {
             // Operand key 4 is not the stop value, yet its expression still runs and appends 5
             // before the handler appends 1.
             c.command(EventManagerCmdExecutor::kStopEventLoop).operand(4, appendDigit(5)).end();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scenario and world for each case, so no stop request or value of m carries over
        // from the previous case.
        HandlerScenario s(c.stop);
        EventWorld world(s.code.bytes);
        world.start();
        world.addHandler(1, kCommandKey, s.handlerAt);
        world.post(kCommandKey);
        world.drain();
        // Only the fourth case's description contains "dropped", so only that case expects the
        // extra digit 5.
        const bool evaluated = std::string(c.what).find("dropped") != std::string::npos;
        if (c.loopEnds) {
            EXPECT_EQ(world.events->state(), EventManager::kStopped);
            // The stop only requests the end: the handler still appends 1 and returns, then the
            // code after the loop appends 9, giving 19; with the evaluated operand it is 5, then
            // 1, then 9, giving 519.
            EXPECT_EQ(world.intVariable(kVarM), evaluated ? 519 : 19);
            EXPECT_EQ(world.decoder->state(), tov::Decoder::kStopped);
        } else {
            EXPECT_EQ(world.events->state(), EventManager::kWaiting);
            // A false value requests nothing, so the handler's 1 is all m gets and the command
            // stays running in the waiting loop.
            EXPECT_EQ(world.intVariable(kVarM), 1);
            EXPECT_TRUE(world.commandRunning());
        }
    }
}

TEST(EventManagerCommandsTest, StopOutsideTheLoopDoesNothingAndTheNextLoopStartsWithoutIt) {
    CodeStream code;
    code.command(EventManagerCmdExecutor::kStopEventLoop).end();
    // The stop command sits before the loop, so it runs while no loop is active.
    const std::int32_t loopAt = code.here();
    code.command(EventManagerCmdExecutor::kEventLoop).end().unit(26);
    const std::int32_t handlerAt = addHandlerCode(code, 1);
    EventWorld world(code.bytes);
    world.decoder->start();
    world.timer->pending = nullptr;
    // One slice runs the stop command that comes before the loop.
    world.decoder->runSlice();
    // No request is recorded, so the loop that follows cannot inherit one.
    EXPECT_FALSE(world.events->isStopRequested());
    world.drain();
    ASSERT_EQ(world.events->state(), EventManager::kWaiting);
    // The decoder is parked on the loop command, waiting for events.
    EXPECT_EQ(world.decoder->codeReader().position(), loopAt);
    world.addHandler(1, kCommandKey, handlerAt);
    world.post(kCommandKey);
    world.drain();
    // The handler's return did not end the loop.
    EXPECT_EQ(world.events->state(), EventManager::kWaiting);
    // Only the handler's digit: nothing ran after the loop.
    EXPECT_EQ(world.intVariable(kVarM), 1);
}

TEST(EventManagerCommandsTest, RemovalsActInTheOrderTheOperandsStand) {
    struct Case {
        const char* what;
        std::function<void(CodeStream&)> operands;
        std::vector<std::int32_t> left;
    };
    // Operands act in order: key 0 removes one id, key 2 sets a range's first id, key 3 removes
    // from that first to its own value and uses up the first, and key 1 true removes all. In "key
    // 2 then key 3 twice", 2..3 is removed and the second key 3 has no first left, so {1, 4, 5}
    // remain. In the last case, id 1 goes, then 4..5, and the key 8 operand leaves id 2 in place.
    const Case cases[] = {
        {"key 0 removes one id", [](CodeStream& c) { c.intOperand(0, 3); }, {1, 2, 4, 5}},
        {"an id not registered removes nothing", [](CodeStream& c) { c.intOperand(0, 9); }, {1, 2, 3, 4, 5}},
        {"key 3 before key 2 removes no range",
         [](CodeStream& c) { c.intOperand(3, 4).intOperand(2, 2); }, {1, 2, 3, 4, 5}},
        {"key 2 then key 3 twice removes the range once",
         [](CodeStream& c) { c.intOperand(2, 2).intOperand(3, 3).intOperand(3, 5); }, {1, 4, 5}},
        {"a range whose last is below its first removes nothing",
         [](CodeStream& c) { c.intOperand(2, 4).intOperand(3, 2); }, {1, 2, 3, 4, 5}},
        {"key 1 false removes nothing", [](CodeStream& c) { c.intOperand(1, 0); }, {1, 2, 3, 4, 5}},
        {"key 1 true removes all", [](CodeStream& c) { c.intOperand(1, 1); }, {}},
        {"ids and ranges together",
         [](CodeStream& c) { c.intOperand(0, 1).intOperand(2, 4).intOperand(3, 5).operand(8, "PUSH_I32 2"); },
         {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeStream code;
        code.command(EventManagerCmdExecutor::kRemoveHandlers);
        c.operands(code);
        code.end().unit(26);
        EventWorld world(code.bytes);
        // Five handlers, ids 1 to 5, are registered before the command runs; no event is posted,
        // so their code address 0 is never reached.
        for (std::int32_t id = 1; id <= 5; ++id) world.addHandler(id, kCommandKey, 0);
        world.start();
        EXPECT_EQ(handlerIds(*world.events), c.left);
        // Every case, including those that remove nothing, ends the scenario normally rather than
        // by a fault.
        EXPECT_EQ(world.decoder->state(), tov::Decoder::kStopped);
        EXPECT_FALSE(world.decoder->stoppedByFault());
    }
}

TEST(EventManagerCommandsTest, RemovingAllStartsTheAutomaticIdsAgain) {
    CodeStream code;
    code.command(EventManagerCmdExecutor::kRemoveHandlers).intOperand(1, 1).end().unit(26);
    EventWorld world(code.bytes);
    // Three automatic ids advance the next id by three, which the assertion checks before the
    // removal.
    for (int i = 0; i < 3; ++i) world.addHandler(world.events->allocateHandlerId(), kCommandKey, 0);
    ASSERT_EQ(world.events->nextHandlerId(), EventManager::kFirstHandlerId + 3);
    world.start();
    // Emptying the list through key 1 restarts the automatic ids, so the next allocation again
    // returns the first id.
    EXPECT_EQ(world.events->nextHandlerId(), EventManager::kFirstHandlerId);
    EXPECT_EQ(world.events->allocateHandlerId(), EventManager::kFirstHandlerId);
}

TEST(EventManagerCommandsTest, BindingReplacesEveryParameterVariable) {
    // Operand expressions that refer to the game variables n and m.
    const std::string n = gameVariableRef(kVarN);
    const std::string m = gameVariableRef(kVarM);
    struct Case {
        const char* what;
        std::vector<std::string> refs;
        // The number of leading parameter slots expected to be bound after the second command.
        std::size_t bound;
    };
    const Case cases[] = {
        {"two references bind parameters 0 and 1", {m, n}, 2},
        {"no operands unbind all six", {}, 0},
        {"references beyond the sixth are read and dropped", {n, n, n, n, n, n, m, m}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeStream code;
        // All six bound first, so that the second binding shows what it unbinds.
        code.command(EventManagerCmdExecutor::kBindParameters);
        // The first binding fills all six slots with n.
        for (int i = 0; i < 6; ++i) code.operand(0, n);
        code.end();
        code.command(EventManagerCmdExecutor::kBindParameters);
        // The second binding replaces all six: slots without a reference here become null.
        for (const std::string& ref : c.refs) code.operand(0, ref);
        code.end().command(EventManagerCmdExecutor::kEventLoop).end().unit(26);
        // The handler appends digit 0 to m and returns.
        const std::int32_t handlerAt = addHandlerCode(code, 0);
        EventWorld world(code.bytes);
        world.start();
        // Slot i must be bound exactly when i is below the case's bound count.
        for (std::size_t i = 0; i < EventManager::kParameterCount; ++i)
            EXPECT_EQ(world.events->parameterVariable(i).isNull(), i >= c.bound) << i;
        world.addHandler(1, kCommandKey, handlerAt);
        // -1 is a value that no parameter carries, so an unwritten n still shows -1.
        world.setIntVariable(kVarN, -1);
        world.post(kCommandKey, {4, 5, 6, 7, 8, 9});
        world.drain();
        // With m bound to parameter 0 and n to parameter 1, the event writes 4 and 5 into them.
        if (c.bound == 2) {
            EXPECT_EQ(world.intVariable(kVarM), 40);  // 4, then the handler's digit 0
            EXPECT_EQ(world.intVariable(kVarN), 5);
        } else if (c.bound == 0) {
            EXPECT_EQ(world.intVariable(kVarN), -1);
        } else {
            EXPECT_EQ(world.intVariable(kVarN), 9);  // the last written
            // m received no parameter, so the seventh and eighth references were not bound; m only
            // got the handler's digit 0, and 0 with a 0 appended is still 0.
            EXPECT_EQ(world.intVariable(kVarM), 0);
        }
    }
}

// The natives in their registration order: 0 remove one, 1 remove a range,
// 2 remove all, 3 stop.
class EventManagerFunctionsTest : public ::testing::Test {
protected:
    EventManagerFunctionsTest() {
        // Five handlers with ids 1 to 5, for the natives to remove.
        for (std::int32_t id = 1; id <= 5; ++id) world_.addHandler(id, kCommandKey, 0);
    }
    void call(std::int64_t native, const std::vector<ystvm::Slot>& arguments) {
        // The stack is rebuilt on each call: the arguments in the order given, then one slot for
        // the call, and then the native at that index is invoked through kBoundEntry.
        context_.clear();
        for (const ystvm::Slot& slot : arguments) context_.push(slot);
        context_.push(ystvm::Slot::int32(0));  // the call's own slot
        world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, native);
    }

    // Declared before world_, so it is built first and world_ can take its bytes.
    CodeStream code_ = CodeStream().command(EventManagerCmdExecutor::kEventLoop).end();
    EventWorld world_{code_.bytes};
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(EventManagerFunctionsTest, TheNativesRemoveAndStopAsTheCommandsDo) {
    // Native 0 with 2 removes id 2 and leaves {1, 3, 4, 5}.
    call(0, {ystvm::Slot::int32(2)});
    EXPECT_EQ(handlerIds(*world_.events), (std::vector<std::int32_t>{1, 3, 4, 5}));
    // The first argument is the range's first id; 4 to 3 has its last below its first, so nothing
    // is removed.
    call(1, {ystvm::Slot::int32(4), ystvm::Slot::int32(3)});
    EXPECT_EQ(handlerIds(*world_.events), (std::vector<std::int32_t>{1, 3, 4, 5}));
    // 3 to 4 removes ids 3 and 4, leaving {1, 5}.
    call(1, {ystvm::Slot::int32(3), ystvm::Slot::int32(4)});
    EXPECT_EQ(handlerIds(*world_.events), (std::vector<std::int32_t>{1, 5}));
    call(2, {});
    EXPECT_TRUE(world_.events->handlers().empty());
    call(3, {});
    EXPECT_FALSE(world_.events->isStopRequested());  // no loop runs
    world_.start();
    // After start the loop is running, and the same stop native now records a request.
    call(3, {});
    EXPECT_TRUE(world_.events->isStopRequested());
}

TEST_F(EventManagerFunctionsTest, ShortStacksAndWrongKindsRaiseAndChangeNothing) {
    struct Case {
        std::int64_t native;
        std::vector<ystvm::Slot> slots;  // the whole stack, the call's own slot included
        const char* message;
    };
    const Case cases[] = {
        {0, {ystvm::Slot::int32(0)}, "Short stack size."},
        {1, {ystvm::Slot::int32(1), ystvm::Slot::int32(0)}, "Short stack size."},
        {0, {ystvm::Slot::float64(2.0), ystvm::Slot::int32(0)}, "Type mismatch."},
        {1, {ystvm::Slot::int32(1), ystvm::Slot::float64(5.0), ystvm::Slot::int32(0)}, "Type mismatch."},
    };
    for (const Case& c : cases) {
        context_.clear();
        for (const ystvm::Slot& slot : c.slots) context_.push(slot);
        try {
            world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, c.native);
            // Reached only if invoke returned instead of throwing.
            ADD_FAILURE() << "native " << c.native << " did not raise";
        } catch (const ystvm::VMException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A failing call removed none of the five handlers.
        EXPECT_EQ(world_.events->handlers().size(), 5u);
    }
}

}  // namespace
}  // namespace velmarin::test
