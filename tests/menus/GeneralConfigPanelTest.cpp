// The general tab built from its "Items": category panels, the widget of
// each setting's kind, the end of the list at an unknown id, the at-sign
// entries, and Cancel reaching every widget.

#include <gtest/gtest.h>

#include "menus/config/AudioConfigPanel.h"
#include "menus/config/GeneralConfigPanel.h"
#include "menus/preview/MessagePreviewPanel.h"
#include "menus/settingui/SettingItemUICheckbox.h"
#include "menus/settingui/SettingItemUISlider.h"
#include "tests/menus/ConfigFixture.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Slider.h"

namespace {

using velmarin::test::ConfigFixture;
using velmarin::test::OptionNode;

class GeneralConfigPanelTest : public ConfigFixture {
protected:
    // Sets realPages_ before any window opens, and adds a slider item at 30 (default 50) and a
    // switch at 0 for every test.
    GeneralConfigPanelTest() {
        realPages_ = true;
        addItem({.id = u"Speed", .kind = tov::SettingItem::kKindLinear, .min = 0, .max = 100, .value = 30,
                 .defaultValue = 50});
        addItem({.id = u"Skip", .kind = tov::SettingItem::kKindSwitch, .min = 0, .max = 1, .value = 0});
    }
    tov::GeneralConfigPanel& general() {
        auto* panel = dynamic_cast<tov::GeneralConfigPanel*>(window().getPanels().at(0));
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // The ids of the category's children.
    std::vector<std::string> categoryContents(const std::string& id) {
        std::vector<std::string> ids;
        auto* category = find(id);
        if (!category) return {"missing " + id};
        for (std::size_t i = 0; i < category->getChildCount(); ++i) {
            auto* child = dynamic_cast<lumo::zaf::UIComponent*>(category->getChild(i));
            ids.push_back(child ? child->getId() + ":" + child->getStyleClass() : "?");
        }
        return ids;
    }
};

TEST_F(GeneralConfigPanelTest, ADashStartsTheNextCategory) {
    // The dash splits the items into the categories "tab0-panel-cat0" and "tab0-panel-cat1".
    useTabs({generalTab({u"Speed", u"-", u"Skip"})});
    open();
    EXPECT_EQ(general().getCategoryCount(), 2);
    EXPECT_EQ(categoryContents("tab0-panel-cat0"),
              (std::vector<std::string>{"panel_Speed:tov-config-setting-item-panel"}));
    EXPECT_EQ(categoryContents("tab0-panel-cat1"),
              (std::vector<std::string>{"panel_Skip:tov-config-setting-item-panel"}));
    EXPECT_EQ(find("tab0-panel-cat0")->getStyleClass(), "tov-config-category-panel");
    EXPECT_NE(dynamic_cast<tov::SettingItemUISlider*>(find("panel_Speed")), nullptr);
    EXPECT_NE(dynamic_cast<tov::SettingItemUICheckbox*>(find("panel_Skip")), nullptr);
    EXPECT_EQ(general().getPanels().size(), 2u);
}

TEST_F(GeneralConfigPanelTest, AnIdOfNoSettingEndsTheList) {
    // "Missing" names no setting, so it and everything after it are dropped, even past the dash:
    // Skip, a second category and the preview.
    useTabs({generalTab({u"Speed", u"Missing", u"Skip", u"-", u"@MessagePreview"})});
    open();
    EXPECT_EQ(general().getCategoryCount(), 1);
    EXPECT_EQ(categoryContents("tab0-panel-cat0"),
              (std::vector<std::string>{"panel_Speed:tov-config-setting-item-panel"}));
    EXPECT_EQ(find("panel_Skip"), nullptr);
    EXPECT_TRUE(general().getPreviews().empty());
}

TEST_F(GeneralConfigPanelTest, AtSignNamesAreMatchedExactly) {
    // One audio class with Id 1 gives the row "sound-class1-volume" checked below.
    rootOptions_ = {{"AudioClasses", OptionNode::tuple({OptionNode::map(
                                         {{"Id", OptionNode::integer(1)}, {"Name", OptionNode::text(u"Voice")}})})}};
    // The misspelling, the wrong case and a bare "@" are skipped, while the list goes on, unlike a
    // plain unknown id.
    useTabs({generalTab({u"@MessagePreviw", u"@audioclasses", u"@", u"Speed", u"@MessagePreview", u"@AudioClasses"})});
    open();
    // The misspelt names show nothing and the list goes on.
    const std::vector<std::string> contents = categoryContents("tab0-panel-cat0");
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0], "panel_Speed:tov-config-setting-item-panel");
    // The preview and the audio panel carry empty ids, so only their style classes show.
    EXPECT_EQ(contents[1], ":tov-config-message-preview");
    EXPECT_EQ(contents[2], ":tov-config-audio-panel");
    EXPECT_EQ(general().getPreviews().size(), 1u);
    // The slider and the sound rows answer to the tab.
    ASSERT_EQ(general().getPanels().size(), 2u);
    EXPECT_NE(dynamic_cast<tov::AudioConfigPanel*>(general().getPanels()[1]), nullptr);
    EXPECT_NE(find("sound-class1-volume"), nullptr);
}

TEST_F(GeneralConfigPanelTest, EntriesThatAreNoTextsAreIgnored) {
    // The integer and empty map among the items are skipped, and the texts keep their order.
    useTabs({OptionNode::map({{"Name", OptionNode::text(u"General")},
                              {"Type", OptionNode::text(u"General")},
                              {"Items", OptionNode::tuple({OptionNode::integer(3), OptionNode::text(u"Skip"),
                                                           OptionNode::map({}), OptionNode::text(u"Speed")})}})});
    open();
    EXPECT_EQ(categoryContents("tab0-panel-cat0"),
              (std::vector<std::string>{"panel_Skip:tov-config-setting-item-panel",
                                        "panel_Speed:tov-config-setting-item-panel"}));
}

TEST_F(GeneralConfigPanelTest, WithoutItemsTheTabHasOneEmptyCategory) {
    // With no "Items", the tab still makes one category, which stays empty.
    useTabs({tab(u"General", u"General")});
    open();
    EXPECT_EQ(general().getCategoryCount(), 1);
    EXPECT_TRUE(categoryContents("tab0-panel-cat0").empty());
    EXPECT_TRUE(general().getPanels().empty());
}

TEST_F(GeneralConfigPanelTest, CancelRevertsEveryWidgetOfTheTab) {
    useTabs({generalTab({u"Speed", u"-", u"Skip"})});
    open();
    // The click sets Skip to 1 and the right key moves Speed from 30 to 31, across two categories,
    // before Cancel restores both.
    clickOn(*find("checkbox_Skip"));
    find<lumo::zaf::Slider>("slider_Speed")->requestFocus();
    velmarin::test::pump();
    press(VK_RIGHT);
    EXPECT_EQ(settings_->findItem(u"Speed")->getValue(), 31);
    EXPECT_EQ(settings_->findItem(u"Skip")->getValue(), 1);
    clickOn(window().getCancelButton());
    EXPECT_EQ(settings_->findItem(u"Speed")->getValue(), 30);
    EXPECT_EQ(settings_->findItem(u"Skip")->getValue(), 0);
}

}  // namespace
