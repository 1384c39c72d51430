// The settings window opened by "Config": its tabs from the scenario, OK,
// Cancel, Escape, the right button, Reset Tab with its question, and the
// pause it holds.

#include <gtest/gtest.h>

#include "engine/usercmd/UserCmdManager.h"
#include "menus/config/TabHeader.h"
#include "platform/core/WinDefs.h"
#include "tests/menus/ConfigFixture.h"
#include "toolkit/widgets/Slider.h"

namespace {

using velmarin::test::ConfigFixture;
using velmarin::test::FakeSettingItem;
using velmarin::test::Log;
using velmarin::test::pump;

class ConfigWindowTest : public ConfigFixture {
protected:
    // A linear item 0..100 at 40, default 70.
    FakeSettingItem& addVolume() {
        return addItem({.id = u"Volume", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 40,
                        .defaultValue = 70});
    }
    lumo::zaf::Slider& slider() const { return *find<lumo::zaf::Slider>("slider_Volume"); }
    // Moves the slider one step right by key.
    void stepSlider() {
        slider().requestFocus();
        pump();
        press(VK_RIGHT);
    }
    void pressReset(int tab) {
        auto* page = window().getTabHeader().getPageContainer()->getChild(static_cast<std::size_t>(tab));
        auto* reset = dynamic_cast<lumo::zaf::UIComponent*>(page)->findById("reset-button");
        ASSERT_NE(reset, nullptr);
        clickOn(*reset);
    }
    void showTab(int tab) {
        clickOn(*window().getTabHeader().findById("tab" + std::to_string(tab)));
    }
};

TEST_F(ConfigWindowTest, PageIdsCountEveryEntryAndTabIdsOnlyTheTabsMade) {
    useTabs({tab(u"General", u"General"), tab(u"", u"Audio"), tab(u"Sound", u"Audio"), tab(u"Other", u"Movie")});
    auto& w = open();
    const tov::TabHeader& header = w.getTabHeader();
    ASSERT_EQ(header.getChildCount(), 2u);
    EXPECT_NE(find("tab0"), nullptr);
    EXPECT_NE(find("tab1"), nullptr);
    EXPECT_EQ(find("tab2"), nullptr);
    EXPECT_EQ(dynamic_cast<const lumo::zaf::RadioButton*>(header.getChild(1))->getText(), u"Sound");
    const lumo::imagecompo::Component& pages = *header.getPageContainer();
    ASSERT_EQ(pages.getChildCount(), 2u);
    EXPECT_EQ(dynamic_cast<const lumo::zaf::UIComponent*>(pages.getChild(0))->getId(), "tab0-panel");
    EXPECT_EQ(dynamic_cast<const lumo::zaf::UIComponent*>(pages.getChild(1))->getId(), "tab2-panel");
    EXPECT_EQ(w.getPanels().size(), 2u);
    // The first page shows, the other waits for its tab.
    EXPECT_TRUE(pages.getChild(0)->isVisible());
    EXPECT_FALSE(pages.getChild(1)->isVisible());
    showTab(1);
    EXPECT_FALSE(pages.getChild(0)->isVisible());
    EXPECT_TRUE(pages.getChild(1)->isVisible());

    // The second Reset Tab carries 1: Yes resets the sound page only.
    pressReset(1);
    ASSERT_NE(boxButton("yes-button"), nullptr);
    clickOn(*boxButton("yes-button"));
    EXPECT_EQ(log_, (Log{"reset tab2-panel", "reload tab2-panel"}));
}

TEST_F(ConfigWindowTest, TheFirstResetTabCarriesZero) {
    useTabs({tab(u"Sound", u"Audio"), tab(u"", u"Audio"), tab(u"More", u"Audio")});
    open();
    pressReset(0);
    clickOn(*boxButton("yes-button"));
    EXPECT_EQ(log_, (Log{"reset tab0-panel", "reload tab0-panel"}));
}

TEST_F(ConfigWindowTest, WithoutTabsTheWindowStillClosesByOkAndCancel) {
    const struct {
        const char* what;
        std::vector<velmarin::test::OptionNode> tabs;
    } cases[] = {{"no ConfigWindow", {}}, {"only an unknown type", {tab(u"Other", u"Movie")}},
                 {"an entry that is no map", {velmarin::test::OptionNode::integer(3)}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useTabs(c.tabs);
        command_.reset();
        for (const char* button : {"ok-button", "cancel-button"}) {
            auto& w = open();
            EXPECT_EQ(w.getTabHeader().getChildCount(), 0u);
            EXPECT_EQ(w.getTabHeader().getPageContainer()->getChildCount(), 0u);
            EXPECT_TRUE(w.getPanels().empty());
            ASSERT_NE(find("header"), nullptr);
            ASSERT_NE(find("footer"), nullptr);
            clickOn(*find(button));
            EXPECT_FALSE(isOpen());
            EXPECT_EQ(pause_->pauseCount(), 0);
        }
    }
}

TEST_F(ConfigWindowTest, OkKeepsAMovedSliderAndCancelPutsBackTheOpeningValue) {
    FakeSettingItem& volume = addVolume();
    useTabs({tab(u"General", u"General")});
    open();
    stepSlider();
    EXPECT_EQ(volume.getValue(), 41);
    EXPECT_EQ(log_, (Log{"changed Volume"}));
    clickOn(window().getOkButton());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(volume.getValue(), 41);

    log_.clear();
    open();
    stepSlider();
    stepSlider();
    EXPECT_EQ(volume.getValue(), 43);
    log_.clear();
    clickOn(window().getCancelButton());
    EXPECT_FALSE(isOpen());
    // The value of this opening, reported like a change.
    EXPECT_EQ(volume.getValue(), 41);
    EXPECT_EQ(log_, (Log{"changed Volume"}));
}

TEST_F(ConfigWindowTest, EscapeAndTheRightButtonCloseWithTheChangesKept) {
    FakeSettingItem& volume = addVolume();
    useTabs({tab(u"General", u"General")});
    open();
    stepSlider();
    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(volume.getValue(), 41);
    EXPECT_EQ(pause_->pauseCount(), 0);

    open();
    stepSlider();
    click(5, 5, true);  // outside the window: the capture brings it there
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(volume.getValue(), 42);
    EXPECT_EQ(pause_->pauseCount(), 0);
}

TEST_F(ConfigWindowTest, ResetTabAsksFirstAndResetsOnlyItsTab) {
    FakeSettingItem& volume = addVolume();
    useTabs({tab(u"General", u"General"), tab(u"Sound", u"Audio")});
    open();
    stepSlider();
    log_.clear();

    // No: nothing changes, and the window takes input again.
    pressReset(0);
    EXPECT_TRUE(window().isResetPending());
    EXPECT_FALSE(window().isInputEnabled());
    clickOn(*boxButton("no-button"));
    EXPECT_FALSE(window().isResetPending());
    EXPECT_TRUE(window().isInputEnabled());
    EXPECT_EQ(volume.getValue(), 41);
    EXPECT_TRUE(log_.empty());

    // Yes: the general tab takes its default at once, unreported; the sound
    // tab is left alone.
    pressReset(0);
    // While the question is up a second Reset Tab finds no way in.
    tov::MessageBoxBase* box = window().getConfirmBox();
    window().actionPerformed(lumo::core::ActionEvent{nullptr, 0, tov::ConfigWindowZaf::kCommandResetTab, 0, 0});
    pump();
    EXPECT_EQ(window().getConfirmBox(), box);
    clickOn(*boxButton("yes-button"));
    EXPECT_EQ(volume.getValue(), 70);
    EXPECT_EQ(slider().getValue(), 70);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(isOpen());

    // Cancel still returns to the opening value.
    clickOn(window().getCancelButton());
    EXPECT_EQ(volume.getValue(), 40);
    EXPECT_EQ(log_, (Log{"changed Volume", "revert tab1-panel"}));
}

TEST_F(ConfigWindowTest, WhileTheQuestionIsUpTheWindowTakesNoInput) {
    FakeSettingItem& volume = addVolume();
    useTabs({tab(u"General", u"General")});
    open();
    pressReset(0);
    ASSERT_TRUE(window().isResetPending());
    // The box holds the capture above the window's: the window's own
    // buttons and keys reach nothing.
    clickOn(window().getOkButton());
    clickOn(*find("tab0"));
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(window().isResetPending());
    EXPECT_EQ(volume.getValue(), 40);
    // Escape and a right press answer the box (No), not the window.
    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(window().isResetPending());
    pressReset(0);
    ASSERT_TRUE(window().isResetPending());
    click(5, 5, true);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(window().isResetPending());
    EXPECT_EQ(volume.getValue(), 40);
    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_FALSE(isOpen());
}

TEST_F(ConfigWindowTest, TheWindowSwallowsEveryKeyItsWidgetsLeave) {
    useTabs({tab(u"General", u"General")});
    open();
    for (std::uint32_t key : {static_cast<std::uint32_t>('A'), static_cast<std::uint32_t>(VK_F1),
                              static_cast<std::uint32_t>(VK_SPACE)}) {
        EXPECT_TRUE(press(key)) << key;
        EXPECT_TRUE(isOpen());
    }
}

TEST_F(ConfigWindowTest, TheGameIsPausedExactlyWhileTheWindowExists) {
    useTabs({tab(u"General", u"General")});
    tov::UserCmdManager commands;
    std::shared_ptr<tov::UserCmdConfigZaf> config = makeCommand();
    commands.addUserCmd(config);
    EXPECT_EQ(config->getName(), u"Config");
    EXPECT_EQ(config->getPriority(), 0);
    EXPECT_FALSE(config->isExclusive());

    EXPECT_TRUE(commands.executeUserCmd(u"Config", {}));
    pump();
    ASSERT_NE(config->getWindow(), nullptr);
    EXPECT_EQ(pause_->pauseCount(), 1);
    // A second start is refused while the window is up.
    tov::ConfigWindowZaf* first = config->getWindow();
    EXPECT_FALSE(commands.executeUserCmd(u"Config", {}));
    EXPECT_EQ(config->getWindow(), first);
    EXPECT_EQ(pause_->pauseCount(), 1);
    const std::size_t frames = root_.getChildCount();

    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_EQ(config->getWindow(), nullptr);
    EXPECT_FALSE(config->isRunning());
    EXPECT_EQ(pause_->pauseCount(), 0);
    EXPECT_EQ(root_.getChildCount(), frames - 1);

    // Opened and left open at exit: the command's end ends the pause.
    EXPECT_TRUE(commands.executeUserCmd(u"Config", {}));
    pump();
    EXPECT_EQ(pause_->pauseCount(), 1);
    commands.removeUserCmd(config);
    config.reset();
    pump();
    EXPECT_EQ(pause_->pauseCount(), 0);
    EXPECT_EQ(root_.getChildCount(), frames - 1);
}

}  // namespace
