/*
 * Tests ButtonRepeater, which watches a button's model and, while the button is armed and pressed,
 * fires its own action at once, again after 500 ms and then every 66 ms until release. Time comes
 * from a FakeClock in nanoseconds and the shared GlobalTimerTaskManager, which the fixture resets
 * on both ends. advanceTo moves the clock, runs due timer tasks and pumps the queue, and the
 * listener records each firing's time in milliseconds since the start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "tests/support/FakeClock.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/widgets/ButtonRepeater.h"
#include "toolkit/widgets/Buttons.h"

namespace lumo::zaf {
namespace {

using velmarin::test::WidgetTree;

class ButtonRepeaterTest : public velmarin::test::GlobalSheetTest, public core::ActionListener {
protected:
    ButtonRepeaterTest() {
        manager()->resetForTesting();
        start_ = static_cast<std::int64_t>(clock_.get());
        button_ = new PushButton(tree_.root, "", "");
        button_->release();
        repeater_.setButton(button_);
        repeater_.addActionListener(this);
        repeater_.setActionCommand(4, 5, 6);
    }
    ~ButtonRepeaterTest() override {
        // Detaches the button first, then drains the queue and clears the shared manager for the
        // next test.
        repeater_.setButton(nullptr);
        pump();
        manager()->resetForTesting();
    }

    static core::GlobalTimerTaskManager* manager() { return core::GlobalTimerTaskManager::getInstance(); }
    static void pump() { velmarin::test::pump(); }
    // Moves the clock to ms after the start, running due tasks and messages.
    void advanceTo(std::int64_t ms) {
        clock_.set(static_cast<std::uint64_t>(start_ + ms * 1000000));
        manager()->runDueTasks(static_cast<std::int64_t>(clock_.get()));
        pump();
    }
    void actionPerformed(const core::ActionEvent& event) override {
        // Actions come from the repeater with its own command values.
        EXPECT_EQ(event.source, &repeater_);
        EXPECT_EQ(event.value3, 6);
        times_.push_back((static_cast<std::int64_t>(clock_.get()) - start_) / 1000000);
    }

    velmarin::test::FakeClock clock_;
    std::int64_t start_ = 0;
    WidgetTree tree_;
    PushButton* button_ = nullptr;
    ButtonRepeater repeater_;
    std::vector<std::int64_t> times_;
};

TEST_F(ButtonRepeaterTest, FiresAtOnceThenAfterHalfASecondThenSteadily) {
    button_->getModel().setArmed(true);
    button_->getModel().setPressed(true);
    pump();
    // 499 and 565 sit one millisecond before a due time and fire nothing; 500, 566, 632 and 698
    // each fire.
    for (std::int64_t ms : {100, 499, 500, 565, 566, 600, 632, 698})
        advanceTo(ms);
    button_->getModel().setPressed(false);
    pump();
    // After the release following 698, the 764 slot and later times fire nothing.
    advanceTo(764);
    advanceTo(2000);
    EXPECT_EQ(times_, (std::vector<std::int64_t>{0, 500, 566, 632, 698}));
}

TEST_F(ButtonRepeaterTest, APressWithoutArmingOrAfterUnsettingDoesNotRepeat) {
    button_->getModel().setPressed(true);
    pump();
    advanceTo(1000);
    EXPECT_TRUE(times_.empty());
    button_->getModel().setPressed(false);
    repeater_.setButton(nullptr);
    button_->getModel().setArmed(true);
    button_->getModel().setPressed(true);
    pump();
    advanceTo(2000);
    EXPECT_TRUE(times_.empty());
}

TEST_F(ButtonRepeaterTest, TheWatchedButtonLivesOnAfterLeavingTheTree) {
    // With the tree's hold gone, the repeater still watches the button and fires at 0 and 500.
    tree_.root->removeChild(button_);
    button_->getModel().setArmed(true);
    button_->getModel().setPressed(true);
    pump();
    advanceTo(500);
    button_->getModel().setPressed(false);
    pump();
    EXPECT_EQ(times_, (std::vector<std::int64_t>{0, 500}));
}

}  // namespace
}  // namespace lumo::zaf
