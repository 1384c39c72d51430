// "HideFrames": the click-wait window over the screen, the hint, the pause
// and the hide request, alone and beside the scenario's own hiding.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/pause/PauseState.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/InputableComponent.h"
#include "tests/engine/usercmd/UserCmdTestSupport.h"
#include "textpres/frames/ClickWaitMessage.h"
#include "textpres/frames/ClickWaitWindow.h"
#include "textpres/frames/TovFrameHider.h"
#include "textpres/usercmd/UserCmdHideFrames.h"

namespace {

using lumo::imagecompo::Component;
using lumo::imagecompo::ComponentRef;
using lumo::imagecompo::InputableComponent;
using tov::UserCmdHideFrames;

// A frame the scenario would hide with 0x52: a request the test holds itself.
class OtherRequest final : public tov::FrameHiderNotify {
public:
    // Both notifications do nothing; the object matters only as a second requester, separate from
    // the command, whose hide the hider counts alongside the command's own.
    void onFramesHidden(tov::FrameHider*) override {}
    void onFramesShown(tov::FrameHider*) override {}
};

// Takes over the creator's reference of a new component.
template <class T>
ComponentRef<T> owned(T* component) {
    // The ref adds its own reference, so releasing the one the component was created with leaves
    // the returned ref as its only holder, and the component goes away with the ref.
    ComponentRef<T> ref(component);
    component->release();
    return ref;
}

class HideFramesTest : public ::testing::Test {
protected:
    // The screen is given a 640 x 480 area and made focusable because the command's window must
    // cover exactly that area and take the focus; the frame is a visible child of the screen,
    // registered with the hider, so a hide shows up as the frame turning invisible.
    HideFramesTest() {
        screen_->setGeometry(0, 0, 640, 480);
        screen_->setVisible(true);
        screen_->setFocusable(true);
        frame_->setVisible(true);
        screen_->addChild(frame_.get());
        hider_.addFrame(frame_.get());
    }
    // The body runs before the members are destroyed, so frame_ is still alive when it is taken
    // off the hider.
    ~HideFramesTest() override { hider_.removeFrame(frame_.get()); }

    std::unique_ptr<UserCmdHideFrames> makeCommand(bool showHint) {
        // Every command made here shares the fixture's hider, screen and pause; showHint decides
        // whether its window carries a message at all.
        return std::make_unique<UserCmdHideFrames>(hider_, screen_.get(), pause_, showHint);
    }

    ComponentRef<InputableComponent> screen_ = owned(new InputableComponent());
    ComponentRef<Component> frame_ = owned(new Component());
    tov::TovFrameHider hider_;
    tov::PauseState pause_;
    usercmdtest::Log log_;
    // Reports of finished commands land in log_ as text such as "HideFrames finished 1".
    usercmdtest::StateRecorder sender_{log_};

};

TEST_F(HideFramesTest, TheWindowCoversTheScreenUntilTheClickThatShowsTheFramesAgain) {
    const auto command = makeCommand(true);
    EXPECT_EQ(command->getName(), u"HideFrames");
    EXPECT_EQ(command->getPriority(), 0);
    EXPECT_FALSE(command->isExclusive());
    ASSERT_TRUE(command->start({}, &sender_));

    tov::ClickWaitWindow* window = command->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), screen_.get());
    EXPECT_EQ(window->getBounds(), (lumo::Rect{0, 0, 640, 480}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWaiting());
    EXPECT_EQ(screen_->getFocusChild(), window);
    EXPECT_FALSE(frame_->isVisible());
    // A count of 1 is the command's own request; the next test shows another request adding to it.
    EXPECT_EQ(hider_.getHideCount(), 1);
    EXPECT_EQ(pause_.pauseCount(), 1);
    EXPECT_EQ(command->getState(), UserCmdHideFrames::kHidden);
    ASSERT_NE(window->getMessage(), nullptr);
    EXPECT_EQ(window->getMessage()->getState(), tov::ClickWaitMessage::kFadingIn);
    // Running: a second start is refused.
    EXPECT_FALSE(command->start({}));

    // finish() stands for the player's click: it releases the hide and the pause, detaches the
    // window, silences the hint and reports result 1 to the sender.
    window->finish();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(hider_.getHideCount(), 0);
    EXPECT_EQ(pause_.pauseCount(), 0);
    EXPECT_EQ(command->getState(), UserCmdHideFrames::kIdle);
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(window->getMessage()->getState(), tov::ClickWaitMessage::kInactive);
    EXPECT_EQ(log_, (usercmdtest::Log{"HideFrames finished 1"}));

    // The next run uses the same window again.
    ASSERT_TRUE(command->start({}, &sender_));
    // The same window object comes back and is attached to the screen again rather than a new one
    // being made.
    EXPECT_EQ(command->getWindow(), window);
    EXPECT_EQ(window->getParent(), screen_.get());
    window->finish();
    EXPECT_TRUE(frame_->isVisible());
}

// The scenario holds its hide first, so the command's start adds a second request (count 2); the
// click drops only the command's, leaving count 1 and the frame hidden until the scenario lets go.
TEST_F(HideFramesTest, FramesTheScenarioHidesStayHiddenAfterTheClick) {
    OtherRequest scenario;
    ASSERT_TRUE(hider_.hide(&scenario, false));
    const auto command = makeCommand(true);
    ASSERT_TRUE(command->start({}, &sender_));
    // No hiding happens, yet the hint starts at once and the game pauses.
    EXPECT_EQ(command->getState(), UserCmdHideFrames::kHidden);
    EXPECT_EQ(command->getWindow()->getMessage()->getState(), tov::ClickWaitMessage::kFadingIn);
    EXPECT_EQ(pause_.pauseCount(), 1);
    EXPECT_EQ(hider_.getHideCount(), 2);

    command->getWindow()->finish();
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(hider_.getHideCount(), 1);
    EXPECT_EQ(pause_.pauseCount(), 0);
    EXPECT_FALSE(command->isRunning());
    EXPECT_EQ(log_, (usercmdtest::Log{"HideFrames finished 1"}));
    // Only now does the count reach zero, and the frame shows again.
    hider_.release(&scenario, false);
    EXPECT_TRUE(frame_->isVisible());
}

TEST_F(HideFramesTest, WithoutTheHintAClickStillEndsTheWait) {
    const auto command = makeCommand(false);
    EXPECT_FALSE(command->showsHint());
    ASSERT_TRUE(command->start({}, &sender_));
    ASSERT_NE(command->getWindow(), nullptr);
    // With showHint false the window has no message object, yet it still waits for and accepts the
    // click.
    EXPECT_EQ(command->getWindow()->getMessage(), nullptr);
    EXPECT_EQ(command->getState(), UserCmdHideFrames::kHidden);
    command->getWindow()->finish();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(log_, (usercmdtest::Log{"HideFrames finished 1"}));
}

TEST_F(HideFramesTest, AClickOnAnotherWindowIsIgnored) {
    const auto command = makeCommand(false);
    ASSERT_TRUE(command->start({}));
    // This window is built with the command as its first argument, but it is not the window the
    // command made; marking it waiting lets finish() act like a click on it.
    const auto other = owned(new tov::ClickWaitWindow(command.get(), false));
    other->setWaiting(true);
    other->finish();
    // The command ignores that click and keeps waiting; only its own window's finish() below ends
    // the run.
    EXPECT_TRUE(command->isRunning());
    EXPECT_FALSE(frame_->isVisible());
    command->getWindow()->finish();
    EXPECT_FALSE(command->isRunning());
}

TEST_F(HideFramesTest, WithoutAParentTheCommandFinishesAtOnceWithZero) {
    // A null parent leaves the command no screen to put a window on, so start() returns true,
    // reports result 0 at once, and takes neither a hide nor a pause.
    UserCmdHideFrames command(hider_, nullptr, pause_, true);
    EXPECT_TRUE(command.start({}, &sender_));
    EXPECT_FALSE(command.isRunning());
    EXPECT_EQ(log_, (usercmdtest::Log{"HideFrames finished 0"}));
    EXPECT_EQ(hider_.getHideCount(), 0);
    EXPECT_EQ(pause_.pauseCount(), 0);
}

TEST_F(HideFramesTest, ACommandDestroyedWhileWaitingTakesItsWindowAndPauseWithIt) {
    auto command = makeCommand(true);
    ASSERT_TRUE(command->start({}));
    // This extra reference keeps the window alive after the command is gone, so its state can
    // still be checked.
    ComponentRef<tov::ClickWaitWindow> window{command->getWindow()};
    // Destroying the command mid-wait must undo everything start() did: the window is detached and
    // stops waiting, the hint goes inactive, the screen loses its focus child and the pause is
    // released.
    command.reset();
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(window->isWaiting());
    EXPECT_EQ(window->getMessage()->getState(), tov::ClickWaitMessage::kInactive);
    EXPECT_EQ(screen_->getFocusChild(), nullptr);
    EXPECT_EQ(pause_.pauseCount(), 0);
    // A click that reaches the window now tells no one.
    window->finish();
}

}  // namespace
