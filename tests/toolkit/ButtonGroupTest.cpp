/*
 * Tests a ButtonGroup of three radio buttons that turns member model changes into queued reports,
 * with selection under event id 1 and rollover under id 2, which an EventRecorder collects. Each
 * test drives the group or a member's model, then calls pump() so queued events reach both the
 * group and the recorder before it checks indexes and reported values. Further tests cover how
 * indexes shift on insertion and removal, and the reference the group holds on each member.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/MessageQueue.h"
#include "tests/toolkit/EventRecorder.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/widgets/ButtonGroup.h"
#include "toolkit/widgets/Buttons.h"

namespace lumo::zaf {
namespace {

using velmarin::test::WidgetTree;

using velmarin::test::pump;
class ButtonGroupTest : public velmarin::test::GlobalSheetTest {
protected:
    ButtonGroupTest() {
        group_.setSelectionEventId(1);
        group_.setRolloverEventId(2);
        group_.addChangeListener(&reports_);
        // Index 99 is past the end, yet every button is still added: one more insert later brings
        // the count to 4.
        for (int i = 0; i < 3; ++i) group_.insertButton(99, radio());
    }
    ~ButtonGroupTest() override { pump(); }

    RadioButton* radio() {
        auto* button = new RadioButton(tree_.root, "", "");
        // Drops the creator's reference; MembersStayAliveWhileHeld sees a count of 1 once the tree
        // lets go, which is the group's own hold.
        button->release();
        return button;
    }

    WidgetTree tree_;
    velmarin::test::EventRecorder reports_;
    // Declared last, so it is destroyed before the recorder it reports to and the tree that
    // parents its members.
    ButtonGroup group_;
};

TEST_F(ButtonGroupTest, SelectingAnotherMemberClearsThePreviousOne) {
    group_.selectIndex(0);
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), 0);
    group_.selectIndex(2);
    EXPECT_EQ(group_.getSelectedIndex(), 0) << "follows only once the event arrives";
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), 2);
    EXPECT_FALSE(group_.getButton(0)->getModel().isSelected());
    EXPECT_TRUE(group_.getButton(2)->getModel().isSelected());
    EXPECT_EQ(reports_.values(1), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(reports_.changes.back().source, &group_);

    // Indexes -1 and 3 are out of range for three buttons and leave no report; only clearSelection
    // adds the -1.
    group_.selectIndex(-1);
    group_.selectIndex(3);
    group_.clearSelection();
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), -1);
    EXPECT_FALSE(group_.getButton(2)->getModel().isSelected());
    EXPECT_EQ(reports_.values(1), (std::vector<std::int32_t>{0, 2, -1}));
}

TEST_F(ButtonGroupTest, IndexesFollowInsertionAndRemoval) {
    group_.setSelectedIndex(1);
    group_.setRolloverReported(true);
    group_.setRolloverIndex(2);
    pump();
    reports_.changes.clear();
    group_.insertButton(0, radio());
    // Inserting at 0 shifts both indexes at once, without a pump: selected 1 becomes 2 and
    // rollover 2 becomes 3.
    EXPECT_EQ(group_.getSelectedIndex(), 2);
    EXPECT_EQ(group_.getRolloverIndex(), 3);
    EXPECT_EQ(group_.getButtonCount(), 4u);
    // Removing index 2 drops the selection to -1 and moves rollover 3 to 2; removing 0 then moves
    // it to 1; index 7 is ignored.
    group_.removeButton(2);
    group_.removeButton(0);
    group_.removeButton(7);
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), -1);
    EXPECT_EQ(group_.getRolloverIndex(), 1);
    EXPECT_EQ(reports_.values(1), (std::vector<std::int32_t>{2, -1}));
    EXPECT_EQ(reports_.values(2), (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(ButtonGroupTest, RolloverAndFocusMoveTheRolloverIndex) {
    group_.getButton(1)->getModel().setRollover(true);
    pump();
    EXPECT_EQ(group_.getRolloverIndex(), 1);
    EXPECT_TRUE(reports_.values(2).empty()) << "not reported unless asked";
    group_.getButton(2)->getModel().setFocused(true);
    pump();
    EXPECT_EQ(group_.getRolloverIndex(), 2);
}

TEST_F(ButtonGroupTest, MembersStayAliveWhileHeld) {
    AbstractButton* member = group_.getButton(0);
    tree_.root->removeChild(member);
    EXPECT_EQ(member->getRefCount(), 1);
    member->getModel().setSelected(true);
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), 0);
    group_.removeAllButtons();
    pump();
    EXPECT_EQ(group_.getSelectedIndex(), -1);
}

TEST_F(ButtonGroupTest, AGroupDestroyedFirstHearsNothingMore) {
    RadioButton* button = radio();
    {
        ButtonGroup group;
        group.insertButton(0, button);
    }
    button->getModel().setSelected(true);
    pump();
    EXPECT_TRUE(button->getModel().isSelected());
}

}  // namespace
}  // namespace lumo::zaf
