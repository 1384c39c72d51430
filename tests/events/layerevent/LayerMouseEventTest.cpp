// Mouse actions on layers as managed events: refused kinds, the routing up
// from a child layer with the point in the receiving layer's coordinates,
// the pause that lets actions pass, actions without an event loop, several
// handlers of one layer and kind, deleting a layer, the commands and the
// natives.

#include <gtest/gtest.h>

#include <functional>

#include "events/layerevent/LayerMouseKind.h"
#include "scenario/vm/VMException.h"
#include "tests/events/layerevent/LayerEventWorld.h"

namespace velmarin::test {
namespace {

using lumo::imagecompo::RoutedMouseEventArgs;
using lumo::imagecompo::RoutedMouseList;
using tov::EventManager;
using tov::LayerEventCmdExecutor;

// Records the left presses that reach it, as a window's frame would take them.
class PressRecorder final : public lumo::imagecompo::RoutedMouseEventListener {
public:
    void mouseLeftButtonDown(RoutedMouseEventArgs& args) override {
        ++presses;
        // Marking the press handled keeps it from going any further up.
        args.handled = true;
    }
    // The tests read this count to tell whether layer 5 marked the press handled before it reached
    // the graph area.
    int presses = 0;
};

class LayerMouseEventTest : public testing::Test {
protected:
    LayerMouseEventTest() {
        // The digit given to addHandlerCode is what the tests look for in m: 1 for handler_, 2 for
        // second_.
        handler_ = addHandlerCode(code_, 1);
        second_ = addHandlerCode(code_, 2);
    }

    CodeStream code_ = eventLoopCode();
    std::int32_t handler_ = 0;
    std::int32_t second_ = 0;
};

TEST_F(LayerMouseEventTest, APressOnAChildLayerGivesTheParentLayerAndThePointInItsCoordinates) {
    LayerEventWorld w(code_.bytes);
    // Layer 5 sits at (20, 10).
    w.addLayer(5, 20, 10);
    // Layer 6 sits at (3, 4) inside layer 5, so the press at (25, 15) falls on it.
    w.addLayer(6, 3, 4, 5);  // a child of layer 5, with no handler of its own
    // Only layer 5 has a left-press handler, so the press must be routed up from layer 6 to reach
    // it.
    ASSERT_NE(w.addMouseHandler(1, 5, tov::kLayerMouseLeftDown, handler_), nullptr);
    PressRecorder above;
    // The recorder hangs on the graph area, above every layer, to see whether the press gets past
    // layer 5.
    w.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &above);
    w.start();
    w.root.mouseMove(25, 15, 0);
    w.root.leftDown(25, 15, 0x1 | 0x8, false);  // with Ctrl held
    drainMessages();
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    // The event names layer 5 rather than the child it was pressed on. The point is given in layer
    // 5's coordinates: (25-20, 15-10) = (5, 5). Parameter 4 is the wheel delta, 0 here, and
    // parameter 5 carries the modifier flags 0x1|0x8 = 0x9.
    const std::int32_t expected[6] = {5, tov::kLayerMouseLeftDown, 5, 5, 0, 0x9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.parameter(i), expected[i]) << i;
    EXPECT_EQ(above.presses, 0);  // marked handled on layer 5
}

TEST_F(LayerMouseEventTest, WhilePausedAPressMakesNoEventAndGoesOnUpTheTree) {
    LayerEventWorld w(code_.bytes);
    w.addLayer(5, 20, 10);
    w.addMouseHandler(1, 5, tov::kLayerMouseLeftDown, handler_);
    PressRecorder above;
    w.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &above);
    w.start();
    // Only the pause object is paused here; the game is not.
    w.pause->pause();
    w.press(22, 12);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 0);
    EXPECT_TRUE(w.events->queue().empty());
    // While paused, layer 5 leaves the press unhandled, so it reaches the graph area and the
    // recorder counts 1.
    EXPECT_EQ(above.presses, 1);
    w.pause->resume();
    w.press(22, 12);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    // After the resume, layer 5 takes the press and marks it handled, so the recorder's count
    // stays at 1.
    EXPECT_EQ(above.presses, 1);
}

TEST_F(LayerMouseEventTest, WithoutAnEventLoopAPressMakesNoEventButIsStillHandled) {
    LayerEventWorld w(code_.bytes);
    w.addLayer(5, 20, 10);
    w.addMouseHandler(1, 5, tov::kLayerMouseLeftDown, handler_);
    PressRecorder above;
    w.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &above);
    // start() was never called, so the loop is stopped.
    ASSERT_EQ(w.events->state(), EventManager::kStopped);
    w.press(22, 12);
    EXPECT_TRUE(w.events->queue().empty());
    // No event is queued, yet the recorder sees nothing, because layer 5 still marks the press
    // handled.
    EXPECT_EQ(above.presses, 0);
}

TEST_F(LayerMouseEventTest, OfTwoHandlersForOneLayerAndKindTheFirstRunsAndTheListenerStaysUntilTheLast) {
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(5, 20, 10);
    auto* component = layer->component();
    w.addMouseHandler(1, 5, tov::kLayerMouseLeftDown, handler_);
    w.addMouseHandler(2, 5, tov::kLayerMouseLeftDown, second_);
    // The release handler also runs second_, so every click adds a 2 for the release.
    w.addMouseHandler(3, 5, tov::kLayerMouseLeftUp, second_);
    w.start();
    // A click is a press and a release at the same point.
    w.click(22, 12);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 12);  // A for the press, the up handler for the release
    // Once handler 1 is removed, handler 2 takes the press, so the next click adds 2 and 2: 12
    // becomes 1222.
    w.events->removeHandlerById(1);
    // The press list keeps the mouse manager as its listener while handler 2 remains.
    EXPECT_EQ(component->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, 0), w.mouse.get());
    w.click(22, 12);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1222);
    w.events->removeHandlerById(2);
    EXPECT_EQ(component->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, 0), nullptr);
    // The release handler has its own list and goes on working.
    EXPECT_EQ(component->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonUpList, 0), w.mouse.get());
    w.click(22, 12);
    w.drain();
    // Only the release handler is left, so this click adds a single 2.
    EXPECT_EQ(w.intVariable(kVarM), 12222);
}

TEST_F(LayerMouseEventTest, EnterLeaveMoveAndWheelCarryTheirKindsAndTheWheelDelta) {
    LayerEventWorld w(code_.bytes);
    w.addLayer(5, 20, 10);
    for (const std::int32_t kind : {tov::kLayerMouseEnter, tov::kLayerMouseLeave, tov::kLayerMouseMove,
                                    tov::kLayerMouseWheel, tov::kLayerMouseRightDown, tov::kLayerMouseMiddleUp})
        ASSERT_NE(w.addMouseHandler(10 + kind, 5, kind, handler_), nullptr) << kind;
    w.start();
    struct Step {
        std::function<void()> act;
        std::vector<std::int32_t> kinds;  // the events in order
        std::int32_t wheel;
    };
    const Step steps[] = {
        // Entering comes with the move that entered.
        {[&] { w.root.mouseMove(21, 11, 0); }, {tov::kLayerMouseEnter, tov::kLayerMouseMove}, 0},
        {[&] { w.root.mouseMove(22, 11, 0); }, {tov::kLayerMouseMove}, 0},
        {[&] { w.root.wheel(22, 11, 0, -240); }, {tov::kLayerMouseWheel}, -240},
        {[&] { w.root.rightDown(22, 11, 2, false); }, {tov::kLayerMouseRightDown}, 0},
        {[&] { w.root.middleUp(22, 11, 0); }, {tov::kLayerMouseMiddleUp}, 0},
        {[&] { w.root.mouseMove(100, 90, 0); }, {tov::kLayerMouseLeave}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kinds.front());
        // Resetting m before each step means each step's result counts only that step's handler
        // runs.
        w.setIntVariable(kVarM, 0);
        step.act();
        drainMessages();
        w.drain();
        // The handler runs once per event, so two events give 11 and one gives 1.
        EXPECT_EQ(w.intVariable(kVarM), step.kinds.size() == 2 ? 11 : 1);
        // Parameter 1 holds the kind of the step's last event.
        EXPECT_EQ(w.parameter(1), step.kinds.back());
        // Parameter 4 carries the wheel delta, -240 on the wheel step and 0 on the others.
        EXPECT_EQ(w.parameter(4), step.wheel);
    }
}

TEST_F(LayerMouseEventTest, DeletingALayerRemovesItsHandlersAndLeavesItsComponentsListsEmpty) {
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(5, 20, 10);
    // Ten kinds are registered under the negative ids -1 minus the kind. The kinds 4, 7, 10 and 13
    // are the ones the command test shows as refused.
    for (const std::int32_t kind : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12})
        ASSERT_NE(w.addMouseHandler(-1 - kind, 5, kind, handler_), nullptr);
    // A key handler, id 100, goes on the same layer so its removal can be checked too.
    w.events->addHandler(100, w.keys->createRawHandler(handler_, 0, 5, 13, 0));
    w.addLayer(7, 60, 10);
    // Layer 7's handler, id 200, shows that removing layer 5 leaves other layers' handlers in
    // place.
    w.addMouseHandler(200, 7, tov::kLayerMouseLeftDown, handler_);
    // Removing layer 5 drops all eleven of its handlers, mouse and key alike.
    w.layers->removeLayer(5);
    ASSERT_EQ(w.events->handlers().size(), 1u);
    EXPECT_EQ(w.events->handlers()[0].id, 200);
    EXPECT_EQ(w.mouse->handlerCount(5), 0u);
    EXPECT_EQ(w.keys->handlerCount(5), 0u);
    // The test still holds layer, so the removed layer's component can be inspected afterwards.
    auto* component = layer->component();
    // Every routed mouse list has been emptied, not just the ones used most.
    for (int list = 0; list < lumo::imagecompo::kRoutedMouseListCount; ++list)
        EXPECT_EQ(component->getRoutedMouseListener(static_cast<RoutedMouseList>(list), 0), nullptr) << list;
    EXPECT_EQ(component->getKeyListener(0), nullptr);
    // A new layer of the same id hears nothing until handlers are registered again.
    w.addLayer(5, 20, 10);
    w.start();
    w.press(22, 12);
    w.drain();
    // The new layer 5 has no handlers, so the press at (22, 12) leaves m at 0.
    EXPECT_EQ(w.intVariable(kVarM), 0);
}

// Command 0x1c0 before the loop, with or without an id; the handler code
// follows the command.
std::vector<std::uint8_t> withMouseCommands(const CodeStream& loop, const std::vector<std::int32_t>& kinds,
                                            std::int32_t handlerAt, bool giveLayer = true) {
    CodeStream code;
    for (const std::int32_t kind : kinds) {
        code.command(LayerEventCmdExecutor::kAddMouseHandler);
        code.operand(1, "PUSH_CODE " + std::to_string(handlerAt));
        // Operand 3, the layer, is written only when giveLayer is set.
        if (giveLayer) code.intOperand(3, 5);
        code.intOperand(4, kind).end();
    }
    std::vector<std::uint8_t> bytes = code.bytes;
    bytes.insert(bytes.end(), loop.bytes.begin(), loop.bytes.end());
    return bytes;
}

TEST_F(LayerMouseEventTest, TheCommandRegistersNothingForARefusedKindOrAMissingOperandButUsesUpTheIds) {
    const std::vector<std::int32_t> kinds = {4, 7, 10, 13, -1, tov::kLayerMouseLeftDown};
    // The length of the commands alone, plus handler_'s offset in code_, gives handler_'s position
    // after the commands.
    const std::int32_t at =
        static_cast<std::int32_t>(withMouseCommands(CodeStream(), kinds, 0).size()) + handler_;
    {
        LayerEventWorld w(withMouseCommands(code_, kinds, at));
        w.addLayer(5, 20, 10);
        w.start();
        // Of the six commands, only the last, the left press, registers a handler.
        ASSERT_EQ(w.events->handlers().size(), 1u);
        // The five refused kinds used up the first id through the first plus 4, so the one handler
        // gets the first plus 5.
        EXPECT_EQ(w.events->handlers()[0].id, EventManager::kFirstHandlerId + 5);
        w.press(22, 12);
        w.drain();
        // The press at (22, 12) falls inside layer 5 and runs the one handler.
        EXPECT_EQ(w.intVariable(kVarM), 1);
    }
    {
        // Without the layer operand nothing is registered either.
        const std::int32_t noLayerAt =
            static_cast<std::int32_t>(withMouseCommands(CodeStream(), {2}, 0, false).size()) + handler_;
        LayerEventWorld w(withMouseCommands(code_, {2}, noLayerAt, false));
        w.addLayer(5, 20, 10);
        w.start();
        EXPECT_TRUE(w.events->handlers().empty());
        // Nothing is registered, yet one id is used up.
        EXPECT_EQ(w.events->nextHandlerId(), EventManager::kFirstHandlerId + 1);
    }
}

// The natives after the event manager's four: 4 mouse, 5 raw key, 6 key command.
class LayerEventFunctionsTest : public LayerMouseEventTest {
protected:
    // Every native test runs against this world, which holds layer 5 at (20, 10).
    LayerEventFunctionsTest() { world_.addLayer(5, 20, 10); }
    // The call pushes a -7 beneath the arguments, then the arguments, then the call's own slot.
    // The result is read arguments.size()+1 slots from the top, which is where the tests expect
    // the handler id.
    std::int32_t call(std::int64_t native, const std::vector<ystvm::Slot>& arguments) {
        context_.clear();
        context_.push(ystvm::Slot::int32(-7));
        for (const ystvm::Slot& slot : arguments) context_.push(slot);
        context_.push(ystvm::Slot::int32(0));  // the call's own slot
        world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, native);
        return context_.fromTop(static_cast<std::uint32_t>(arguments.size()) + 1).i32;
    }
    // The slots are pushed exactly as given, with nothing added. The VM error's text is returned,
    // or "nothing" when the call does not raise.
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
    ystvm::Slot code() const { return ystvm::Slot::codeAddress(static_cast<std::uint32_t>(handler_)); }

    LayerEventWorld world_{code_.bytes};
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(LayerEventFunctionsTest, RefusedKindsCreateNothingAndTheIdsAreStillUsedUp) {
    std::int32_t expected = EventManager::kFirstHandlerId;
    for (const std::int32_t kind : {4, 7, 10, 13, -1}) {
        SCOPED_TRACE(kind);
        // The arguments are the id, the code position, the layer, the kind and a 0. An id of -1
        // asks for a new one, and each refused kind still takes one, so the returned ids count up
        // from the first.
        EXPECT_EQ(call(4, {i(-1), code(), i(5), i(kind), i(0)}), expected++);
    }
    EXPECT_TRUE(world_.events->handlers().empty());
    // Kind 2 is accepted and gets the next id.
    EXPECT_EQ(call(4, {i(-1), code(), i(5), i(2), i(0)}), expected);
    ASSERT_EQ(world_.events->handlers().size(), 1u);
    const auto first = world_.events->handlers()[0].handler;
    // An id in use keeps its handler; the id is returned all the same.
    EXPECT_EQ(call(4, {i(expected), code(), i(5), i(3), i(0)}), expected);
    ASSERT_EQ(world_.events->handlers().size(), 1u);
    EXPECT_EQ(world_.events->handlers()[0].handler, first);
    EXPECT_EQ(world_.mouse->handlerCount(5), 1u);
    const auto* component = dynamic_cast<lumo::imagecompo::InputableComponent*>(world_.layers->findComponent(5));
    // The up list stays empty, so the refused replacement left nothing on the component.
    EXPECT_EQ(component->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonUpList, 0), nullptr);
    // A missing layer: the id is used up and returned.
    EXPECT_EQ(call(4, {i(-1), code(), i(99), i(2), i(0)}), expected + 1);
    EXPECT_EQ(world_.events->handlers().size(), 1u);
}

TEST_F(LayerEventFunctionsTest, TheKeyNativesReturnTheIdAndRegisterTheirHandlers) {
    // An explicit id of 30 is returned unchanged.
    EXPECT_EQ(call(5, {i(30), code(), i(5), i(27), i(0), i(2)}), 30);
    const ystvm::ObjectPtr name = world_.variables->newString(u"Basic.Enter");
    // The request for a new id gets the first id, so the explicit 30 did not move the counter.
    EXPECT_EQ(call(6, {i(-1), code(), i(5), ystvm::Slot::objectRef(name.get()), i(0)}),
              EventManager::kFirstHandlerId);
    ASSERT_EQ(world_.events->handlers().size(), 2u);
    EXPECT_NE(dynamic_cast<tov::LayerKeyEventHandlerRaw*>(world_.events->handlers()[0].handler.get()), nullptr);
    const auto* cmd = dynamic_cast<tov::LayerKeyEventHandlerCmd*>(world_.events->handlers()[1].handler.get());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->actionName(), u"Basic.Enter");
    // Both handlers are counted under layer 5.
    EXPECT_EQ(world_.keys->handlerCount(5), 2u);
}

TEST_F(LayerEventFunctionsTest, ShortStacksAndWrongKindsRaise) {
    const ystvm::Slot c = code();
    // The call helper would push 7 slots for native 4 (-7, five arguments, its own slot), and 6
    // are pushed here, so the stack is short.
    EXPECT_EQ(raised(4, {i(0), i(0), c, i(5), i(2), i(0)}), "Short stack size.");
    // Native 5 takes six arguments, so the call helper would push 8 slots; 7 are too few.
    EXPECT_EQ(raised(5, {i(0), i(0), c, i(5), i(13), i(0), i(0)}), "Short stack size.");
    // Seven slots are enough for native 6, so the check moves on to the types, and the name given
    // as an int32 fails.
    EXPECT_EQ(raised(6, {i(0), i(0), c, i(5), i(0), i(0), i(0)}), "Type mismatch.");  // the name as an int32
    // The stack has the full seven slots for native 4, but an int32 stands where the code address
    // belongs.
    EXPECT_EQ(raised(4, {i(0), i(0), i(0), i(5), i(2), i(0), i(0)}), "Type mismatch.");  // no code position
    // None of the failed calls left a handler behind.
    EXPECT_TRUE(world_.events->handlers().empty());
}

}  // namespace
}  // namespace velmarin::test
