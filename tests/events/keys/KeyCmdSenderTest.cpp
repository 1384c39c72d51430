// The key sender as the player meets it: "InitialKeyMap" entries shaping the
// default bindings, and keys, buttons and the wheel routed through the screen
// input root to the area it listens on.

#include "events/keys/KeyCmdSender.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinDefs.h"
#include "platform/i18n/TextDomain.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "tests/events/keys/KeySenderFixture.h"
#include "toolkit/keys/KeyCommand.h"

namespace velmarin::test {
namespace {

using lumo::zaf::KeyBindings;
using lumo::zaf::KeyStroke;
using tov::KeyCmdSender;

constexpr std::int32_t kKeyS = 0x53;
constexpr std::int32_t kKeyA = 0x41;
constexpr std::int32_t kEsc = 0x1B;

using Bindings = std::vector<std::pair<std::u16string, std::string>>;

// Flattens the default bindings into pairs of action and stroke text, in the order getAllBindings
// gives them, so cases can compare whole lists.
Bindings defaultBindings() {
    Bindings all;
    for (const auto& [action, stroke] : KeyBindings::getDefault().getAllBindings())
        all.emplace_back(action, stroke.toString());
    return all;
}

using KeyMapTest = KeySenderFixture;

// Each entry is keys, a colon, then the action. The cases expect modifiers before the key, names
// in exact case, '+' or whitespace between parts, and nothing between the keys and the colon.
// Modifiers print in the order Ctrl, Shift, Alt, and a repeated entry gives one binding.
TEST_F(KeyMapTest, InitialKeyMapEntriesShapeTheDefaults) {
    struct Case {
        std::vector<std::u16string> entries;
        Bindings expected;
    };
    const Case cases[] = {
        {{u"Ctrl+S:Scenario.Save"}, {{u"Scenario.Save", "Ctrl+S"}}},
        {{u"S+Ctrl:Scenario.Save"}, {}},
        {{u"/Ctrl:Scenario.Save"}, {{u"Scenario.Save", "/Ctrl"}}},
        {{u"Shift\tAlt  Ctrl+ S:Scenario.Save"}, {{u"Scenario.Save", "Ctrl+Shift+Alt+S"}}},
        // The action is everything after the first colon.
        {{u"Ctrl:S:Scenario.Save"}, {{u"S:Scenario.Save", "Ctrl"}}},
        {{u"/Shift+Esc:Scenario.Exit"}, {{u"Scenario.Exit", "Esc"}}},
        {{u"MouseRButton:Scenario.Exit"}, {{u"Scenario.Exit", "MouseRButton"}}},
        {{u":Scenario.Save"}, {}},
        {{u"+ :Scenario.Save"}, {}},
        {{u"Ctrl+S Scenario.Save"}, {}},
        {{u"Ctrl+S:"}, {}},
        {{u"ctrl+S:Scenario.Save"}, {}},
        {{u"Ctrl+s:Scenario.Save"}, {}},
        {{u"Ctrl+S :Scenario.Save"}, {}},
        {{u"Ctrl+/:Scenario.Save"}, {}},
        {{u"Ctrl+S:Scenario.Save", u"Ctrl+S:Scenario.Save"}, {{u"Scenario.Save", "Ctrl+S"}}},
        {{u"Enter:Basic.Enter"}, {{u"Basic.Enter", "Enter"}}},
    };
    for (const Case& c : cases) {
        // The defaults are emptied before each case, so bindings from one case do not leak into
        // the next.
        KeyBindings::getDefault() = KeyBindings();
        for (const std::u16string& entry : c.entries) KeyCmdSender::addKeyBindingSpec(entry);
        EXPECT_EQ(defaultBindings(), c.expected) << testing::PrintToString(c.entries.front());
        // A rejected entry must not leave behind even an action name without a stroke.
        if (c.expected.empty()) { EXPECT_TRUE(KeyBindings::getDefault().getActionNames().empty()); }
    }
}

// With the action given separately, a colon among the keys joins them like '+'. In
// addKeyBindingSpec, by contrast, the first colon ends the keys.
TEST_F(KeyMapTest, AColonSeparatesKeysGivenDirectly) {
    KeyCmdSender::parseKeyBindingSpec(u"Ctrl:S", u"Scenario.Save");
    EXPECT_EQ(defaultBindings(), (Bindings{{u"Scenario.Save", "Ctrl+S"}}));
}

// Returns the length of "Scenario.", which is 9, for names that start with exactly that text, case
// included, and -1 otherwise; the dot is required.
TEST_F(KeyMapTest, ScenarioPrefixIsExact) {
    EXPECT_EQ(KeyCmdSender::matchScenarioPrefix(u"Scenario.Save"), 9);
    EXPECT_EQ(KeyCmdSender::matchScenarioPrefix(u"Scenario."), 9);
    EXPECT_EQ(KeyCmdSender::matchScenarioPrefix(u"Scenario"), -1);
    EXPECT_EQ(KeyCmdSender::matchScenarioPrefix(u"scenario.Save"), -1);
    EXPECT_EQ(KeyCmdSender::matchScenarioPrefix(u"Basic.Enter"), -1);
}

// A stroke for a scenario command can be given before the command exists. No key command is made
// at that point; the next registerKeyCommands call makes it.
TEST_F(KeyMapTest, CommandsRegisteredLaterGetTheirActionFromTheSecondCall) {
    addCmd(u"KeyMapEarly98");
    sender_.registerKeyCommands();
    // The scenario's stroke for a command that does not exist yet.
    KeyCmdSender::addKeyBindingSpec(u"Ctrl+A:Scenario.KeyMapLate98");
    EXPECT_EQ(lumo::zaf::KeyCommand::find(u"Scenario.KeyMapLate98"), nullptr);
    addCmd(u"KeyMapLate98");
    sender_.registerKeyCommands();

    const auto late = lumo::zaf::KeyCommand::find(u"Scenario.KeyMapLate98");
    ASSERT_NE(late, nullptr);
    const std::u16string prefix = lumo::i18n::translate("Scenario.");
    // The description is the translated "Scenario." followed by the translated command name.
    EXPECT_EQ(late->getDescription(), prefix + lumo::i18n::translateW(u"KeyMapLate98"));
    ASSERT_NE(lumo::zaf::KeyCommand::find(u"Scenario.KeyMapEarly98"), nullptr);
    // Only the stroke from the entry is bound; the early command gets an action name without a
    // stroke.
    EXPECT_EQ(defaultBindings(), (Bindings{{u"Scenario.KeyMapLate98", "Ctrl+A"}}));
    const std::vector<std::u16string> actions = KeyBindings::getDefault().getActionNames();
    EXPECT_EQ(actions, (std::vector<std::u16string>{u"Scenario.KeyMapEarly98", u"Scenario.KeyMapLate98"}));
}

using KeySendTest = KeySenderFixture;

// The cases expect the following. The highest-priority exclusive command that is enabled and not
// already running starts alone and blocks lower priorities, while equal priorities both start.
// Without such a command, all start, highest priority first, with ties in action-name order.
// Priorities compare as signed numbers, so an exclusive -5 stops -7.
TEST_F(KeySendTest, PriorityAndExclusiveDecideWhatStarts) {
    struct Cmd {
        const char16_t* name;
        std::int32_t priority;
        bool exclusive;
        bool disabled;
        bool running;
    };
    struct Case {
        const char* what;
        std::vector<Cmd> commands;
        Log started;
    };
    const Case cases[] = {
        {"exclusive 5 then 0: only the first", {{u"A", 0, false, false, false}, {u"B", 5, true, false, false}}, {"B"}},
        {"exclusive 5 and 5: both", {{u"A", 5, true, false, false}, {u"B", 5, false, false, false}}, {"A", "B"}},
        {"a disabled exclusive stops nothing", {{u"A", 0, false, false, false}, {u"B", 5, true, true, false}}, {"A"}},
        {"a running exclusive stops nothing", {{u"A", 0, false, false, false}, {u"B", 5, true, false, true}}, {"A"}},
        {"not exclusive: all, highest first",
         {{u"A", 1, false, false, false}, {u"B", 3, false, false, false}, {u"C", 2, false, false, false}},
         {"B", "C", "A"}},
        {"equal priorities in action-name order", {{u"B", 0, false, false, false}, {u"A", 0, false, false, false}},
         {"A", "B"}},
        {"a negative exclusive still stops lower ones",
         {{u"A", -5, true, false, false}, {u"B", -7, false, false, false}}, {"A"}},
    };
    for (const Case& c : cases) {
        tov::UserCmdManager manager;
        tov::KeyCmdSender sender(manager);
        // Each case gets a fresh manager, a fresh sender and empty current bindings; every command
        // is bound to S under "Scenario." plus its name.
        KeyBindings::setCurrent(KeyBindings());
        std::vector<std::shared_ptr<RecordingCmd>> keep;
        for (const Cmd& cmd : c.commands) {
            // Commands keep running once started, so the running case can be set up with start and
            // stays running.
            auto command = std::make_shared<RecordingCmd>(cmd.name, cmd.priority, cmd.exclusive, &log_, true);
            if (cmd.disabled) command->disable();
            if (cmd.running) command->start({});
            manager.addUserCmd(command);
            keep.push_back(command);
            bind(u"Scenario." + std::u16string(cmd.name), kKeyS);
        }
        // Clears the entry that the pre-started command wrote.
        log_.clear();
        // In every case here, sendKey returns true exactly when something started.
        EXPECT_EQ(sender.sendKey(area_, kKeyS, true, 0), !c.started.empty()) << c.what;
        EXPECT_EQ(take(), c.started) << c.what;
        // The test expects getSender() to stay null for every command, started or not.
        for (const auto& command : keep) EXPECT_EQ(command->getSender(), nullptr) << c.what;
    }
}

// Only "Scenario." actions start commands. A "Basic." action does not start the command named
// Enter, and a missing command starts nothing. isKeyBound still reports S as bound because a
// stroke exists for it.
TEST_F(KeySendTest, AMissingOrForeignActionStartsNothing) {
    bind(u"Basic.Enter", kKeyS);
    bind(u"Scenario.NoSuchCommand", kKeyS);
    addCmd(u"Enter");
    EXPECT_FALSE(sender_.sendKey(area_, kKeyS, true, 0));
    EXPECT_TRUE(KeyCmdSender::isKeyBound(area_, kKeyS, true, 0));
    EXPECT_FALSE(KeyCmdSender::isKeyBound(area_, kKeyA, true, 0));
    EXPECT_TRUE(take().empty());
}

// The root claims a bound key even when its action has no command, so the key goes no further; an
// unbound key is left unhandled.
TEST_F(KeySendTest, AKeyBoundToAMissingCommandIsClaimedAndStartsNothing) {
    bind(u"Scenario.NoSuchCommand", kEsc);
    bool handled = false;
    root_.key(handled, kEsc, true, false);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(take().empty());

    handled = false;
    root_.key(handled, kKeyA, true, false);
    EXPECT_FALSE(handled);
}

TEST_F(KeySendTest, KeysStartTheirCommandsThroughTheFocusChain) {
    addCmd(u"Exit");
    addCmd(u"Release");
    bind(u"Scenario.Exit", kEsc);
    // Release is bound to the same key with onPress false, so the press starts only Exit and the
    // release starts only Release.
    bind(u"Scenario.Release", kEsc, 0, false);
    bool handled = false;
    root_.key(handled, kEsc, true, false);
    EXPECT_TRUE(handled);
    EXPECT_EQ(take(), (Log{"Exit"}));
    root_.key(handled, kEsc, false, false);
    EXPECT_EQ(take(), (Log{"Release"}));
}

// With the fake screen reporting Ctrl as held, only the first of a press and two repeats starts
// the Ctrl command. For Esc every repeat starts the command again, which is possible because a
// RecordingCmd made by addCmd finishes at once.
TEST_F(KeySendTest, CtrlRepeatsStartNothingOtherRepeatsDo) {
    addCmd(u"Ctrl");
    addCmd(u"Esc");
    bind(u"Scenario.Ctrl", VK_CONTROL);
    bind(u"Scenario.Esc", kEsc);
    screen_->input.keysDown = {VK_CONTROL};
    bool handled = false;
    root_.key(handled, VK_CONTROL, true, false);
    root_.key(handled, VK_CONTROL, true, true);
    root_.key(handled, VK_CONTROL, true, true);
    EXPECT_EQ(take(), (Log{"Ctrl"}));
    screen_->input.keysDown.clear();
    root_.key(handled, kEsc, true, false);
    root_.key(handled, kEsc, true, true);
    root_.key(handled, kEsc, true, true);
    EXPECT_EQ(take(), (Log{"Esc", "Esc", "Esc"}));
}

// The key is claimed at once, but the command starts only when messages are drained; if the area
// has lost the focus by then, nothing starts.
TEST_F(KeySendTest, AKeyWhoseAreaLostTheFocusBeforeDeliveryStartsNothing) {
    addCmd(u"Exit");
    bind(u"Scenario.Exit", kEsc);
    bool handled = false;
    root_.key(handled, kEsc, true, false);
    EXPECT_TRUE(handled);
    // A window opened by an earlier message takes the focus first.
    other_->requestFocus();
    EXPECT_TRUE(take().empty());
    // Focus returns to the area and the queue is drained before the release is sent.
    area_->requestFocus();
    drainMessages();
    root_.key(handled, kEsc, false, false);
    other_->requestFocus();
    EXPECT_TRUE(take().empty());
}

// Hears the bubble pass of the root, above the area.
class RootButtons final : public lumo::imagecompo::RoutedMouseEventListener {
public:
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs&) override { seen.push_back("right down"); }
    void mouseWheel(lumo::imagecompo::RoutedMouseEventArgs&) override { seen.push_back("wheel"); }
    // Event names in the order they arrived.
    Log seen;
};

// An unbound right press starts nothing and bubbles up to the root's listener. Once the button is
// bound, the press starts Exit and the root listener no longer hears it.
TEST_F(KeySendTest, ABoundButtonIsHandledAnUnboundOneGoesOn) {
    RootButtons above;
    root_.addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, &above);
    root_.addRoutedMouseListener(lumo::imagecompo::kMouseWheelList, &above);
    root_.rightDown(100, 50, 2, false);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(above.seen, (Log{"right down"}));

    addCmd(u"Exit");
    bind(u"Scenario.Exit", KeyCmdSender::kRightButtonCode);
    above.seen.clear();
    root_.rightDown(100, 50, 2, false);
    EXPECT_EQ(take(), (Log{"Exit"}));
    EXPECT_TRUE(above.seen.empty());
}

// Button ups are bound on release and reached by pressing all three buttons first. The wheel is
// bound on press: any positive delta, even 1, counts as forward, while 0 and negatives count as
// backward.
TEST_F(KeySendTest, ButtonsAndTheWheelAreSentAsKeys) {
    struct Case {
        const char* what;
        std::int32_t keyCode;
        bool onPress;
        void (lumo::imagecompo::ScreenInputComponent::*action)(std::int32_t, std::int32_t, std::int32_t);
        std::int32_t wheelDelta;  // for the wheel
    };
    using Root = lumo::imagecompo::ScreenInputComponent;
    const Case cases[] = {
        {"left up", KeyCmdSender::kLeftButtonCode, false, &Root::leftUp, 0},
        {"right up", KeyCmdSender::kRightButtonCode, false, &Root::rightUp, 0},
        {"middle up", KeyCmdSender::kMiddleButtonCode, false, &Root::middleUp, 0},
        {"wheel forward", KeyCmdSender::kWheelForwardCode, true, nullptr, 120},
        {"wheel by 1", KeyCmdSender::kWheelForwardCode, true, nullptr, 1},
        {"wheel delta 0", KeyCmdSender::kWheelBackwardCode, true, nullptr, 0},
        {"wheel backward", KeyCmdSender::kWheelBackwardCode, true, nullptr, -120},
    };
    addCmd(u"Bound");
    for (const Case& c : cases) {
        // Fresh current bindings for each case, so only that case's code is bound to the command.
        KeyBindings::setCurrent(KeyBindings());
        bind(u"Scenario.Bound", c.keyCode, 0, c.onPress);
        if (c.action) {
            root_.leftDown(100, 50, 1, false);
            root_.rightDown(100, 50, 2, false);
            root_.middleDown(100, 50, 16, false);
            // Drops whatever the presses started, so only the release counts.
            take();
            (root_.*(c.action))(100, 50, 0);
        } else {
            root_.wheel(100, 50, 0, c.wheelDelta);
        }
        EXPECT_EQ(take(), (Log{"Bound"})) << c.what;
    }
}

// The Shift modifier is read from the screen's held keys. The same left press starts nothing
// without Shift held and starts the command with it.
TEST_F(KeySendTest, ModifiersOfTheButtonEventCount) {
    addCmd(u"Shifted");
    bind(u"Scenario.Shifted", KeyCmdSender::kLeftButtonCode, KeyStroke::kShift);
    root_.leftDown(100, 50, 1, false);
    root_.leftUp(100, 50, 0);
    EXPECT_TRUE(take().empty());
    screen_->input.keysDown = {VK_SHIFT};
    root_.leftDown(100, 50, 1, false);
    EXPECT_EQ(take(), (Log{"Shifted"}));
}

}  // namespace
}  // namespace velmarin::test
