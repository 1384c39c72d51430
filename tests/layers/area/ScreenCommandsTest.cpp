// The screen fades: timing and colours of 0x90 and 0x91, fast forward, and
// what a prepared graph transition leaves them.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "tests/layers/area/AreaWorld.h"

namespace {

using velmarin::test::CodeStream;
using velmarin::test::Frame;
using S = tov::ScreenCmdExecutor;
using velmarin::test::kGirl;
using velmarin::test::kRoom;

// Colour that a fade to white leaves on every pixel, compared through filled().
constexpr std::uint32_t kWhite = 0xFFFFFF;

class ScreenCommandsTest : public velmarin::test::AreaTest {
protected:
    // Builds the expected frame of a fade that has finished on one colour: kWidth * kHeight
    // pixels, all of that colour.
    Frame filled(std::uint32_t colour) const { return Frame(kWidth * kHeight, colour); }
};

// With no operands the hide fades to black over the default duration, which the effector counts as
// 1000 steps.
TEST_F(ScreenCommandsTest, HidingWithoutOperandsFadesToBlackOverASecond) {
    showPicture(kRoom);
    const Frame picture = frame();
    run(CodeStream().command(S::kHide).end());
    ASSERT_TRUE(executing());
    EXPECT_EQ(effector.getStepCount(), 1000);
    // Ticking to exactly 500 ms puts the effector at the midpoint, so the frame must match the
    // halfway blend of the picture and black.
    tickUntilElapsed(500);
    ASSERT_EQ(effector.getElapsedMs(), 500);
    velmarin::test::expectHalfwayCrossFade(picture, filled(0), frame(), 97, 2);
    tickToEnd();
    EXPECT_FALSE(executing());
    // Once the fade ends, the screen is hidden, keeps black as its colour and no longer shows its
    // children.
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(screen->color(), 0);
    EXPECT_FALSE(screen->areChildrenShown());
    EXPECT_EQ(frame(), filled(0));
}

TEST_F(ScreenCommandsTest, ColourChoicesOfBothFades) {
    showPicture(kRoom);
    const Frame picture = frame();
    // Fading out, a choice of 0 is white.
    run(CodeStream().command(S::kHide).intOperand(0, 100).intOperand(1, 0).end());
    tickToEnd();
    EXPECT_EQ(frame(), filled(kWhite));
    EXPECT_EQ(screen->color(), 0xFFFFFF);
    // Fading in, a negative choice starts from white.
    run(CodeStream().command(S::kShow).intOperand(0, 100).intOperand(1, -1).end());
    ASSERT_TRUE(executing());
    // The fade in starts from the chosen colour before any tick, so the first frame is already all
    // white.
    EXPECT_EQ(frame(), filled(kWhite));
    tickToEnd();
    EXPECT_FALSE(executing());
    // It ends on the picture that the fade out covered, and the screen and its children are shown
    // again.
    EXPECT_EQ(frame(), picture);
    EXPECT_FALSE(screen->isHidden());
    EXPECT_TRUE(screen->areChildrenShown());
    // Fading out with a negative choice is black; fading in with 0 from black.
    run(CodeStream().command(S::kHide).intOperand(0, 100).intOperand(1, -1).end());
    tickToEnd();
    EXPECT_EQ(frame(), filled(0));
    run(CodeStream().command(S::kShow).intOperand(0, 100).intOperand(1, 0).end());
    // A choice of 0 when fading in starts from black, the opposite of what 0 means when fading
    // out.
    EXPECT_EQ(frame(), filled(0));
    tickToEnd();
    EXPECT_EQ(frame(), picture);
}

TEST_F(ScreenCommandsTest, FastForwardSwitchesBothWithinTheSameStep) {
    showPicture(kRoom);
    const Frame picture = frame();
    speed->startForced();
    // Under forced speed a fade with the default duration still finishes inside run, so nothing is
    // left executing and the final frame is already there.
    run(CodeStream().command(S::kHide).intOperand(1, 0).end());
    EXPECT_FALSE(executing());
    EXPECT_EQ(frame(), filled(kWhite));
    run(CodeStream().command(S::kShow).intOperand(1, -1).end());
    EXPECT_FALSE(executing());
    EXPECT_EQ(frame(), picture);
    speed->stop();
}

TEST_F(ScreenCommandsTest, AFrozenGraphDisplayKeepsTheEffector) {
    showPicture(kRoom);
    // Replacing the scene with operand 1 of -1 leaves the graph frozen, and the hide that follows
    // in the same stream neither stays executing nor hides the screen.
    run(CodeStream().command(tov::GraphCmdExecutor::kReplaceScene).intOperand(0, kGirl).intOperand(1, -1).end()
            .command(S::kHide).end());
    EXPECT_FALSE(executing());
    EXPECT_FALSE(screen->isHidden());
    EXPECT_TRUE(graph->isFrozen());
}

TEST_F(ScreenCommandsTest, SkipEndsTheFadeAndSavingNeedsAWaitingCommand) {
    showPicture(kRoom);
    lumo::io::ByteArrayOutputStream out;
    // Saving with no fade in progress throws, while saving during a running hide does not.
    EXPECT_THROW(screenCommands->saveState(out), lumo::io::IOException);
    run(CodeStream().command(S::kHide).end());
    ASSERT_TRUE(executing());
    EXPECT_NO_THROW(screenCommands->saveState(out));
    // Pausing the commands reaches the effector as its kPaused state.
    screenCommands->pause();
    EXPECT_EQ(effector.getState(), tov::ImageEffector::kPaused);
    screenCommands->resume();
    // After resume, skip ends the fade, and runSlices lets the executor finish so the black end
    // frame is in place.
    screenCommands->skip();
    runSlices();
    EXPECT_FALSE(executing());
    EXPECT_EQ(frame(), filled(0));
}

}  // namespace
