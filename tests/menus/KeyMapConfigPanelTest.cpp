// The key page of the settings window under the built-in sheet: adding and
// removing bindings in the process-wide current map, where new rows land in
// either sort order, when Remove and Add may be pressed, which selections
// scroll the list, and the window's Cancel and Reset Tab.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "events/keys/KeyCmdSender.h"
#include "menus/config/KeyMapConfigPanel.h"
#include "platform/core/KeyNames.h"
#include "tests/menus/ConfigFixture.h"
#include "tests/support/SimdSwitch.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/TextLabel.h"

namespace {

using lumo::zaf::KeyBindings;
using velmarin::test::pump;
using lumo::zaf::KeyStroke;
using tov::KeyMapConfigPanel;
using Bindings = std::vector<std::pair<std::u16string, KeyStroke>>;

KeyStroke stroke(const char* text) {
    const KeyStroke parsed = KeyStroke::parse(text);
    EXPECT_GE(parsed.keyCode, 0) << text;
    return parsed;
}

class KeyMapConfigPanelTest : public velmarin::test::ConfigFixture {
protected:
    KeyMapConfigPanelTest() {
        // The defaults: one binding of the game's own and one stroke from the
        // scenario's "InitialKeyMap", added the way start-up adds it.
        KeyBindings defaults;
        defaults.addBinding(u"Scenario.Save", stroke("S"));
        KeyBindings::getDefault() = defaults;
        tov::KeyCmdSender::addKeyBindingSpec(u"F5:Scenario.QuickSave");
        // The player's bindings.
        useCurrent({{u"Action.Enter", stroke("Enter")},
                    {u"Scenario.Load", stroke("L")},
                    {u"Scenario.Save", stroke("S")},
                    {u"Scenario.Save", stroke("Ctrl+S")}});
        useTabs({tab(u"Keys", u"Key")});
    }
    ~KeyMapConfigPanelTest() override {
        command_.reset();
    }

    static void useCurrent(const Bindings& bindings) {
        KeyBindings current;
        for (const auto& [action, s] : bindings) current.addBinding(action, s);
        KeyBindings::setCurrent(current);
    }
    static Bindings current() { return KeyBindings::getCurrent().getAllBindings(); }

    KeyMapConfigPanel& panel() {
        if (!isOpen()) open();
        auto* page = dynamic_cast<KeyMapConfigPanel*>(window().getPanels().at(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The two texts of a line of the current list.
    std::pair<std::u16string, std::u16string> line(std::size_t index) {
        const lumo::zaf::AbstractButton* item = panel().getCurrentList().getGroup().getButton(index);
        if (!item || item->getChildCount() != 2) return {};
        const auto text = [&](std::size_t i) { return dynamic_cast<lumo::zaf::TextLabel&>(*item->getChild(i)).getText(); };
        return {text(0), text(1)};
    }
    std::vector<std::pair<std::u16string, std::u16string>> lines() {
        std::vector<std::pair<std::u16string, std::u16string>> out;
        for (std::size_t i = 0; i < panel().getCurrentList().getItemCount(); ++i) out.push_back(line(i));
        return out;
    }
    Bindings rows() {
        Bindings out;
        for (const auto& row : panel().getRows()) out.emplace_back(row.action, row.stroke);
        return out;
    }

    void selectCommand(const std::u16string& action) {
        const auto& commands = panel().getCommands();
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [&](const auto& c) { return c && c->getName() == action; });
        ASSERT_NE(found, commands.end());
        panel().getCommandList().setSelectedIndex(static_cast<std::int32_t>(found - commands.begin()));
        pump();
    }
    void selectKey(const char* name) {
        const auto& codes = panel().getKeyCodes();
        const auto found = std::find(codes.begin(), codes.end(), lumo::core::findKeyCodeByName(name));
        ASSERT_NE(found, codes.end());
        panel().getKeyList().setSelectedIndex(static_cast<std::int32_t>(found - codes.begin()));
        pump();
    }
    void setToggles(bool ctrl, bool shift, bool press) {
        panel().getCtrlToggle().getModel().setSelected(ctrl);
        panel().getShiftToggle().getModel().setSelected(shift);
        panel().getPressToggle().getModel().setSelected(press);
        pump();
    }
    void sortBy(std::int32_t mode) {
        clickOn(mode == KeyMapConfigPanel::kSortByAction ? static_cast<lumo::zaf::UIComponent&>(panel().getCommandTitle())
                                                         : panel().getKeyTitle());
        pump();
        ASSERT_EQ(panel().getSortMode(), mode);
    }
    void add(const std::u16string& action, const char* key, bool ctrl = false, bool shift = false,
             bool press = true) {
        selectCommand(action);
        selectKey(key);
        setToggles(ctrl, shift, press);
        ASSERT_TRUE(panel().getAddButton().getModel().isEnabled());
        clickOn(panel().getAddButton());
        pump();
    }
    std::int32_t selectedRow() { return panel().getCurrentList().getGroup().getSelectedIndex(); }

};

TEST_F(KeyMapConfigPanelTest, ListsEveryBindingTheActionsAndTheNamedKeys) {
    EXPECT_EQ(rows(), current());
    EXPECT_EQ(lines(), (std::vector<std::pair<std::u16string, std::u16string>>{
                           {u"Action.Enter", u"Enter"}, {u"Scenario.Load", u"L"}, {u"Scenario.Save", u"S"},
                           {u"Scenario.Save", u"Ctrl+S"}}));
    // One line per action of the current map, in map order.
    ASSERT_EQ(panel().getCommands().size(), 3u);
    EXPECT_EQ(panel().getCommands()[1]->getName(), u"Scenario.Load");
    EXPECT_EQ(panel().getCommandList().getItemCount(), 3u);
    // Every named code from 0 to 335, in code order, under its name.
    std::vector<std::int32_t> named;
    for (std::int32_t code = 0; code < lumo::core::kKeyCodeCount; ++code)
        if (lumo::core::getKeyName(code)) named.push_back(code);
    EXPECT_EQ(panel().getKeyCodes(), named);
    ASSERT_EQ(panel().getKeyList().getItemCount(), named.size());
    EXPECT_EQ(panel().getKeyList().getItemText(0), u"MouseLButton");
    EXPECT_EQ(panel().getKeyList().getItemText(static_cast<std::int32_t>(named.size() - 1)),
              u"Joy2Trig16");
    // Sorted by action at first; the press toggle starts selected.
    EXPECT_EQ(panel().getSortMode(), KeyMapConfigPanel::kSortByAction);
    EXPECT_TRUE(panel().getPressToggle().getModel().isSelected());
    EXPECT_FALSE(panel().getCtrlToggle().getModel().isSelected());
    EXPECT_EQ(panel().getCommandTitle().getText(), u"Command (Sort)");
    EXPECT_EQ(panel().getKeyTitle().getText(), u"Key stroke");
    sortBy(KeyMapConfigPanel::kSortByKeyStroke);
    EXPECT_EQ(panel().getCommandTitle().getText(), u"Command");
    EXPECT_EQ(panel().getKeyTitle().getText(), u"Key stroke (Sort)");
    // Enter 13, L 76, S 83 and Ctrl+S 83 with modifier 4.
    EXPECT_EQ(rows(), (Bindings{{u"Action.Enter", stroke("Enter")},
                                {u"Scenario.Load", stroke("L")},
                                {u"Scenario.Save", stroke("S")},
                                {u"Scenario.Save", stroke("Ctrl+S")}}));
}

TEST_F(KeyMapConfigPanelTest, ActionsShowTheirCommandsLabelElseTheirName) {
    lumo::zaf::registerKeyCommand(u"Test.Labelled", u"Jump ahead");
    useCurrent({{u"Test.Labelled", stroke("J")}, {u"Test.Plain", stroke("Shift+/P")}});
    EXPECT_EQ(lines(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"Jump ahead", u"J"},
                                                                               {u"Test.Plain", u"Shift+/P"}}));
    EXPECT_EQ(panel().getCommandList().getItemText(0), u"Jump ahead");
    EXPECT_EQ(panel().getCommandList().getItemText(1), u"Test.Plain");
}

TEST_F(KeyMapConfigPanelTest, CtrlShiftAndAClearedPressToggleAddAReleaseStroke) {
    add(u"Scenario.Load", "Slash", true, true, false);
    const KeyStroke added{lumo::core::findKeyCodeByName("Slash"), KeyStroke::kCtrl | KeyStroke::kShift, false};
    EXPECT_EQ(added.modifiers, 5);
    EXPECT_EQ(added.toWString(), u"Ctrl+Shift+/Slash");
    EXPECT_EQ(current(), (Bindings{{u"Action.Enter", stroke("Enter")},
                                   {u"Scenario.Load", stroke("L")},
                                   {u"Scenario.Load", added},
                                   {u"Scenario.Save", stroke("S")},
                                   {u"Scenario.Save", stroke("Ctrl+S")}}));
    // Sorted by action, the row comes before the action's first row, chosen.
    EXPECT_EQ(line(1), (std::pair<std::u16string, std::u16string>{u"Scenario.Load", u"Ctrl+Shift+/Slash"}));
    EXPECT_EQ(rows()[1], (std::pair<std::u16string, KeyStroke>{u"Scenario.Load", added}));
    EXPECT_EQ(selectedRow(), 1);
    // The addition area starts over, the action kept.
    EXPECT_EQ(panel().getKeyList().getGroup().getSelectedIndex(), -1);
    EXPECT_FALSE(panel().getCtrlToggle().getModel().isSelected());
    EXPECT_FALSE(panel().getShiftToggle().getModel().isSelected());
    EXPECT_TRUE(panel().getPressToggle().getModel().isSelected());
    EXPECT_EQ(panel().getCommandList().getGroup().getSelectedIndex(), 1);
    EXPECT_FALSE(panel().getAddButton().getModel().isEnabled());
}

TEST_F(KeyMapConfigPanelTest, AStrokeTheActionHasAlreadyChangesNothing) {
    const Bindings before = current();
    add(u"Scenario.Save", "S", true, false, true);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(panel().getCurrentList().getItemCount(), 4u);
    EXPECT_EQ(selectedRow(), -1);
    // Nothing was added, so the addition area keeps its choices.
    EXPECT_NE(panel().getKeyList().getGroup().getSelectedIndex(), -1);
    EXPECT_TRUE(panel().getCtrlToggle().getModel().isSelected());
}

TEST_F(KeyMapConfigPanelTest, SortedByKeyStrokeANewRowLandsBeforeTheRowsEqualToIt) {
    useCurrent({{u"Action.Enter", stroke("S")},
                {u"Scenario.Load", stroke("A")},
                {u"Scenario.Save", stroke("S")},
                {u"Scenario.Save", stroke("Z")}});
    sortBy(KeyMapConfigPanel::kSortByKeyStroke);
    // A stable sort: the two S rows keep their map order.
    EXPECT_EQ(rows(), (Bindings{{u"Scenario.Load", stroke("A")},
                                {u"Action.Enter", stroke("S")},
                                {u"Scenario.Save", stroke("S")},
                                {u"Scenario.Save", stroke("Z")}}));
    add(u"Scenario.Load", "S");
    EXPECT_EQ(rows(), (Bindings{{u"Scenario.Load", stroke("A")},
                                {u"Scenario.Load", stroke("S")},
                                {u"Action.Enter", stroke("S")},
                                {u"Scenario.Save", stroke("S")},
                                {u"Scenario.Save", stroke("Z")}}));
    EXPECT_EQ(line(1), (std::pair<std::u16string, std::u16string>{u"Scenario.Load", u"S"}));
    EXPECT_EQ(selectedRow(), 1);
    // The release form sorts before the press, the modifiers before that.
    add(u"Scenario.Save", "S", false, false, false);
    add(u"Action.Enter", "S", false, true, true);
    const std::vector<KeyStroke> strokes = [&] {
        std::vector<KeyStroke> out;
        for (const auto& row : panel().getRows()) out.push_back(row.stroke);
        return out;
    }();
    EXPECT_TRUE(std::is_sorted(panel().getRows().begin(), panel().getRows().end(), [](const auto& a, const auto& b) {
        return KeyMapConfigPanel::rowLess(KeyMapConfigPanel::kSortByKeyStroke, a, b);
    }));
    EXPECT_EQ(strokes[1], stroke("/S"));
    EXPECT_EQ(strokes[5], stroke("Shift+S"));
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(lines().size(), panel().getRows().size());
}

TEST_F(KeyMapConfigPanelTest, RowOrderTable) {
    struct Case {
        std::int32_t mode;
        KeyMapConfigPanel::Row a, b;
        bool less;
    };
    const Case cases[] = {
        {KeyMapConfigPanel::kSortByAction, {u"Scenario.Load", stroke("Z")}, {u"Scenario.Save", stroke("A")}, true},
        {KeyMapConfigPanel::kSortByAction, {u"Scenario", stroke("Z")}, {u"Scenario.Save", stroke("A")}, true},
        {KeyMapConfigPanel::kSortByAction, {u"Same", stroke("Z")}, {u"Same", stroke("A")}, false},
        // Code units compare unsigned: U+FF21 after ASCII.
        {KeyMapConfigPanel::kSortByAction, {u"\uFF21", stroke("A")}, {u"a", stroke("A")}, false},
        {KeyMapConfigPanel::kSortByKeyStroke, {u"Z", stroke("A")}, {u"A", stroke("B")}, true},
        {KeyMapConfigPanel::kSortByKeyStroke, {u"A", stroke("Shift+A")}, {u"A", stroke("Ctrl+A")}, true},
        {KeyMapConfigPanel::kSortByKeyStroke, {u"A", stroke("Ctrl+/A")}, {u"A", stroke("Ctrl+A")}, true},
        {KeyMapConfigPanel::kSortByKeyStroke, {u"B", stroke("A")}, {u"A", stroke("A")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.stroke.toString()) + " / " + c.b.stroke.toString());
        EXPECT_EQ(KeyMapConfigPanel::rowLess(c.mode, c.a, c.b), c.less);
    }
}

TEST_F(KeyMapConfigPanelTest, RemoveAndAddAreEnabledExactlyWhileTheirChoicesAre) {
    EXPECT_FALSE(panel().getRemoveButton().getModel().isEnabled());
    EXPECT_FALSE(panel().getAddButton().getModel().isEnabled());
    selectCommand(u"Scenario.Load");
    EXPECT_FALSE(panel().getAddButton().getModel().isEnabled());
    selectKey("F2");
    EXPECT_TRUE(panel().getAddButton().getModel().isEnabled());
    panel().getKeyList().getGroup().clearSelection();
    pump();
    EXPECT_FALSE(panel().getAddButton().getModel().isEnabled());
    EXPECT_FALSE(panel().getRemoveButton().getModel().isEnabled());

    panel().getCurrentList().setSelectedIndex(2);
    pump();
    EXPECT_TRUE(panel().getRemoveButton().getModel().isEnabled());
    panel().getCurrentList().getGroup().clearSelection();
    pump();
    EXPECT_FALSE(panel().getRemoveButton().getModel().isEnabled());
}

TEST_F(KeyMapConfigPanelTest, RemoveDeletesExactlyTheChosenStroke) {
    // The Ctrl+S line of Scenario.Save; its S stays.
    panel().getCurrentList().setSelectedIndex(3);
    pump();
    clickOn(panel().getRemoveButton());
    pump();
    EXPECT_EQ(current(), (Bindings{{u"Action.Enter", stroke("Enter")},
                                   {u"Scenario.Load", stroke("L")},
                                   {u"Scenario.Save", stroke("S")}}));
    EXPECT_EQ(rows(), current());
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(panel().getRemoveButton().getModel().isEnabled());
    // The action stays, with no strokes, once its last stroke goes.
    panel().getCurrentList().setSelectedIndex(1);
    pump();
    clickOn(panel().getRemoveButton());
    pump();
    EXPECT_EQ(current(), (Bindings{{u"Action.Enter", stroke("Enter")}, {u"Scenario.Save", stroke("S")}}));
    const std::vector<std::u16string> actions = KeyBindings::getCurrent().getActionNames();
    EXPECT_NE(std::find(actions.begin(), actions.end(), u"Scenario.Load"), actions.end());
}

TEST_F(KeyMapConfigPanelTest, CancelPutsBackTheBindingsFoundAtTheStart) {
    const Bindings before = current();
    add(u"Action.Enter", "Space");
    panel().getCurrentList().setSelectedIndex(3);
    pump();
    clickOn(panel().getRemoveButton());
    pump();
    ASSERT_NE(current(), before);
    clickOn(window().getCancelButton());
    pump();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(current(), before);
}

TEST_F(KeyMapConfigPanelTest, ResetTabGivesTheDefaultsWithTheScenariosStrokes) {
    auto* reset = panel().findById("reset-button");
    ASSERT_NE(reset, nullptr);
    clickOn(*reset);
    ASSERT_NE(boxButton("yes-button"), nullptr);
    clickOn(*boxButton("yes-button"));
    pump();
    const Bindings defaults{{u"Scenario.QuickSave", stroke("F5")}, {u"Scenario.Save", stroke("S")}};
    EXPECT_EQ(current(), defaults);
    // The page shows them at once.
    EXPECT_EQ(rows(), defaults);
    EXPECT_EQ(lines().size(), 2u);
    // OK keeps them.
    clickOn(window().getOkButton());
    pump();
    EXPECT_EQ(current(), defaults);
}

// Twenty actions, "Test.Action00" on A to "Test.Action19" on T: the last
// row lies below the visible part of the list in either order.
class KeyMapScrollTest : public KeyMapConfigPanelTest {
protected:
    KeyMapScrollTest() {
        Bindings many;
        for (int i = 0; i < 20; ++i) {
            std::u16string action = u"Test.Action";
            action += static_cast<char16_t>(u'0' + i / 10);
            action += static_cast<char16_t>(u'0' + i % 10);
            const char key[] = {static_cast<char>('A' + i), 0};
            many.emplace_back(action, stroke(key));
        }
        useCurrent(many);
    }
    std::int32_t scroll() { return panel().getCurrentList().getScrollbar().getTrack().getValue(); }
};

TEST_F(KeyMapScrollTest, OnlyTheChoiceOfTheSortedColumnScrollsTheList) {
    ASSERT_GT(panel().getCurrentList().getContent().getBounds().height, panel().getCurrentList().getBounds().height);
    ASSERT_EQ(scroll(), 0);
    // Sorted by action, a key does not scroll; the action does.
    selectKey("T");
    EXPECT_EQ(scroll(), 0);
    selectCommand(u"Test.Action19");
    const std::int32_t scrolledToLast = scroll();
    EXPECT_GT(scrolledToLast, 0);

    // Sorted by key stroke (which scrolls back to the top), an action does
    // not scroll; the key does.
    panel().getKeyList().getGroup().clearSelection();
    sortBy(KeyMapConfigPanel::kSortByKeyStroke);
    EXPECT_EQ(scroll(), 0);
    selectCommand(u"Test.Action18");
    EXPECT_EQ(scroll(), 0);
    selectKey("T");
    EXPECT_EQ(scroll(), scrolledToLast);
}

TEST_F(KeyMapConfigPanelTest, TheKeyTabLooksLikeTheGoldenPicture) {
    panel();
    selectCommand(u"Scenario.Load");
    // The portable drawing paths, so the picture is the same on every processor.
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("config_key_tab.png", *paint());
}

// Long actions and strokes, as the sample binds them: each row shows its
// action at the left and its stroke at the right end, neither cut nor run
// into the other, the stroke on a line under the action where the row is too
// narrow for both. Sorted by key stroke, the column titles take the widths of
// their new captions.
TEST_F(KeyMapConfigPanelTest, LongBindingsStayWholeAndTheTitlesFollowTheSort) {
    useCurrent({{u"Scenario.MainMenu", stroke("MouseRButton")},
                {u"Scenario.MessageHistory", stroke("MouseWheelPositive")},
                {u"Scenario.FastForwardOff", stroke("Ctrl+Shift+/Tab")},
                {u"Scenario.Save", stroke("S")}});
    sortBy(KeyMapConfigPanel::kSortByKeyStroke);
    // The portable drawing paths, so the picture is the same on every processor.
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("config_key_tab_long.png", *paint());
}

// The sample's bindings: the toolkit's basic keys and the scenario's first
// strokes, many of whose rows put the stroke under the action. Turned to
// its end, the list shows its last row at its bottom.
TEST_F(KeyMapConfigPanelTest, TheListTurnedToItsEndShowsItsLastRowAtItsBottom) {
    KeyBindings sample;
    sample.setBasicDefaults();
    for (const auto& [key, action] :
         {std::pair{"Esc", u"Scenario.MainMenu"}, {"MouseRButton", u"Scenario.MainMenu"},
          {"Ctrl+S", u"Scenario.QuickSave"}, {"Ctrl+L", u"Scenario.QuickLoad"}, {"BackSpace", u"Scenario.Rewind"},
          {"Tab", u"Scenario.FastForwardOn"}, {"/Tab", u"Scenario.FastForwardOff"}, {"F2", u"Scenario.Config"},
          {"MouseWheelPositive", u"Scenario.MessageHistory"}})
        sample.addBinding(action, stroke(key));
    KeyBindings::setCurrent(sample);
    lumo::zaf::ListBox& list = panel().getCurrentList();
    const lumo::zaf::ScrollTrack& track = list.getScrollbar().getTrack();
    for (int notch = 0; notch < 100 && track.getValue() < track.getMaximum() - track.getExtent(); ++notch)
        wheelOn(list, -1);
    ASSERT_EQ(track.getValue(), track.getMaximum() - track.getExtent());
    ASSERT_EQ(line(list.getItemCount() - 1), (std::pair<std::u16string, std::u16string>{u"Scenario.Rewind",
                                                                                         u"BackSpace"}));
    const lumo::zaf::AbstractButton& last = *list.getGroup().getButton(list.getItemCount() - 1);
    EXPECT_EQ(list.getContent().getY() + last.getY() + last.getBounds().height, list.getBounds().height);
    // The pointer off the window, so that no row is lit.
    root_.mouseMove(1, 1, 0);
    pump();
    // The portable drawing paths, so the picture is the same on every processor.
    const velmarin::test::SimdSwitch portable(false);
    velmarin::test::expectGoldenCanvas("config_key_tab_end.png", *paint());
}

}  // namespace
