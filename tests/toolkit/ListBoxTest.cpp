// The list box: item stacking, the scroll range, scrolling items into view,
// the wheel and the group's reports.

#include <gtest/gtest.h>

#include "tests/toolkit/InputFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::ChangeRecorder;
using velmarin::test::pump;

// Items 100 x 20 stacked in the content panel beside a 16-pixel bar, in a
// list 144 pixels high.
constexpr const char* kListBoxSheet = R"(
ListBox { layout: FlowLayout { flow-dir: 0; gap-col: 0px; }; width: 116px; height: 144px; }
Panel.-zaf-listbox-content { layout: FlowLayout { flow-dir: 1; gap-col: 0px; }; }
RadioButton.-zaf-listbox-item-button { width: 100px; height: 20px; }
Scrollbar.-zaf-listbox-vscroll { width: 16px; height: 144px; }
)";

using Reports = std::vector<std::pair<std::int32_t, std::int32_t>>;

class ListBoxTest : public velmarin::test::InputRootTest {
protected:
    ListBoxTest() {
        addToolkitRules(kListBoxSheet);
        list_ = new ListBox(&root_, "", "");
        list_->release();
        list_->setPosition(10, 10);
        list_->addChangeListener(&recorder_);
    }
    void fill(int count) {
        for (int i = 0; i < count; ++i) list_->addItem(u"item " + std::u16string(1, u'0' + i));
        list_->relayoutItems();
        root_.applyPendingChanges();
        pump();
    }
    ScrollTrack& track() { return list_->getScrollbar().getTrack(); }
    std::int32_t contentY() { return list_->getContent().getY(); }

    ListBox* list_ = nullptr;
    ChangeRecorder recorder_;
};

TEST_F(ListBoxTest, TenItemsInAShorterListScrollOverTheirHeight) {
    fill(10);
    EXPECT_EQ(list_->getBounds().height, 144);
    EXPECT_EQ(list_->getContent().getBounds().height, 200);
    EXPECT_EQ(track().getMinimum(), 0);
    EXPECT_EQ(track().getMaximum(), 200);
    EXPECT_EQ(track().getExtent(), 144);
    EXPECT_EQ(track().getBlockStep(), 143);
    EXPECT_EQ(track().getUnitStep(), 20);
    EXPECT_TRUE(list_->getScrollbar().getFirstButton().getModel().isEnabled());
    EXPECT_EQ(list_->getItemText(3), u"item 3");
    EXPECT_EQ(list_->getItemText(10), u"");
    EXPECT_EQ(list_->getItemText(-1), u"");

    // A notch towards the user scrolls three items, clamped at the end.
    wheel(50, 50, -120);
    EXPECT_EQ(track().getValue(), 56);
    EXPECT_EQ(contentY(), -56);
    wheel(50, 50, 120);
    EXPECT_EQ(track().getValue(), 0);
    EXPECT_EQ(contentY(), 0);
    // Over an item too.
    track().setValue(0, true);
    wheel(30, 20, -40);
    EXPECT_EQ(track().getValue(), 20);
}

TEST_F(ListBoxTest, SelectingScrollsTheItemToTheNearerEdge) {
    fill(10);
    list_->setSelectedIndex(9);
    EXPECT_EQ(track().getValue(), 56);
    pump();
    EXPECT_EQ(contentY(), -56);
    list_->setSelectedIndex(1);
    EXPECT_EQ(track().getValue(), 20);
    // An item already in view leaves the scroll alone.
    list_->setSelectedIndex(4);
    EXPECT_EQ(track().getValue(), 20);
    list_->ensureIndexVisible(5, true);
    EXPECT_EQ(track().getValue(), 56);
    pump();
    EXPECT_EQ(contentY(), -56);
    list_->setSelectedIndex(10);
    list_->setSelectedIndex(-1);
    pump();
    EXPECT_EQ(recorder_.from(list_), (Reports{{1, 9}, {1, 1}, {1, 4}}));
    EXPECT_EQ(list_->getGroup().getSelectedIndex(), 4);
}

TEST_F(ListBoxTest, HoverAndClicksReportThroughTheGroup) {
    fill(5);
    // Item 2 spans root y 50..70.
    move(30, 55);
    move(300, 200);
    click(30, 75);
    // From one item to the next: the new index alone.
    move(30, 95);
    EXPECT_EQ(recorder_.from(list_), (Reports{{2, 2}, {2, -1}, {2, 3}, {1, 3}, {2, 4}}));
    // The focus counts as hovering.
    move(300, 200);
    list_->getGroup().getButton(1)->requestFocus();
    pump();
    recorder_.events.clear();
    list_->getGroup().getButton(0)->requestFocus();
    pump();
    EXPECT_EQ(recorder_.from(list_), (Reports{{2, 0}}));
    root_.requestFocus();
    list_->releaseFocus();
    pump();
}

TEST_F(ListBoxTest, AddedItemsWaitForTheRelayout) {
    fill(2);
    list_->addItem(u"late");
    AbstractButton* late = list_->getGroup().getButton(2);
    EXPECT_EQ(late->getDepth(), 0);
    EXPECT_EQ(list_->getContent().getBounds().height, 40);
    list_->relayoutItems();
    EXPECT_EQ(late->getDepth(), -2);
    EXPECT_EQ(list_->getContent().getBounds().height, 60);
    EXPECT_EQ(list_->getContent().getChild(2), late);
    // A short list: nothing to scroll.
    EXPECT_FALSE(list_->getScrollbar().getFirstButton().getModel().isEnabled());
}

TEST_F(ListBoxTest, TwoTextItemsHoldTwoLabels) {
    fill(2);
    list_->addItemTwoColumns(0, u"Jump", u"Space", true);
    ASSERT_EQ(list_->getItemCount(), 3u);
    AbstractButton* first = list_->getGroup().getButton(0);
    EXPECT_EQ(list_->getItemText(0), u"");
    EXPECT_EQ(list_->getItemText(1), u"item 0");
    ASSERT_EQ(first->getChildCount(), 2u);
    auto* text1 = dynamic_cast<TextLabel*>(first->getChild(0));
    auto* text2 = dynamic_cast<TextLabel*>(first->getChild(1));
    ASSERT_TRUE(text1 && text2);
    EXPECT_EQ(text1->getStyleClass(), "-zaf-listbox-item-text1");
    EXPECT_EQ(text1->getText(), u"Jump");
    EXPECT_EQ(text2->getText(), u"Space");
    EXPECT_EQ(first->getDepth(), 0);
    EXPECT_EQ(list_->getGroup().getButton(1)->getDepth(), -1);
    EXPECT_EQ(list_->getContent().getChild(0), first);
}

TEST_F(ListBoxTest, RemovedItemsLeaveTheListAndTheSelectionFollows) {
    fill(10);
    list_->setSelectedIndex(9);
    pump();
    recorder_.events.clear();
    AbstractButton* third = list_->getGroup().getButton(3);
    list_->removeItem(2, true);
    ASSERT_EQ(list_->getItemCount(), 9u);
    EXPECT_EQ(list_->getContent().getChildCount(), 9u);
    EXPECT_EQ(list_->getGroup().getButton(2), third);
    EXPECT_EQ(list_->getItemText(2), u"item 3");
    EXPECT_EQ(list_->getContent().getBounds().height, 180);
    // The chosen item moved up with the rest.
    EXPECT_EQ(list_->getGroup().getSelectedIndex(), 8);
    list_->removeItem(8, false);
    list_->removeItem(8, false);  // past the end: nothing
    EXPECT_EQ(list_->getItemCount(), 8u);
    pump();
    EXPECT_EQ(recorder_.from(list_), (Reports{{1, 8}, {1, -1}}));

    track().setValue(30, true);
    list_->removeAllItems();
    EXPECT_EQ(list_->getItemCount(), 0u);
    EXPECT_EQ(list_->getContent().getChildCount(), 0u);
    EXPECT_EQ(track().getValue(), 0);
    EXPECT_EQ(contentY(), 0);
}

// Two-text items whose texts, 40 pixels each, share a line when the item is
// 80 pixels wide or more and take a line each when it is narrower; the
// content panel asks for no width of its own and takes the list's.
constexpr const char* kWrappingSheet = R"(
ListBox { layout: FlowLayout { flow-dir: 0; gap-col: 0px; }; width: 116px; height: 144px; }
Panel.-zaf-listbox-content {
    layout: FlowLayout { flow-dir: 1; gap-col: 0px; align-line: 3; }; width: 0px; spring-right: -1;
}
RadioButton.-zaf-listbox-item-button {
    layout: FlowLayout { flow-dir: 0; gap-col: 0px; gap-line: 0px; single-line: 0; };
}
TextLabel { width: 40px; height: 10px; }
Scrollbar.-zaf-listbox-vscroll { width: 16px; height: 144px; }
)";

class WrappingListBoxTest : public velmarin::test::InputRootTest {
protected:
    WrappingListBoxTest() {
        addToolkitRules(kWrappingSheet);
        list_ = new ListBox(&root_, "", "");
        list_->release();
        list_->setPosition(10, 10);
    }
    ListBox* list_ = nullptr;
};

// Measured at no width, every item would be two lines high; at the 100
// pixels the list gives the content, each is one. The range is what the
// items take, so at its end the last item ends at the list's bottom.
TEST_F(WrappingListBoxTest, TheRangeIsTheItemsHeightAtTheWidthTheListGives) {
    for (int i = 0; i < 20; ++i) list_->addItemTwoColumns(list_->getItemCount(), u"action", u"key", false);
    list_->relayoutItems();
    root_.applyPendingChanges();
    pump();
    const AbstractButton& last = *list_->getGroup().getButton(19);
    ASSERT_EQ(list_->getContent().getBounds().width, 100);
    ASSERT_EQ(last.getBounds().height, 10);
    EXPECT_EQ(list_->getContent().getBounds().height, 200);
    ScrollTrack& track = list_->getScrollbar().getTrack();
    EXPECT_EQ(track.getMaximum(), 200);
    for (int notch = 0; notch < 10; ++notch) wheel(50, 50, -120);
    EXPECT_EQ(track.getValue(), 56);
    EXPECT_EQ(list_->getContent().getY() + last.getY() + last.getBounds().height, 144);
}

}  // namespace
}  // namespace lumo::zaf
