// The setting widgets in the settings window's general tab, driven through
// the toolkit: what each kind shows, what the player's changes write and
// report, and what Cancel and Reset Tab do to each.

#include <gtest/gtest.h>

#include "platform/core/WinDefs.h"
#include "tests/menus/ConfigFixture.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/Slider.h"

namespace {

using velmarin::test::ConfigFixture;
using velmarin::test::FakeSettingItem;
using velmarin::test::Log;
using velmarin::test::pump;
using Kind = tov::SettingItem::Kind;

class SettingItemUITest : public ConfigFixture {
protected:
    void openGeneral() {
        useTabs({tab(u"General", u"General")});
        open();
    }
    lumo::zaf::Slider& slider(const std::string& key) const { return *find<lumo::zaf::Slider>("slider_" + key); }
    // Presses the key with the slider focused.
    void pressOnSlider(const std::string& key, std::uint32_t code) {
        slider(key).requestFocus();
        pump();
        press(code);
    }
    // Opens the drop-down list and clicks its entry.
    void pick(lumo::zaf::DropDownList& list, std::size_t index) {
        clickOn(list.getButton());
        ASSERT_NE(list.getPopup(), nullptr);
        clickOn(*list.getPopup()->getGroup().getButton(index));
    }
};

TEST_F(SettingItemUITest, AChoiceGetsOneRadioButtonPerValue) {
    FakeSettingItem& item = addItem({.id = u"Speed", .kind = Kind::kKindChoice, .min = 1, .max = 3, .value = 3,
                                     .choices = {u"Slow", u"Normal", u"Fast"}});
    openGeneral();
    ASSERT_NE(find("name_Speed"), nullptr);
    EXPECT_EQ(find<lumo::zaf::TextLabel>("name_Speed")->getText(), u"Speed");
    EXPECT_EQ(find("choice0"), nullptr);
    const char16_t* captions[] = {u"Slow", u"Normal", u"Fast"};
    for (int c = 1; c <= 3; ++c) {
        auto* button = find<lumo::zaf::RadioButton>("choice" + std::to_string(c));
        ASSERT_NE(button, nullptr) << c;
        EXPECT_EQ(button->getText(), captions[c - 1]);
        EXPECT_EQ(button->getModel().isSelected(), c == 3);
    }
    EXPECT_EQ(find("choice4"), nullptr);

    clickOn(*find("choice2"));
    EXPECT_EQ(item.getValue(), 2);
    EXPECT_EQ(log_, (Log{"changed Speed"}));
    EXPECT_FALSE(find<lumo::zaf::RadioButton>("choice3")->getModel().isSelected());
}

TEST_F(SettingItemUITest, TheSliderStepsByTheRangesUnit) {
    const struct {
        std::int32_t max;
        std::int32_t unit;
    } cases[] = {{10000, 100}, {100, 1}, {999, 1}, {1000, 10}, {2999, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        settings_ = std::make_shared<tov::UserSettingManager>();
        command_.reset();
        FakeSettingItem& item =
            addItem({.id = u"Level", .kind = Kind::kKindLinear, .min = 0, .max = c.max, .value = c.max / 2});
        openGeneral();
        EXPECT_EQ(slider("Level").getMinimum(), 0);
        EXPECT_EQ(slider("Level").getMaximum(), c.max);
        EXPECT_EQ(slider("Level").getValue(), c.max / 2);
        pressOnSlider("Level", VK_RIGHT);
        EXPECT_EQ(item.getValue(), c.max / 2 + c.unit);
        pressOnSlider("Level", VK_NEXT);
        EXPECT_EQ(item.getValue(), c.max / 2 + 3 * c.unit);
        pressOnSlider("Level", VK_PRIOR);
        pressOnSlider("Level", VK_LEFT);
        EXPECT_EQ(item.getValue(), c.max / 2);
        EXPECT_EQ(log_.size(), 4u);
        log_.clear();
        clickOn(window().getOkButton());
    }
}

TEST_F(SettingItemUITest, TheSliderShowsTheTranslatedEndCaptions) {
    addItem({.id = u"Level", .kind = Kind::kKindLinear, .min = 0, .max = 10, .minCaption = u"Quiet",
             .maxCaption = u"Loud"});
    addItem({.id = u"Bare", .kind = Kind::kKindLinear, .min = 0, .max = 10});
    openGeneral();
    const auto captions = [&](const std::string& key) {
        const lumo::imagecompo::Component* panel = slider(key).getParent();
        return std::pair{dynamic_cast<const lumo::zaf::TextLabel*>(panel->getChild(0))->getText(),
                         dynamic_cast<const lumo::zaf::TextLabel*>(panel->getChild(2))->getText()};
    };
    EXPECT_EQ(captions("Level"), std::pair(std::u16string(u"Quiet"), std::u16string(u"Loud")));
    EXPECT_EQ(captions("Bare"), std::pair(std::u16string(), std::u16string()));
}

TEST_F(SettingItemUITest, TheCheckBoxCarriesTheTitleAndWritesZeroOrOne) {
    FakeSettingItem& item = addItem({.id = u"Fullscreen", .kind = Kind::kKindSwitch, .min = 0, .max = 1, .value = 1});
    openGeneral();
    EXPECT_EQ(find("name_Fullscreen"), nullptr);
    auto* box = find<lumo::zaf::ToggleButton>("checkbox_Fullscreen");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), u"Fullscreen");
    EXPECT_TRUE(box->getModel().isSelected());
    clickOn(*box);
    EXPECT_EQ(item.getValue(), 0);
    clickOn(*box);
    EXPECT_EQ(item.getValue(), 1);
    EXPECT_EQ(log_, (Log{"changed Fullscreen", "changed Fullscreen"}));
}

TEST_F(SettingItemUITest, TheDropDownListWritesThePickedText) {
    FakeSettingItem& item =
        addItem({.id = u"Voice", .kind = Kind::kKindString, .choices = {u"Alice", u"Bob", u"Carol"}, .string = u"Bob"});
    openGeneral();
    auto* list = find<lumo::zaf::DropDownList>("dropdown_Voice");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getSelectedText(), u"Bob");
    pick(*list, 2);
    EXPECT_EQ(item.getStringValue(), u"Carol");
    EXPECT_EQ(list->getSelectedText(), u"Carol");
    EXPECT_EQ(log_, (Log{"changed Voice"}));
}

TEST_F(SettingItemUITest, ValuesOutsideTheChoicesSelectNothing) {
    addItem({.id = u"Speed", .kind = Kind::kKindChoice, .min = 1, .max = 3, .value = 7,
             .choices = {u"Slow", u"Normal", u"Fast"}});
    addItem({.id = u"Voice", .kind = Kind::kKindString, .choices = {u"Alice", u"Bob"}, .string = u"Dave"});
    openGeneral();
    for (int c = 1; c <= 3; ++c)
        EXPECT_FALSE(find<lumo::zaf::RadioButton>("choice" + std::to_string(c))->getModel().isSelected());
    EXPECT_EQ(find<lumo::zaf::DropDownList>("dropdown_Voice")->getSelectedTextLabel().getText(), u"");
    EXPECT_TRUE(log_.empty());
}

// Every kind after a change: Cancel writes the opening value back and reports
// it; Reset Tab writes the default unreported and the widget shows it at once.
TEST_F(SettingItemUITest, CancelRevertsAndResetTabShowsTheDefaultsOfEveryKind) {
    FakeSettingItem& choice = addItem({.id = u"Speed", .kind = Kind::kKindChoice, .min = 0, .max = 2, .value = 0,
                                       .defaultValue = 1, .choices = {u"Slow", u"Normal", u"Fast"}});
    FakeSettingItem& linear =
        addItem({.id = u"Level", .kind = Kind::kKindLinear, .min = 0, .max = 100, .value = 10, .defaultValue = 50});
    FakeSettingItem& onOff =
        addItem({.id = u"Fullscreen", .kind = Kind::kKindSwitch, .min = 0, .max = 1, .value = 0, .defaultValue = 1});
    FakeSettingItem& text = addItem({.id = u"Voice", .kind = Kind::kKindString, .choices = {u"Alice", u"Bob"},
                                     .string = u"Alice", .defaultString = u"Bob"});
    const auto change = [&] {
        clickOn(*find("choice2"));
        pressOnSlider("Level", VK_RIGHT);
        clickOn(*find("checkbox_Fullscreen"));
        pick(*find<lumo::zaf::DropDownList>("dropdown_Voice"), 1);
        EXPECT_EQ(choice.getValue(), 2);
        EXPECT_EQ(linear.getValue(), 11);
        EXPECT_EQ(onOff.getValue(), 1);
        EXPECT_EQ(text.getStringValue(), u"Bob");
    };
    openGeneral();
    change();
    log_.clear();
    clickOn(window().getCancelButton());
    EXPECT_EQ(choice.getValue(), 0);
    EXPECT_EQ(linear.getValue(), 10);
    EXPECT_EQ(onOff.getValue(), 0);
    EXPECT_EQ(text.getStringValue(), u"Alice");
    EXPECT_EQ(log_, (Log{"changed Speed", "changed Level", "changed Fullscreen", "changed Voice"}));

    open();
    change();
    clickOn(*find("checkbox_Fullscreen"));  // back to 0, the default is 1
    log_.clear();
    clickOn(*find("reset-button"));
    clickOn(*boxButton("yes-button"));
    EXPECT_EQ(choice.getValue(), 1);
    EXPECT_EQ(linear.getValue(), 50);
    EXPECT_EQ(onOff.getValue(), 1);
    EXPECT_EQ(text.getStringValue(), u"Bob");
    EXPECT_TRUE(find<lumo::zaf::RadioButton>("choice1")->getModel().isSelected());
    EXPECT_FALSE(find<lumo::zaf::RadioButton>("choice2")->getModel().isSelected());
    EXPECT_EQ(slider("Level").getValue(), 50);
    EXPECT_TRUE(find<lumo::zaf::ToggleButton>("checkbox_Fullscreen")->getModel().isSelected());
    EXPECT_EQ(find<lumo::zaf::DropDownList>("dropdown_Voice")->getSelectedText(), u"Bob");
    EXPECT_TRUE(log_.empty());
}

}  // namespace
