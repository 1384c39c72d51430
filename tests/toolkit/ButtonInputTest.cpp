// Buttons and labels driven by scripted input through the screen's input root.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/MessageQueue.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::pump;
class ButtonInputTest : public velmarin::test::GlobalSheetTest, public core::ActionListener {
protected:
    ButtonInputTest() : screen_(std::make_shared<velmarin::test::FakeScreen2D>(200, 100)), root_(screen_) {
        KeyBindings bindings;
        bindings.setBasicDefaults();
        // Installs basic key bindings as current, which the Enter presses in EnterActsOnRelease go
        // through.
        KeyBindings::setCurrent(bindings);
        root_.setVisible(true);
        root_.setFocusable(true);
        root_.setBounds(0, 0, 200, 100);
        button_ = new PushButton(&root_, "", "");
        button_->release();
        button_->setPosition(10, 10);
        // Offset (10, 10) with size 40 x 20 puts the button over root 10..50 by 10..30, so (20,
        // 20) hits it and (150, 80) misses.
        button_->setBounds(0, 0, 40, 20);
        button_->getModel().addActionListener(this);
        // Without a command the model posts no action, as ButtonModelTest shows, so actions_ would
        // stay 0.
        button_->getModel().setActionCommand(1, 0, 0);
        root_.applyPendingChanges();
    }
    ~ButtonInputTest() override { pump(); }

    void actionPerformed(const core::ActionEvent&) override { ++actions_; }
    void key(std::int32_t code, bool down) {
        bool handled = false;
        root_.key(handled, code, down, false);
        pump();
    }

    // Declared before root_, which is built from it in the initializer list.
    std::shared_ptr<velmarin::test::FakeScreen2D> screen_;
    imagecompo::ScreenInputComponent root_;
    PushButton* button_ = nullptr;
    int actions_ = 0;
};

TEST_F(ButtonInputTest, ClickAndDragOut) {
    root_.mouseMove(20, 20, 0);
    root_.leftDown(20, 20, MK_LBUTTON, false);
    root_.leftUp(20, 20, 0);
    pump();
    EXPECT_EQ(actions_, 1);
    // After a completed click the pointer still rests on the button, so the look is hovered rather
    // than normal.
    EXPECT_EQ(button_->getModel().getLookState(), ButtonModel::kLookHovered);

    // Press, leave, come back with the button held, release: no action.
    root_.leftDown(20, 20, MK_LBUTTON, false);
    pump();
    root_.mouseMove(150, 80, MK_LBUTTON);
    pump();
    root_.mouseMove(20, 20, MK_LBUTTON);
    pump();
    EXPECT_EQ(button_->getModel().getLookState(), ButtonModel::kLookPressedHovered);
    root_.leftUp(20, 20, 0);
    pump();
    EXPECT_EQ(actions_, 1);
}

TEST_F(ButtonInputTest, EnterActsOnRelease) {
    ASSERT_NE(button_->requestFocus(), imagecompo::InputableComponent::kFocusRefused);
    pump();
    key(VK_RETURN, true);
    EXPECT_EQ(actions_, 0);
    // Enter presses the focused button but the action waits for the Enter release; releasing
    // another key in between does not count.
    EXPECT_TRUE(button_->getModel().isPressed());
    key('A', false);
    EXPECT_EQ(actions_, 0);
    key(VK_RETURN, false);
    EXPECT_EQ(actions_, 1);
}

TEST_F(ButtonInputTest, ClickOnALabelOverTheButtonReachesTheButton) {
    auto* label = new TextLabel(&root_, "", "");
    label->release();
    // Added after the button, the label covers (20, 20) as well; the single action shows the click
    // still reaches the button beneath.
    label->setBounds(0, 0, 100, 50);
    root_.applyPendingChanges();
    root_.mouseMove(20, 20, 0);
    root_.leftDown(20, 20, MK_LBUTTON, false);
    root_.leftUp(20, 20, 0);
    pump();
    EXPECT_EQ(actions_, 1);
}

}  // namespace
}  // namespace lumo::zaf
