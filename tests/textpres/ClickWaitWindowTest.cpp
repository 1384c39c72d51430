// The click-wait window: which presses and keys end the wait, what ending it
// does to the tree and the focus, and that it draws nothing without its hint.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/WinDefs.h"
#include "tests/textpres/ClickWaitFixture.h"
#include "textpres/frames/ClickWaitMessage.h"

namespace {

using velmarin::test::pump;

class ClickWaitWindowTest : public velmarin::test::ClickWaitFixture {};

// One key code and whether pressing it is expected to end the wait; the name labels the failure
// trace.
struct KeyCase {
    std::string name;
    std::uint32_t code;
    bool finishes;
};

TEST_F(ClickWaitWindowTest, KeyPressesThatEndTheWait) {
    // Escape and the joystick codes are raw numbers. 320 finishes while 321 does not, so only that
    // exact code ends the wait, not its neighbour.
    const KeyCase cases[] = {
        {"Space", VK_SPACE, true},   {"Enter", VK_RETURN, true}, {"Escape", 27, true},
        {"first joystick", 288, true}, {"second joystick", 320, true},
        {"Shift alone", VK_SHIFT, false}, {"A", 'A', false},     {"second joystick's second button", 321, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across the loop, so the finish count is zeroed for each case.
        counter_ = {};
        beginWait();
        EXPECT_EQ(press(c.code), c.finishes);  // taken exactly when it finishes
        EXPECT_EQ(counter_.finished, c.finishes ? 1 : 0);
        // Ending the wait both stops the waiting state and detaches the window from the root, so
        // the two checks move together.
        EXPECT_EQ(window_->isWaiting(), !c.finishes);
        EXPECT_EQ(inRoot(), !c.finishes);
        // A case that did not finish leaves the window attached. Detaching it lets the next
        // beginWait start from the same detached state a finish leaves.
        if (inRoot()) root_.removeChild(window_);
    }
}

TEST_F(ClickWaitWindowTest, ReleasingEnterDoesNotEndTheWait) {
    beginWait();
    bool handled = false;
    // Only a release: the third argument is false here, where routeKey passes true for the press.
    root_.key(handled, VK_RETURN, false, false);
    // The key events are queued, so they are delivered before anything is checked.
    pump();
    EXPECT_FALSE(handled);
    EXPECT_EQ(counter_.finished, 0);
    EXPECT_TRUE(window_->isWaiting());
}

TEST_F(ClickWaitWindowTest, LeftAndRightPressesEndTheWaitMiddleAndWheelDoNot) {
    enum class Input { kLeft, kRight, kMiddle, kWheel };
    const struct {
        std::string name;
        Input input;
        bool finishes;
    } cases[] = {
        {"left", Input::kLeft, true},
        {"right", Input::kRight, true},
        {"middle", Input::kMiddle, false},
        {"wheel", Input::kWheel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter_ = {};
        beginWait();
        switch (c.input) {
            case Input::kLeft: click(100, 100); break;
            case Input::kRight: click(100, 100, true); break;
            // The middle button has no fixture helper, so the move, the press carrying MK_MBUTTON
            // and the release are sent by hand.
            case Input::kMiddle:
                root_.mouseMove(100, 100, 0);
                root_.middleDown(100, 100, MK_MBUTTON, false);
                root_.middleUp(100, 100, 0);
                break;
            case Input::kWheel: root_.wheel(100, 100, 0, -120); break;
        }
        // Clicks and wheel events are queued too; without the pump, the counter would still read
        // zero in every case.
        pump();
        EXPECT_EQ(counter_.finished, c.finishes ? 1 : 0);
        EXPECT_EQ(inRoot(), !c.finishes);
        if (inRoot()) root_.removeChild(window_);
    }
}

TEST_F(ClickWaitWindowTest, FinishingTellsTheListenerOnceAndLeavesTheWindowToItsOwner) {
    beginWait();
    EXPECT_EQ(root_.getFocusChild(), window_);
    click(10, 10);
    EXPECT_EQ(counter_.finished, 1);
    EXPECT_EQ(counter_.last, window_);
    // After the finish the root no longer parents or focuses the window. A reference count of 1
    // means the root gave up its reference and only the fixture's remains.
    EXPECT_EQ(window_->getParent(), nullptr);
    EXPECT_NE(root_.getFocusChild(), window_);
    EXPECT_EQ(window_->getRefCount(), 1);
    // A second finish, and input after the end, do nothing.
    window_->finish();
    click(10, 10);
    EXPECT_EQ(counter_.finished, 1);
    // The same window serves the next wait.
    beginWait();
    EXPECT_TRUE(press(VK_SPACE));
    EXPECT_EQ(counter_.finished, 2);
}

TEST_F(ClickWaitWindowTest, ANotWaitingWindowIgnoresClicksAndKeys) {
    beginWait();
    window_->setWaiting(false);
    click(10, 10);
    press(VK_RETURN);
    EXPECT_EQ(counter_.finished, 0);
    EXPECT_TRUE(inRoot());
}

TEST_F(ClickWaitWindowTest, WithoutTheHintAClickStillEndsTheWaitAndNothingIsDrawn) {
    // Starting the wait with false makes a window with no hint message at all.
    beginWait(false);
    EXPECT_EQ(window_->getMessage(), nullptr);
    // Time is moved on before painting, so an empty lit area cannot come from painting too early.
    advanceTo(500);
    paintAll();
    EXPECT_TRUE(litArea().isEmpty());
    click(10, 10);
    EXPECT_EQ(counter_.finished, 1);
    EXPECT_FALSE(inRoot());
}

TEST_F(ClickWaitWindowTest, AHintThatWasNotStartedDrawsNothing) {
    beginWait();
    ASSERT_NE(window_->getMessage(), nullptr);
    // With the hint present but never started, it stays kInactive and must paint nothing.
    EXPECT_EQ(window_->getMessage()->getState(), tov::ClickWaitMessage::kInactive);
    paintAll();
    EXPECT_TRUE(litArea().isEmpty());
}

}  // namespace
