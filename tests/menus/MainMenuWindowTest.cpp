// The main menu opened by "MainMenu": its buttons, what pressing them runs,
// when it closes, the pause it holds, the hover delay of submenus and where
// the menu and its submenus are placed.

#include <gtest/gtest.h>

#include "menus/mainmenu/MenuPlacement.h"
#include "tests/menus/MainMenuFixture.h"

namespace {

using velmarin::test::CountingUserCmd;
using velmarin::test::MainMenuFixture;
using velmarin::test::OptionNode;
using velmarin::test::pump;

// Tests drive the menu through the fixture's root: they open it, press or click, pump the queue,
// and then check the window, the pause count and the commands.
class MainMenuWindowTest : public MainMenuFixture {
protected:
    // The menu has closed and everything it held is given back.
    void expectClosed() {
        // The window must be gone, the pause count must be back to zero, and the menu command must
        // no longer be running.
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(pause_->pauseCount(), 0);
        EXPECT_FALSE(command().isRunning());
    }
    // A map with On and Off but no Type is read as a toggle.
    static OptionNode toggle(const std::u16string& on, const std::u16string& off) {
        return entry({{"On", text(on)}, {"Off", text(off)}});
    }
    static OptionNode single(const std::u16string& on) { return entry({{"Type", text(u"Single")}, {"On", text(on)}}); }
    // The button is only pressed, not released, so releaseAt can finish the gesture somewhere
    // else.
    void press(lumo::imagecompo::Component& c) {
        const lumo::imagecompo::Point at = centreOf(c);
        root_.mouseMove(at.x, at.y, 0);
        root_.leftDown(at.x, at.y, MK_LBUTTON, false);
        pump();
    }
    // The move carries MK_LBUTTON so the drag is seen with the button still held when it reaches
    // the release point.
    void releaseAt(std::int32_t x, std::int32_t y) {
        root_.mouseMove(x, y, MK_LBUTTON);
        root_.leftUp(x, y, 0);
        pump();
    }
    using MainMenuFixture::press;
};

TEST_F(MainMenuWindowTest, AMenuWithoutItemsStillPausesUntilItCloses) {
    useNoMenu();
    auto& w = open();
    EXPECT_TRUE(w.getButtons().empty());
    EXPECT_EQ(pause_->pauseCount(), 1);
    EXPECT_TRUE(command().isRunning());
    // The manager will not start it a second time while it is open.
    EXPECT_FALSE(command().start({}));
    // Escape closes even an empty menu and releases its pause.
    press(VK_ESCAPE);
    expectClosed();
}

TEST_F(MainMenuWindowTest, CancelHasItsIdAndClosesTheMenu) {
    useItems({text(u"MainMenuCancel")});
    open();
    auto* cancel = button("buttonMainMenuCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_NE(dynamic_cast<lumo::zaf::PushButton*>(cancel), nullptr);
    EXPECT_EQ(cancel->getStyleClass(), "tov-mainmenu-item-button");
    // With no catalogue selected, the caption is the untranslated cancel string.
    EXPECT_EQ(cancel->getText(), u"MainMenuCancel");
    clickOn(*cancel);
    expectClosed();
}

// The toggle shows as selected exactly when On cannot start. Clicking it runs On when it is clear
// and Off when it is set, and either way the menu closes.
TEST_F(MainMenuWindowTest, AToggleRunsOnWhenSelectedAndOffWhenClearedThenCloses) {
    CountingUserCmd& on = addCommand(u"FastForwardOn");
    CountingUserCmd& off = addCommand(u"FastForwardOff");
    useItems({toggle(u"FastForwardOn", u"FastForwardOff")});

    open();
    auto* item = button("buttonFastForwardOn");
    ASSERT_NE(dynamic_cast<lumo::zaf::ToggleButton*>(item), nullptr);
    EXPECT_TRUE(item->getModel().isEnabled());
    EXPECT_FALSE(item->getModel().isSelected());
    clickOn(*item);
    EXPECT_EQ(on.runs, 1);
    EXPECT_EQ(off.runs, 0);
    expectClosed();

    // "On" cannot start now: the button shows selected, and clearing it runs "Off".
    on.disable();
    // The earlier click ran On once. Opening again must add no run, which is why the sum is still
    // 1.
    open();
    item = button("buttonFastForwardOn");
    EXPECT_TRUE(item->getModel().isEnabled());
    EXPECT_TRUE(item->getModel().isSelected());
    EXPECT_EQ(on.runs + off.runs, 1) << "opening runs nothing";
    clickOn(*item);
    EXPECT_EQ(on.runs, 1);
    EXPECT_EQ(off.runs, 1);
    expectClosed();
}

// A toggle is enabled while either of its commands can start, so it is disabled only when both are
// disabled.
TEST_F(MainMenuWindowTest, AToggleWithNeitherCommandAvailableIsDisabled) {
    CountingUserCmd& on = addCommand(u"A");
    CountingUserCmd& off = addCommand(u"B");
    on.disable();
    off.disable();
    useItems({toggle(u"A", u"B"), text(u"MainMenuCancel")});
    open();
    EXPECT_FALSE(button("buttonA")->getModel().isEnabled());
}

TEST_F(MainMenuWindowTest, ADisabledSingleCommandShowsADisabledButton) {
    CountingUserCmd& save = addCommand(u"Save");
    save.disable();
    useItems({text(u"Save"), text(u"MainMenuCancel")});
    open();
    auto* item = button("buttonSave");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->getModel().isEnabled());
    clickOn(*item);
    // The click reaches a disabled button, which neither runs the command nor closes the menu.
    EXPECT_TRUE(isOpen()) << "a disabled button does not act";
    EXPECT_EQ(save.runs, 0);
}

TEST_F(MainMenuWindowTest, ACommandDisabledWhileOpenClosesTheMenuWithoutRunning) {
    CountingUserCmd& save = addCommand(u"Save");
    useItems({single(u"Save")});
    open();
    auto* item = button("buttonSave");
    EXPECT_TRUE(item->getModel().isEnabled());
    // The button was enabled when the menu opened. Whether the command can run is checked again at
    // the click, so the menu closes without running it.
    save.disable();
    clickOn(*item);
    EXPECT_EQ(save.runs, 0);
    expectClosed();
}

// A single command that keeps running hides the menu but keeps it open and paused. The menu closes
// only after the command finishes and the queue is pumped.
TEST_F(MainMenuWindowTest, ASingleCommandRunsWithTheMenuHiddenAndTheMenuClosesWhenItEnds) {
    CountingUserCmd& save = addCommand(u"Save");
    save.keepRunning = true;
    useItems({text(u"Save")});
    auto& w = open();
    clickOn(*button("buttonSave"));
    EXPECT_EQ(save.runs, 1);
    ASSERT_TRUE(isOpen());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.getState(), tov::MainMenuWindowZaf::kCommandRunning);
    EXPECT_EQ(pause_->pauseCount(), 1);
    EXPECT_TRUE(command().isRunning());
    // The window itself is passed as the sender, which is how the command's end reaches the menu.
    EXPECT_EQ(save.getSender(), static_cast<tov::UserCmdSender*>(&w));
    // A press anywhere does not close it meanwhile.
    click(5, 5);
    ASSERT_TRUE(isOpen());

    // finish(0) reports the end, and the pump delivers it to the menu.
    save.finish(0);
    pump();
    expectClosed();
}

// A toggle's command runs while the menu stays visible. In that state only Cancel closes the menu,
// and Escape and outside presses are ignored.
TEST_F(MainMenuWindowTest, EscapeDoesNothingWhileAStartedCommandRunsAndCancelStillCloses) {
    CountingUserCmd& on = addCommand(u"On");
    addCommand(u"Off");
    on.keepRunning = true;
    useItems({toggle(u"On", u"Off"), text(u"MainMenuCancel")});
    auto& w = open();
    // The toggle flips on the press; released off the button it does not act.
    press(*button("buttonOn"));
    // The run counted here comes from the press alone, since the release lands at (5, 5), off the
    // button.
    releaseAt(5, 5);
    EXPECT_EQ(on.runs, 1);
    ASSERT_EQ(w.getState(), tov::MainMenuWindowZaf::kCommandRunning);
    EXPECT_TRUE(w.isVisible());

    press(VK_ESCAPE);
    ASSERT_TRUE(isOpen());
    click(5, 5);
    ASSERT_TRUE(isOpen()) << "a press outside does nothing either";
    clickOn(*button("buttonMainMenuCancel"));
    expectClosed();

    // The command outlives the menu that started it; its end reaches no one.
    EXPECT_TRUE(on.isRunning());
    // The command keeps running after the menu closes and can still end normally.
    on.finish(0);
    pump();
    EXPECT_FALSE(on.isRunning());
}

// A toggle command that ends straight away puts the window back to kIdle, so Escape closes it
// again.
TEST_F(MainMenuWindowTest, AToggleCommandThatEndsAtOnceLeavesTheMenuIdle) {
    CountingUserCmd& on = addCommand(u"On");
    addCommand(u"Off");
    useItems({toggle(u"On", u"Off")});
    auto& w = open();
    press(*button("buttonOn"));
    releaseAt(5, 5);
    EXPECT_EQ(on.runs, 1);
    EXPECT_EQ(w.getState(), tov::MainMenuWindowZaf::kIdle);
    press(VK_ESCAPE);
    expectClosed();
}

TEST_F(MainMenuWindowTest, PressesOutsideTheButtonsCloseTheIdleMenu) {
    addCommand(u"Save");
    for (const bool right : {false, true}) {
        useItems({text(u"Save")});
        // The reset makes the next pass build a new command, because the previous one closed its
        // menu.
        command_.reset();
        open(300, 200);
        click(5, 5, right);
        expectClosed();
    }
}

// From the pointer at (300, 200), the window lands at (250, 170), which means offsets of -50 and
// -30.
TEST_F(MainMenuWindowTest, TheMenuOpensAtThePointerMovedByItsOffsets) {
    addCommand(u"Save");
    useItems({text(u"Save")});
    auto& w = open(300, 200);
    EXPECT_EQ(w.getX(), 250);
    EXPECT_EQ(w.getY(), 170);
    // The paddings of the sheet around the one button.
    auto* item = button("buttonSave");
    EXPECT_EQ(item->getX(), 40);
    EXPECT_EQ(item->getY(), 37);
    // The width is the left padding of 40, plus the button, plus a right padding of 22. The height
    // is 37 on top, plus the button, plus 38 below.
    EXPECT_EQ(w.getBounds().width, 40 + item->getBounds().width + 22);
    EXPECT_EQ(w.getBounds().height, 37 + item->getBounds().height + 38);
    command_.reset();

    // Near the corner it is kept inside the screen.
    auto& corner = open(635, 475);
    // From (635, 475), the shifted window would overflow, so it is pulled back until its right and
    // bottom edges meet the 640 x 480 screen.
    EXPECT_EQ(corner.getX() + corner.getBounds().width, kWidth);
    EXPECT_EQ(corner.getY() + corner.getBounds().height, kHeight);
}

// The menu has submenu a, holding Save, submenu b with Load, and submenu c with Save, followed by
// a top-level Load.
class MainMenuHoverTest : public MainMenuWindowTest {
protected:
    MainMenuHoverTest() {
        addCommand(u"Save");
        addCommand(u"Load");
        useItems({subMenu(u"a", u"A",
                          {text(u"Save"), subMenu(u"b", u"B", {text(u"Load")}), subMenu(u"c", u"C", {text(u"Save")})}),
                  text(u"Load")});
    }
    // The button of that id right under the window (not in a submenu).
    lumo::zaf::UIComponent* topLevel(const std::string& id) {
        // "buttonLoad" appears both inside submenu b and at the top level. Only the window's
        // direct children are searched, so the top-level one is found.
        for (auto* child : window().getChildren()) {
            auto* ui = dynamic_cast<lumo::zaf::UIComponent*>(child);
            if (ui && ui->getId() == id) return ui;
        }
        return nullptr;
    }
    // Each open panel is named by the id of its first child, so a's panel reads "buttonSave" and
    // b's panel reads "buttonLoad".
    std::vector<std::string> openIds() {
        std::vector<std::string> ids;
        for (auto* panel : window().getOpenSubMenus()) {
            // A panel is named by the submenu button whose items it holds.
            auto* first = dynamic_cast<lumo::zaf::UIComponent*>(panel->getChild(0));
            ids.push_back(first ? first->getId() : "?");
            EXPECT_TRUE(panel->isVisible());
        }
        return ids;
    }
};

TEST_F(MainMenuHoverTest, RestingOnSubmenuButtonsOpensAndClosesTheLevels) {
    // In the top left corner, so that every level fits to the right.
    open(0, 0);
    EXPECT_EQ(window().getStyleClass(), "tov-mainmenu");
    auto* a = button("buttona");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getStyleClass(), "tov-mainmenu-item-button-submenu");
    // Resting one millisecond short of the delay opens nothing, and the extra millisecond then
    // opens a's panel.
    restOn(*a, tov::MainMenuWindowZaf::kHoverDelayMs - 1);
    EXPECT_TRUE(window().getOpenSubMenus().empty()) << "not before 250 ms";
    advanceTo(nowMs() + 1);
    ASSERT_EQ(openIds(), (std::vector<std::string>{"buttonSave"}));
    lumo::zaf::Panel* first = window().getOpenSubMenus()[0];
    EXPECT_EQ(first->getStyleClass(), "tov-mainmenu-submenu");

    // The second level opens beside its button; another second-level button
    // closes only that level.
    restOn(*button("buttonb"), 250);
    // Panels are listed from the outermost level inward.
    ASSERT_EQ(openIds(), (std::vector<std::string>{"buttonSave", "buttonLoad"}));
    lumo::zaf::Panel* second = window().getOpenSubMenus()[1];
    // Hovering c replaces b's panel at the second level, hides b's panel, and keeps a's panel as
    // it was.
    restOn(*button("buttonc"), 250);
    ASSERT_EQ(window().getOpenSubMenus().size(), 2u);
    EXPECT_EQ(window().getOpenSubMenus()[0], first);
    EXPECT_NE(window().getOpenSubMenus()[1], second);
    EXPECT_FALSE(second->isVisible());

    // An ordinary button inside the first level keeps that level only.
    restOn(*dynamic_cast<lumo::imagecompo::Component*>(first->getChild(0)), 250);
    // Resting on a plain item inside the first level closes every level below it.
    EXPECT_EQ(window().getOpenSubMenus(), (std::vector<lumo::zaf::Panel*>{first}));

    // An ordinary top-level button closes every submenu.
    restOn(*button("buttona"), 250);
    restOn(*button("buttonb"), 250);
    ASSERT_EQ(window().getOpenSubMenus().size(), 2u);
    // A top-level plain button closes all the submenus but leaves the menu itself open.
    auto* topLoad = topLevel("buttonLoad");
    ASSERT_NE(topLoad, nullptr);
    restOn(*topLoad, 250);
    EXPECT_TRUE(window().getOpenSubMenus().empty());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(isOpen());
}

TEST_F(MainMenuHoverTest, ClickingASubmenuButtonOpensItAtOnceBesideTheButton) {
    open(100, 100);
    auto* a = button("buttona");
    clickOn(*a);
    ASSERT_EQ(window().getOpenSubMenus().size(), 1u);
    const lumo::zaf::Panel& panel = *window().getOpenSubMenus()[0];
    // Against the button's right edge and 40 px higher, in the window.
    EXPECT_EQ(panel.getX(), a->getX() + a->getBounds().width);
    // The panel's position is given in the window's coordinates.
    EXPECT_EQ(panel.getY(), a->getY() - 40);
    EXPECT_GT(panel.getBounds().width, 0);
    // Its buttons take clicks although they lie outside the window.
    ASSERT_GT(panel.getX() + 29, window().getBounds().width);
    // The guard above shows that the click point falls to the right of the window's bounds, yet
    // the click still reaches c.
    clickOn(*button("buttonc"));
    EXPECT_EQ(window().getOpenSubMenus().size(), 2u);
    EXPECT_TRUE(isOpen());
}

// ---- The placement rules ----

struct SubMenuCase {
    // The button and panel rectangles are given relative to the window.
    const char* what;
    lumo::Rect button;
    // The panel's x and y are offsets from the button, and its width and height are its size.
    lumo::Rect panel;  // offsets and size
    lumo::imagecompo::Point expected;
};

// The area spans x from -100 to 300 and y from -50 to 250. For the first case, the button's right
// edge is 10 + 80 = 90, plus 5 gives 95, and y is 20 - 40 = -20. For the second case, 285 + 60
// passes 300, so the panel goes left to 200 - 60 = 140. For the bottom-aligned case, 200 + 100
// passes 250, so the panel ends at the button's bottom: 220 - 100 = 120.
TEST(MainMenuPlacementTest, SubmenusGoBesideTheirButtonAndStayInsideTheArea) {
    // The area the menus may use: 400 x 300 from (-100, -50) of the window.
    const lumo::Rect area{-100, -50, 400, 300};
    const std::vector<SubMenuCase> cases = {
        {"right of the button, moved by the offsets", {10, 20, 80, 20}, {5, -40, 60, 100}, {95, -20}},
        {"left when only the left has room", {200, 20, 80, 20}, {5, 0, 60, 100}, {140, 20}},
        {"pushed inside when neither side has room", {-60, 20, 280, 20}, {0, 0, 100, 100}, {200, 20}},
        {"bottom-aligned when only that fits", {10, 200, 80, 20}, {0, 0, 60, 100}, {90, 120}},
        {"pushed up when bottom alignment does not fit either", {10, 50, 80, 20}, {0, 150, 60, 260}, {90, -10}},
        {"the left and top edges hold", {-100, -60, 10, 10}, {-30, -30, 20, 20}, {-100, -50}},
        {"the right edge wins over the left", {-100, 20, 10, 10}, {0, 0, 500, 20}, {-200, 20}},
        {"the bottom edge wins over the top", {10, -50, 10, 10}, {0, 0, 20, 400}, {20, -150}},
    };
    // When the panel is larger than the area, the right and bottom edges decide. For example, 300
    // - 500 = -200.
    for (const SubMenuCase& c : cases) {
        const lumo::imagecompo::Point at = tov::mainmenu::subMenuPosition(c.button, area, c.panel);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

TEST(MainMenuPlacementTest, ThePopupKeepsInsideItsParent) {
    const lumo::Rect parent{0, 0, 640, 480};
    const lumo::Rect window{-50, -30, 200, 100};
    struct Case {
        std::int32_t x, y;
        lumo::imagecompo::Point expected;
    };
    // Each pointer is shifted by (-50, -30) and clamped to the 640 x 200 and 480 x 100 limits.
    // (10, 10) becomes (0, 0), and (630, 470) becomes (440, 380), the largest position that still
    // fits.
    for (const Case& c : std::vector<Case>{
             {300, 200, {250, 170}}, {10, 10, {0, 0}}, {630, 470, {440, 380}}, {-5000, 9000, {0, 380}}}) {
        const auto at = tov::mainmenu::popupPosition(c.x, c.y, window, parent, false);
        EXPECT_EQ(at, c.expected) << c.x << "," << c.y;
    }
    // With the last argument true, the result is just the window's offsets, (-50, -30), with no
    // clamping.
    EXPECT_EQ(tov::mainmenu::popupPosition(300, 200, window, parent, true), (lumo::imagecompo::Point{-50, -30}));
}

}  // namespace
