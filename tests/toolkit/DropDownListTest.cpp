// The drop-down list: its popup list under the root, picks, presses outside
// and the change events.

#include <gtest/gtest.h>

#include "tests/toolkit/InputFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/widgets/DropDownList.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addWidget;
using velmarin::test::ChangeRecorder;
using velmarin::test::pump;
using velmarin::test::TestWidget;

// Sizes the popup for the fixture: a 116 x 100 list box holding a 100-wide item column and a
// 16-wide scrollbar, each RadioButton item 20 tall.
constexpr const char* kSheet = R"(
ListBox { layout: FlowLayout { flow-dir: 0; gap-col: 0px; }; width: 116px; height: 100px; }
Panel.-zaf-listbox-content { layout: FlowLayout { flow-dir: 1; gap-col: 0px; }; }
RadioButton { width: 100px; height: 20px; }
Scrollbar { width: 16px; height: 100px; }
)";

using Reports = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A drop-down list 120 x 20 at (20, 30) in a panel at (10, 10), its button
// the last 20 pixels; an open popup hangs at (30, 60) of the root, item i
// spanning root y 60 + 20 i .. 80 + 20 i.
class DropDownListTest : public velmarin::test::InputRootTest {
protected:
    DropDownListTest() {
        addToolkitRules(kSheet);
        TestWidget::Options o;
        TestWidget* panel = addWidget(&root_, o);
        panel->setPosition(10, 10);
        panel->setBounds(0, 0, 200, 100);
        list_ = new DropDownList(panel, "font", "fonts");
        list_->release();
        list_->setPosition(20, 30);
        list_->setBounds(0, 0, 120, 20);
        list_->getButton().setPosition(100, 0);
        list_->getButton().setBounds(0, 0, 20, 20);
        list_->addChangeListener(&recorder_);
        for (const char16_t* item : {u"Gothic", u"Mincho", u"Round"}) list_->addItem(item);
        root_.applyPendingChanges();
    }
    // (140, 50) is the middle of the button: the list sits at root (30, 40), and its button spans
    // 100 to 120 across it.
    void openByButton() { click(140, 50); }
    // Returns this list's events as (kind, value) pairs and clears them, so each check sees only
    // what came since the last; the tests show kind 1 with the selected index, 2 with the hovered
    // item or -1, and 16 with 1 on opening and 0 on closing.
    Reports reports() {
        Reports r = recorder_.from(list_);
        recorder_.events.clear();
        return r;
    }

    DropDownList* list_ = nullptr;
    ChangeRecorder recorder_;
};

TEST_F(DropDownListTest, SelectionAndItemQueries) {
    // The first item is selected from the start, yet the label stays empty until a selection
    // change is delivered.
    EXPECT_EQ(list_->getSelectedIndex(), 0);
    EXPECT_EQ(list_->getSelectedTextLabel().getText(), u"");
    EXPECT_EQ(list_->getSelectedText(), u"Gothic");
    EXPECT_EQ(list_->findItem(u"Round"), 2u);
    // An unknown text gives the item count, 3, and reading that index gives empty text.
    EXPECT_EQ(list_->findItem(u"Serif"), 3u);
    EXPECT_EQ(list_->getItemText(3), u"");
    list_->setSelectedIndex(2);
    list_->setSelectedIndex(2);
    list_->setSelectedIndex(-1);
    list_->setSelectedIndex(3);
    pump();
    // Repeating index 2 is reported again, while -1 and 3 are out of range and dropped.
    EXPECT_EQ(reports(), (Reports{{1, 2}, {1, 2}}));
    EXPECT_EQ(list_->getSelectedTextLabel().getText(), u"Round");
    EXPECT_FALSE(list_->isEnabled());

    DropDownList empty(nullptr, "", "");
    EXPECT_EQ(empty.getSelectedText(), u"");
}

TEST_F(DropDownListTest, OpeningPlacesTheListUnderTheWidget) {
    list_->setSelectedIndex(1);
    openByButton();
    ListBox* popup = list_->getPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), &root_);
    // The id joins the two names passed to the constructor.
    EXPECT_EQ(popup->getId(), "font--fonts--dropbox");
    EXPECT_EQ(popup->getStyleClass(), "-zaf-dropdownlist-listbox");
    EXPECT_EQ(popup->getX(), 30);
    // (30, 60) is the list's root position (30, 40) moved down by its 20-pixel height.
    EXPECT_EQ(popup->getY(), 60);
    EXPECT_EQ(popup->getItemCount(), 3u);
    EXPECT_EQ(popup->getItemText(2), u"Round");
    EXPECT_TRUE(popup->hasFocus());
    EXPECT_EQ(popup->getGroup().getSelectedIndex(), 1);
    EXPECT_EQ(reports(), (Reports{{1, 1}, {16, 1}}));
}

TEST_F(DropDownListTest, PickingAnotherItemSelectsItAndCloses) {
    openByButton();
    // Hovering reports the item under the pointer.
    move(50, 105);
    // (50, 105) is over item 2 (100..120) and (50, 85) over item 1 (80..100), hence hover reports
    // 2 then 1 before the pick.
    click(50, 85);
    EXPECT_EQ(list_->getPopup(), nullptr);
    EXPECT_EQ(list_->getSelectedIndex(), 1);
    EXPECT_EQ(list_->getSelectedTextLabel().getText(), u"Mincho");
    // Only the panel is left under the root once the popup closes.
    EXPECT_EQ(root_.getChildCount(), 1u);
    EXPECT_EQ(reports(), (Reports{{16, 1}, {2, 2}, {2, 1}, {1, 1}, {16, 0}}));
}

TEST_F(DropDownListTest, PickingTheSelectedItemKeepsItOpenAndAPressOutsideCloses) {
    list_->setSelectedIndex(0);
    openByButton();
    // (50, 65) hits item 0, already selected, which keeps the popup open.
    click(50, 65);
    ASSERT_NE(list_->getPopup(), nullptr);
    click(300, 220);
    EXPECT_EQ(list_->getPopup(), nullptr);
    EXPECT_EQ(list_->getSelectedIndex(), 0);
    // The right button closes it as well.
    openByButton();
    ASSERT_NE(list_->getPopup(), nullptr);
    rightPress(300, 220);
    EXPECT_EQ(list_->getPopup(), nullptr);
    const Reports r = reports();
    // {1, 0} comes from setSelectedIndex(0) even though 0 was already selected; the outside click
    // reports hover -1 before closing, while the right press closes with no hover report.
    EXPECT_EQ(r, (Reports{{1, 0}, {16, 1}, {2, 0}, {2, -1}, {16, 0}, {16, 1}, {16, 0}}));
    // Closing what is closed posts nothing.
    list_->closePopup();
    pump();
    EXPECT_TRUE(reports().empty());
}

TEST_F(DropDownListTest, EachOpeningShowsTheCurrentItems) {
    openByButton();
    list_->addItem(u"Late");
    // Items added while open are not shown until the next opening.
    EXPECT_EQ(list_->getPopup()->getItemCount(), 3u);
    list_->closePopup();
    // The factory builds each popup item; this one appends '!' and uses the class "custom".
    list_->setItemFactory([](Panel& content, const std::u16string& text) {
        auto* button = new RadioButton(&content, "", "custom");
        button->setText(text + u"!");
        button->release();
        return static_cast<AbstractButton*>(button);
    });
    list_->openPopup();
    ListBox* popup = list_->getPopup();
    ASSERT_EQ(popup->getItemCount(), 4u);
    EXPECT_EQ(popup->getItemText(3), u"Late!");
    EXPECT_EQ(popup->getGroup().getButton(3)->getStyleClass(), "custom");
    // Opening again replaces the list.
    list_->openPopup();
    EXPECT_NE(list_->getPopup(), nullptr);
    pump();
    // After the pump the replaced popup is gone: only the panel and the new popup remain.
    EXPECT_EQ(root_.getChildCount(), 2u);
    // Each reopening posts a close before the new open.
    EXPECT_EQ(reports(), (Reports{{16, 1}, {16, 0}, {16, 1}, {16, 0}, {16, 1}}));
}

}  // namespace
}  // namespace lumo::zaf
