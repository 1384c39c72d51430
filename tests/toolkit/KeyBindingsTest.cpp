/*
 * Tests the key-bindings map, which holds named actions, each with a list of key strokes, and
 * answers which actions a key event matches. The basic defaults give a fixed set of names and
 * strokes. Matching follows the stroke's rules: press or release, the exact modifier bits, the
 * key's own modifier bit ignored, and character events never matching. Strokes and actions can be
 * added and removed on their own. The last two tests cover the process-wide default and current
 * maps, and how saveKeyMaps and restoreKeyMaps put them back, including a current map not yet
 * made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/KeyMapsGuard.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/keys/KeyCommand.h"

namespace lumo::zaf {
namespace {

using imagecompo::KeyEvent;

// Builds an event of any kind with the given code and modifier bits, with every other field left
// at its default; down and up below fix the kind.
KeyEvent event(std::int32_t kind, std::int32_t key, std::int32_t modifiers = 0) {
    KeyEvent e;
    e.kind = kind;
    e.keyCode = key;
    e.modifiers = modifiers;
    return e;
}
KeyEvent down(std::int32_t key, std::int32_t modifiers = 0) { return event(KeyEvent::kPressed, key, modifiers); }
KeyEvent up(std::int32_t key, std::int32_t modifiers = 0) { return event(KeyEvent::kReleased, key, modifiers); }

KeyBindings basic() {
    KeyBindings b;
    b.setBasicDefaults();
    return b;
}

TEST(KeyBindingsTest, BasicDefaults) {
    const KeyBindings b = basic();
    const std::vector<std::u16string> names{u"Basic.DirDown", u"Basic.DirLeft",   u"Basic.DirRight", u"Basic.DirUp",
                                            u"Basic.End",     u"Basic.Enter",     u"Basic.Escape",   u"Basic.FocusNext",
                                            u"Basic.FocusPrev", u"Basic.Home"};
    // The names come back sorted by code unit, so "Basic.FocusPrev" sorts before "Basic.Home".
    EXPECT_EQ(b.getActionNames(), names);
    const auto all = b.getAllBindings();
    // 22 (action, stroke) pairs over the 10 actions, grouped by action in name order;
    // Basic.DirDown's three strokes come first and Basic.Home's single stroke comes last.
    ASSERT_EQ(all.size(), 22u);
    EXPECT_EQ(all[0].first, u"Basic.DirDown");
    EXPECT_EQ(all[0].second.toString(), "ArrowDown");
    EXPECT_EQ(all[1].second.toString(), "Joy1Down");
    EXPECT_EQ(all[2].second.toString(), "Joy2Down");
    EXPECT_EQ(all[21].first, u"Basic.Home");
    EXPECT_EQ(all[21].second.toString(), "Home");
    // Every basic action is a key command with an empty description.
    for (const std::u16string& name : names) {
        const auto command = KeyCommand::find(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getDescription(), u"");
    }

    // Each case lists exactly the actions findActions must return. Every basic action's matches
    // result is then checked against the same list. Modifier bits are Shift 1, Alt 2, Ctrl 4, so 3
    // is Shift+Alt.
    const struct {
        KeyEvent event;
        std::vector<std::u16string> actions;
    } cases[] = {
        {down(13), {u"Basic.Enter"}},
        {down(288), {u"Basic.Enter"}},
        {down(321), {u"Basic.Escape"}},
        {up(13), {}},                      // a key-up is not the press stroke
        {down(13, 4), {}},                 // Ctrl+Enter
        {down(9), {u"Basic.FocusNext"}},
        {down(9, 1), {u"Basic.FocusPrev"}},  // Shift is only ignored for the Shift key
        {down(9, 3), {}},
        {event(KeyEvent::kCharacter, 13), {}},
        {event(KeyEvent::kCharacter, 9), {}},
        {down(305), {u"Basic.DirUp"}},
        {down(36), {u"Basic.Home"}},
    };
    for (const auto& c : cases) {
        // The kind and code are printed on a failure, because the case table has no names.
        EXPECT_EQ(b.findActions(c.event), c.actions) << c.event.kind << " " << c.event.keyCode;
        for (const std::u16string& name : names) {
            const bool listed = std::find(c.actions.begin(), c.actions.end(), name) != c.actions.end();
            EXPECT_EQ(b.matches(name, c.event), listed);
        }
    }
}

TEST(KeyBindingsTest, MatchingStrokes) {
    KeyBindings b;
    // A leading "/" binds the release: only a key-up of 13 matches it.
    b.addBinding(u"Release", KeyStroke::parse("/Enter"));
    b.addBinding(u"Ctrl", KeyStroke::parse("Ctrl"));
    // The release of Shift with Alt held. Shift's own bit (1) may be set or not, but Alt (2) is
    // required, so up(16, 3) matches and up(16, 0) does not.
    b.addBinding(u"ShiftAlt", KeyStroke::parse("Alt+/Shift"));
    b.addBinding(u"CtrlA", KeyStroke::parse("Ctrl+A"));
    const struct {
        const char16_t* action;
        KeyEvent event;
        bool matches;
    } cases[] = {
        {u"Release", up(13), true},       {u"Release", down(13), false},
        {u"Ctrl", down(17), true},        {u"Ctrl", down(17, 4), true},  // the key's own bit either way
        {u"Ctrl", down(17, 5), false},    {u"Ctrl", up(17, 4), false},
        {u"ShiftAlt", up(16, 2), true},   {u"ShiftAlt", up(16, 3), true},
        {u"ShiftAlt", up(16, 0), false},  {u"CtrlA", down(65, 4), true},
        {u"CtrlA", down(65, 5), false},   {u"CtrlA", down(65, 0), false},
        {u"Missing", down(65, 4), false}, {u"CtrlA", event(KeyEvent::kCharacter, 65, 4), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.matches(c.action, c.event), c.matches)
            << std::string(c.action, c.action + std::char_traits<char16_t>::length(c.action)) << " "
            << c.event.keyCode << " " << c.event.modifiers;
    // A failed parse binds code -1, which no key has.
    b.addBinding(u"Nothing", KeyStroke::parse("A+B"));
    // Codes 0 to 335 all miss, since the failed stroke's code is -1.
    for (std::int32_t key = 0; key < 336; ++key) EXPECT_FALSE(b.matches(u"Nothing", down(key))) << key;
    // A character event, even with code 13, is bound to nothing.
    EXPECT_TRUE(b.findActions(event(KeyEvent::kCharacter, 13)).empty());
}

TEST(KeyBindingsTest, AddingAndRemovingStrokes) {
    KeyBindings b;
    const KeyStroke a = KeyStroke::parse("A"), ctrlA = KeyStroke::parse("Ctrl+A"), upA = KeyStroke::parse("/A");
    // addBinding returns false for a stroke the action already has, and true for a new one.
    EXPECT_TRUE(b.addBinding(u"Act", a));
    EXPECT_FALSE(b.addBinding(u"Act", a));
    EXPECT_TRUE(b.addBinding(u"Act", ctrlA));
    EXPECT_TRUE(b.addBinding(u"Act", upA));
    ASSERT_EQ(b.getAllBindings().size(), 3u);
    // Strokes keep the order in which they were added, so the release stroke is third.
    EXPECT_EQ(b.getAllBindings()[2].second, upA);

    // addAction on a name that exists leaves its strokes alone; on a new name it makes an action
    // with no strokes.
    b.addAction(u"Act");  // keeps the strokes
    b.addAction(u"Empty");
    EXPECT_EQ(b.getAllBindings().size(), 3u);

    EXPECT_FALSE(b.removeBinding(u"Missing", a));
    // Removing fails both for an unknown action and for a stroke that the action lacks.
    EXPECT_FALSE(b.removeBinding(u"Empty", a));
    EXPECT_TRUE(b.removeBinding(u"Act", ctrlA));
    EXPECT_FALSE(b.removeBinding(u"Act", ctrlA));
    EXPECT_TRUE(b.removeBinding(u"Act", a));
    EXPECT_TRUE(b.removeBinding(u"Act", upA));
    EXPECT_TRUE(b.getAllBindings().empty());
    // Actions stay listed after their last stroke is removed.
    EXPECT_EQ(b.getActionNames(), (std::vector<std::u16string>{u"Act", u"Empty"}));
    EXPECT_FALSE(b.matches(u"Act", down(65)));
}

TEST(KeyBindingsTest, ActionsAreOrderedByCodeUnits) {
    KeyBindings b;
    for (const char16_t* name : {u"b", u"\uFF21", u"B", u"a", u"\u00E9", u"Ab"}) b.addBinding(name, KeyStroke::parse("A"));
    // Ordering is by UTF-16 code unit: 'A' (0x41) < 'B' < 'a' < 'b' < U+00E9 < U+FF21. Capitals
    // therefore come first, and "Ab" precedes "B".
    EXPECT_EQ(b.getActionNames(), (std::vector<std::u16string>{u"Ab", u"B", u"a", u"b", u"\u00E9", u"\uFF21"}));
    // One stroke shared by six actions: a press of A reports all six.
    EXPECT_EQ(b.findActions(down(65)).size(), 6u);
}

TEST(KeyBindingsTest, TheCurrentMapStartsAsTheDefaultsAndIsReplacedWhole) {
    // One process holds both maps: the defaults are filled first, as at
    // start-up, so the current map, made on its first use, begins as their
    // copy. Both start here as in a new process.
    const velmarin::test::KeyMapsGuard keyMaps;
    // An empty KeyMaps leaves the current map unmade, so getCurrent below builds it as a copy of
    // the defaults filled on the next line.
    restoreKeyMaps({});
    KeyBindings::getDefault().setBasicDefaults();
    KeyBindings& current = KeyBindings::getCurrent();
    EXPECT_TRUE(current.matches(u"Basic.Enter", down(13)));

    KeyBindings edited;
    edited.addBinding(u"Basic.Enter", KeyStroke::parse("Space"));
    KeyBindings::setCurrent(edited);
    // setCurrent copies into the existing object, so references taken earlier stay valid and see
    // the new strokes.
    EXPECT_EQ(&KeyBindings::getCurrent(), &current);
    EXPECT_FALSE(current.matches(u"Basic.Enter", down(13)));
    EXPECT_TRUE(current.matches(u"Basic.Enter", down(32)));
    // The defaults are not touched by replacing the current map.
    EXPECT_TRUE(KeyBindings::getDefault().matches(u"Basic.Enter", down(13)));
    KeyBindings::setCurrent(current);  // itself: nothing
    EXPECT_TRUE(current.matches(u"Basic.Enter", down(32)));

    // Copying the defaults back restores Enter (13) in place of Space.
    KeyBindings::setCurrent(KeyBindings::getDefault());
    EXPECT_TRUE(current.matches(u"Basic.Enter", down(13)));
}

TEST(KeyBindingsTest, TheMapsArePutBackAsTheyWereTheCurrentOneUnmadeIncluded) {
    const velmarin::test::KeyMapsGuard keyMaps;
    restoreKeyMaps({});
    // Saved while no current map exists, the snapshot has no current.
    const KeyMaps unmade = saveKeyMaps();
    EXPECT_FALSE(unmade.current.has_value());

    KeyBindings::getDefault().setBasicDefaults();
    KeyBindings& current = KeyBindings::getCurrent();
    KeyBindings::getDefault().addBinding(u"Basic.Enter", KeyStroke::parse("Space"));
    const KeyMaps made = saveKeyMaps();
    ASSERT_TRUE(made.current.has_value());
    // The current map was copied from the defaults before Space was added to them, so the saved
    // current lacks Space.
    EXPECT_FALSE(made.current->matches(u"Basic.Enter", down(32)));

    restoreKeyMaps(unmade);
    // Restoring the unmade snapshot leaves the current map absent again.
    EXPECT_EQ(saveKeyMaps(), unmade);
    // Made again on its next use, from the defaults of that time, where it was.
    KeyBindings::getDefault().setBasicDefaults();
    // Rebuilt on use at the same address, from the basic defaults set just above.
    EXPECT_EQ(&KeyBindings::getCurrent(), &current);
    EXPECT_TRUE(current.matches(u"Basic.Enter", down(13)));

    restoreKeyMaps(made);
    EXPECT_EQ(saveKeyMaps(), made);
    EXPECT_TRUE(KeyBindings::getDefault().matches(u"Basic.Enter", down(32)));
    // Restoring puts Space back in the defaults but not in the current map, just as each was
    // saved.
    EXPECT_FALSE(current.matches(u"Basic.Enter", down(32)));
}

}  // namespace
}  // namespace lumo::zaf
