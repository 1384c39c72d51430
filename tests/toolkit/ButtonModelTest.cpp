/*
 * Tests ButtonModel on its own: its state bits, the change events listeners receive after a pump,
 * the action posted when an armed press is released, and the look state derived from the bits.
 * Changes and actions reach listeners only through the message queue, so each test sets bits,
 * pumps, then checks what the recorder collected. The last test sets bits one by one and compares
 * both the bits and the look against a table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/EventRecorder.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/widgets/ButtonModel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::pump;

class ButtonModelTest : public ::testing::Test {
protected:
    ButtonModelTest() {
        model_.addChangeListener(&recorder_);
        // The duplicate registration and the null listener add nothing: each transition below is
        // recorded exactly once.
        model_.addChangeListener(&recorder_);
        model_.addChangeListener(nullptr);
        model_.addActionListener(&recorder_);
        // Values 7, 8 and 9 come back as value1 to value3 of the action event.
        model_.setActionCommand(7, 8, 9);
    }
    ~ButtonModelTest() override { pump(); }

    ButtonModel model_;
    velmarin::test::EventRecorder recorder_;
};

TEST_F(ButtonModelTest, ReleaseWhileArmedActsOnceAfterTheChange) {
    model_.setArmed(true);
    model_.setPressed(true);
    model_.setPressed(true);  // no change, no event
    EXPECT_TRUE(recorder_.changes.empty()) << "listeners run only from the queue";
    model_.setPressed(false);
    pump();
    ASSERT_EQ(recorder_.changes.size(), 3u);
    EXPECT_EQ(recorder_.changes[0].changed, ButtonModel::kArmed);
    EXPECT_EQ(recorder_.changes[1].changed, ButtonModel::kPressed);
    // kEnabled is set without any call, so it shows in every newValue here.
    EXPECT_EQ(recorder_.changes[1].newValue, ButtonModel::kEnabled | ButtonModel::kArmed | ButtonModel::kPressed);
    EXPECT_EQ(recorder_.changes[2].newValue, ButtonModel::kEnabled | ButtonModel::kArmed);
    EXPECT_EQ(recorder_.changes[2].source, &model_);
    ASSERT_EQ(recorder_.actions.size(), 1u);
    EXPECT_EQ(recorder_.actions[0].source, &model_);
    EXPECT_EQ(recorder_.actions[0].value1, 7);
    EXPECT_EQ(recorder_.actions[0].value2, 8);
    EXPECT_EQ(recorder_.actions[0].value3, 9);

    // Not armed: the release does nothing more than change the bits.
    model_.setArmed(false);
    model_.setPressed(true);
    model_.setPressed(false);
    pump();
    EXPECT_EQ(recorder_.actions.size(), 1u);
}

TEST_F(ButtonModelTest, WithoutCommandNoActionIsPosted) {
    ButtonModel bare;
    bare.addActionListener(&recorder_);
    bare.setArmed(true);
    bare.setPressed(true);
    bare.setPressed(false);
    // Even a direct fire posts nothing while no command is set.
    bare.fireActionPerformed();
    pump();
    EXPECT_TRUE(recorder_.actions.empty());
}

TEST_F(ButtonModelTest, DisablingAPressedButtonClearsEverythingInOneEvent) {
    model_.setRollover(true);
    model_.setArmed(true);
    model_.setPressed(true);
    model_.setSelected(true);
    pump();
    recorder_.changes.clear();
    model_.setEnabled(false);
    model_.setPressed(true);  // ignored while disabled
    model_.setPressed(false);
    pump();
    ASSERT_EQ(recorder_.changes.size(), 1u);
    // Disabling clears armed, pressed and rollover in one event but keeps kSelected; the press
    // that follows is ignored, so no action is posted.
    EXPECT_EQ(recorder_.changes[0].changed,
              ButtonModel::kEnabled | ButtonModel::kArmed | ButtonModel::kPressed | ButtonModel::kRollover);
    EXPECT_EQ(recorder_.changes[0].newValue, ButtonModel::kSelected);
    EXPECT_TRUE(recorder_.actions.empty());
}

TEST_F(ButtonModelTest, LookFollowsTheBits) {
    using B = ButtonModel;
    struct Case {
        std::int32_t bits;
        int look;
    };
    // Armed alone looks normal, focus counts as hover, and a press looks hovered too; the case
    // without kEnabled looks disabled whatever else is set.
    const Case cases[] = {
        {B::kEnabled, B::kLookNormal},
        {B::kEnabled | B::kArmed, B::kLookNormal},
        {B::kEnabled | B::kRollover, B::kLookHovered},
        {B::kEnabled | B::kFocused, B::kLookHovered},
        {B::kEnabled | B::kPressed, B::kLookPressedHovered},
        {B::kEnabled | B::kSelected, B::kLookSelected},
        {B::kEnabled | B::kSelected | B::kFocused, B::kLookSelectedHovered},
        {B::kEnabled | B::kSelected | B::kPressed, B::kLookSelectedPressedHovered},
        {B::kSelected | B::kFocused, B::kLookDisabled},
    };
    for (const Case& c : cases) {
        ButtonModel m;
        m.setSelected(c.bits & B::kSelected);
        m.setRollover(c.bits & B::kRollover);
        m.setFocused(c.bits & B::kFocused);
        m.setArmed(c.bits & B::kArmed);
        m.setPressed(c.bits & B::kPressed);
        // Enabled is set last because the model ignores setPressed while disabled; the last case
        // shows that disabling keeps kSelected and kFocused.
        m.setEnabled(c.bits & B::kEnabled);
        EXPECT_EQ(m.getStateBits(), c.bits);
        EXPECT_EQ(m.getLookState(), c.look) << c.bits;
    }
}

}  // namespace
}  // namespace lumo::zaf
