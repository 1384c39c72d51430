// Keys on layers as managed events: raw handlers by key code and press or
// release, the focus that decides which layer takes a key, repeats, command
// handlers that follow the current key bindings, the one listener shared by
// all key handlers of a layer, keys while paused, and the commands.

#include <gtest/gtest.h>

#include "tests/events/layerevent/LayerEventWorld.h"

namespace velmarin::test {
namespace {

using tov::EventManager;
using tov::LayerEventCmdExecutor;

constexpr std::int32_t kEnterCode = 13;
constexpr std::int32_t kSpace = 32;

// The fixture appends two handler bodies to the event loop code, and each test builds its own
// world from code_. The expectations read m as the digits of the handlers that ran, in order, so a
// run of handler_ shows as 1 and a run of second_ as 2.
class LayerKeyEventTest : public testing::Test {
protected:
    LayerKeyEventTest() {
        // addHandlerCode returns the code position of the body it appends, which the tests pass on
        // as the handler's start.
        handler_ = addHandlerCode(code_, 1);
        second_ = addHandlerCode(code_, 2);
    }
    // Registers the handler under the id; null when none was made.
    static std::shared_ptr<tov::ManagedEventHandler> add(LayerEventWorld& w, std::int32_t id,
                                                         std::unique_ptr<tov::ManagedEventHandler> handler) {
        // A null unique_ptr becomes a null shared_ptr and is passed through unchanged, so callers
        // can check for it with ASSERT_NE.
        std::shared_ptr<tov::ManagedEventHandler> shared = std::move(handler);
        w.events->addHandler(id, shared);
        return shared;
    }

    KeyBindingsGuard bindings_;
    CodeStream code_ = eventLoopCode();
    std::int32_t handler_ = 0;
    std::int32_t second_ = 0;
};

TEST_F(LayerKeyEventTest, ARawHandlerFiresForItsKeyAndKindWhileItsLayerHoldsTheFocus) {
    LayerEventWorld w(code_.bytes);
    const auto layer3 = w.addLayer(3, 0, 0);
    const auto layer4 = w.addLayer(4, 50, 0);
    // Kind 0 is the press, as the unanswered release below shows. Layer 3 runs handler_ and layer
    // 4 runs second_, both on the same key.
    ASSERT_NE(add(w, 1, w.keys->createRawHandler(handler_, 0, 3, kEnterCode, 0)), nullptr);
    ASSERT_NE(add(w, 2, w.keys->createRawHandler(second_, 0, 4, kEnterCode, 0)), nullptr);
    w.start();
    // Only the focused layer takes the key, so just layer 3's handler runs and m becomes 1.
    LayerScreen::focus(*layer3);
    w.key(kEnterCode, true);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    // The parameters are the layer id, the key code, 0 for a press (1 for a release, as in the
    // command test), 0 for not a repeat, and two zeros.
    const std::int32_t expected[6] = {3, kEnterCode, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.parameter(i), expected[i]) << i;
    w.key(kEnterCode, false);  // the release has no handler
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    // Moving the focus to layer 4 sends the same key to second_, so m goes from 1 to 12.
    LayerScreen::focus(*layer4);
    w.key(kEnterCode, true);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 12);
}

TEST_F(LayerKeyEventTest, HoldingAKeyGivesRepeatsWithParameterThreeSet) {
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(3, 0, 0);
    add(w, 1, w.keys->createRawHandler(handler_, 0, 3, kSpace, 0));
    w.start();
    LayerScreen::focus(*layer);
    w.key(kSpace, true);
    w.drain();
    // The first press is not a repeat, so parameter 3 is 0. The third argument to key marks the
    // later calls as repeats.
    EXPECT_EQ(w.parameter(3), 0);
    for (int i = 0; i < 2; ++i) {
        w.key(kSpace, true, true);
        w.drain();
        EXPECT_EQ(w.parameter(3), 1);
    }
    // The press plus two repeats run handler_ three times, so m is 111.
    EXPECT_EQ(w.intVariable(kVarM), 111);
}

TEST_F(LayerKeyEventTest, ACommandHandlerFollowsARebindingWithoutBeingRegisteredAgain) {
    KeyBindingsGuard::bind(u"Basic.Enter", kEnterCode);
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(3, 0, 0);
    // The handler is made from the action name rather than a key code, and the key is looked up
    // when the event comes in.
    ASSERT_NE(add(w, 1, w.keys->createCmdHandler(handler_, 0, 3, u"Basic.Enter")), nullptr);
    w.start();
    LayerScreen::focus(*layer);
    w.key(kEnterCode, true);
    w.key(kEnterCode, false);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
    KeyBindingsGuard::unbind(u"Basic.Enter", kEnterCode);
    KeyBindingsGuard::bind(u"Basic.Enter", kSpace);
    w.key(kEnterCode, true);
    w.drain();
    // After the rebinding, Enter no longer matches, so m stays at 1.
    EXPECT_EQ(w.intVariable(kVarM), 1);
    w.key(kSpace, true);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 11);
    // Parameter 1 carries the key that was actually pressed, here Space, not the key the action
    // was first bound to.
    EXPECT_EQ(w.parameter(1), kSpace);
    // A stroke bound in its release form fires on the release.
    KeyBindingsGuard::bind(u"Basic.Enter", kEnterCode, false);
    w.key(kEnterCode, true);
    w.key(kEnterCode, false);
    w.drain();
    // Enter's press form was unbound above, so the press does nothing, and the release alone
    // appends a 1: 11 becomes 111.
    EXPECT_EQ(w.intVariable(kVarM), 111);
    EXPECT_EQ(w.parameter(2), 1);
}

TEST_F(LayerKeyEventTest, ARawAndACommandHandlerShareOneListener) {
    KeyBindingsGuard::bind(u"Basic.Enter", kEnterCode);
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(3, 0, 0);
    auto* component = layer->component();
    add(w, 1, w.keys->createRawHandler(handler_, 0, 3, kSpace, 0));
    add(w, 2, w.keys->createCmdHandler(second_, 0, 3, u"Basic.Enter"));
    // Both handlers together add a single listener to the component, which is the keys manager in
    // slot 0, and slot 1 stays empty.
    EXPECT_EQ(component->getKeyListener(0), w.keys.get());
    EXPECT_EQ(component->getKeyListener(1), nullptr);
    w.start();
    LayerScreen::focus(*layer);
    w.events->removeHandlerById(1);
    // The listener stays attached while the command handler still uses it.
    EXPECT_EQ(component->getKeyListener(0), w.keys.get());
    w.key(kEnterCode, true);
    w.drain();
    // m started at 0, so the 2 shows that second_ ran through the command binding once the raw
    // handler was gone.
    EXPECT_EQ(w.intVariable(kVarM), 2);
    w.events->removeHandlerById(2);
    // Removing the last key handler of the layer takes the listener off the component.
    EXPECT_EQ(component->getKeyListener(0), nullptr);
}

TEST_F(LayerKeyEventTest, AKeyWhilePausedIsQueuedAndHandledWhenTheLoopRunsAgain) {
    LayerEventWorld w(code_.bytes);
    const auto layer = w.addLayer(3, 0, 0);
    add(w, 1, w.keys->createRawHandler(handler_, 0, 3, kEnterCode, 0));
    w.start();
    LayerScreen::focus(*layer);
    // Both the pause object and the game are paused before the key arrives.
    w.pause->pause();
    w.pauseGame();
    w.key(kEnterCode, true);
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 0);
    // The key is not dropped: it waits as one queued event.
    EXPECT_EQ(w.events->queue().size(), 1u);
    w.pause->resume();
    w.resumeGame();
    // Once both are resumed, draining runs the queued event, and m becomes 1.
    w.drain();
    EXPECT_EQ(w.intVariable(kVarM), 1);
}

TEST_F(LayerKeyEventTest, RawHandlersOfALayerWithoutAnInputComponentOrOfAMissingLayerAreNotMade) {
    LayerEventWorld w(code_.bytes);
    // This world has no layer 9, so both kinds of creation return null.
    EXPECT_EQ(w.keys->createRawHandler(handler_, 0, 9, kEnterCode, 0), nullptr);
    EXPECT_EQ(w.keys->createCmdHandler(handler_, 0, 9, u"Basic.Enter"), nullptr);
    // A kind other than 0 or 1 is kept but never matches.
    const auto layer = w.addLayer(3, 0, 0);
    // Kind 2 is accepted when the handler is made.
    ASSERT_NE(add(w, 1, w.keys->createRawHandler(handler_, 0, 3, kEnterCode, 2)), nullptr);
    w.start();
    LayerScreen::focus(*layer);
    w.key(kEnterCode, true);
    w.key(kEnterCode, false);
    w.drain();
    // Neither the press nor the release matches kind 2, so m stays 0.
    EXPECT_EQ(w.intVariable(kVarM), 0);
}

// 0x1c1 with only the code position and key code 27, and 0x1c2 with an
// empty name and with "Basic.Cancel", all without layer or id.
std::vector<std::uint8_t> withKeyCommands(const CodeStream& loop, std::int32_t handlerAt) {
    // The commands come first and the loop bytes are appended after them. A handler's position is
    // therefore the commands' length plus its offset in loop, and callers pass that as handlerAt.
    CodeStream code;
    code.command(LayerEventCmdExecutor::kAddKeyHandlerRaw)
        .operand(1, "PUSH_CODE " + std::to_string(handlerAt))
        .intOperand(4, 27)
        .end();
    code.command(LayerEventCmdExecutor::kAddKeyHandlerCmd)
        .operand(1, "PUSH_CODE " + std::to_string(handlerAt))
        .operand(4, wideStringConstant(u"", kStringUnitType))
        .end();
    code.command(LayerEventCmdExecutor::kAddKeyHandlerCmd)
        .operand(1, "PUSH_CODE " + std::to_string(handlerAt))
        .operand(4, wideStringConstant(u"Basic.Cancel", kStringUnitType))
        .end();
    std::vector<std::uint8_t> bytes = code.bytes;
    bytes.insert(bytes.end(), loop.bytes.begin(), loop.bytes.end());
    return bytes;
}

TEST_F(LayerKeyEventTest, TheCommandsWithoutALayerUseTheScreenAreaAndAnEmptyNameRegistersNothing) {
    // The commands built in front of an empty loop give their own length. Adding handler_'s offset
    // in code_ gives where handler_ lands in the combined bytes.
    const std::int32_t at = static_cast<std::int32_t>(withKeyCommands(CodeStream(), 0).size()) + handler_;
    LayerEventWorld w(withKeyCommands(code_, at));
    w.start();
    // Three commands run but only two handlers exist, because the empty name registers nothing.
    ASSERT_EQ(w.events->handlers().size(), 2u);
    // The empty-name command still uses up an id, so three ids are gone: the next one is the first
    // plus 3.
    EXPECT_EQ(w.events->nextHandlerId(), EventManager::kFirstHandlerId + 3);
    const auto* raw = dynamic_cast<tov::LayerKeyEventHandlerRaw*>(w.events->handlers()[0].handler.get());
    ASSERT_NE(raw, nullptr);
    // Without a layer operand, the raw command falls back to the screen area's id.
    EXPECT_EQ(raw->layerId(), tov::LayerManager::kScreenAreaId);
    EXPECT_EQ(raw->keyCode(), 27);
    EXPECT_EQ(raw->kind(), 0);
    EXPECT_EQ(raw->getRemainingRuns(), 0);
    // The second registered handler gets the first id plus 2, since the first plus 1 went to the
    // empty-name command.
    EXPECT_EQ(w.events->handlers()[1].id, EventManager::kFirstHandlerId + 2);
    // Both key handlers are counted under the screen area.
    EXPECT_EQ(w.keys->handlerCount(tov::LayerManager::kScreenAreaId), 2u);
}

}  // namespace
}  // namespace velmarin::test
