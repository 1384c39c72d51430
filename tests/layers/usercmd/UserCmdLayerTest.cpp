/*
 * Exercises UserCmdLayer as a push or toggle button tied to counting user commands. The tests
 * check which picture shows in each mouse state, when commands run, how the button follows its
 * commands' enabled state, and how its record saves and reloads. The ToolTip tests drive the
 * global timer manager with a fake clock and reset that manager on both sides of each test. The
 * routed tests place a button under a ScreenInputComponent and pump the message queue, to show
 * that presses on the button never bubble to the root.
 */
#include "tests/layers/usercmd/UserCmdLayerFixture.h"

#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/layers/RecordDamage.h"
#include "tests/support/FakeClock.h"

namespace {

using tov::UserCmdLayer;
using namespace velmarin::test;

TEST_F(UserCmdLayerTest, PushButtonRunsItsSecondCommandOnReleaseOverIt) {
    auto save = addCommand(u"Save");
    // keepRunning leaves Save running after the release, and that is what keeps the button
    // disabled until finish(0) below.
    save->keepRunning = true;
    auto button = addButton(5);
    button->setSecondUserCmd(u"Save");
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));

    enter(*button);
    EXPECT_EQ(button->shownImage(), picture(kButtonRollover));
    EXPECT_TRUE(press(*button));
    // Pressed while hovered shows the pressed-rollover picture, but a push button with a second
    // command does not run on press.
    EXPECT_EQ(button->shownImage(), picture(kButtonPressedRollover));
    EXPECT_EQ(save->runs, 0);
    EXPECT_TRUE(release(*button));
    EXPECT_EQ(save->runs, 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->shownImage(), picture(kButtonDisabled));
    // Disabled: a press is still taken, but nothing runs.
    EXPECT_TRUE(press(*button));
    EXPECT_TRUE(release(*button));
    EXPECT_EQ(save->runs, 1);
    save->finish(0);
    EXPECT_TRUE(button->isEnabled());
    // The pointer never left, so on being enabled again the button goes straight back to its
    // rollover picture.
    EXPECT_EQ(button->shownImage(), picture(kButtonRollover));

    // Pressed, moved off, released: nothing runs.
    press(*button);
    leave(*button);
    // Once the pointer leaves, the button shows normal even though the press has not ended, and
    // the release that follows runs nothing.
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));
    release(*button);
    EXPECT_EQ(save->runs, 1);
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));
}

TEST_F(UserCmdLayerTest, PushButtonWithOnlyTheFirstCommandRunsOnPressAndStaysEnabled) {
    auto menu = addCommand(u"Menu");
    menu->keepRunning = true;
    auto button = addButton(5);
    button->setUserCmd(u"Menu");
    enter(*button);
    press(*button);
    // With no second command the first command runs on the press itself.
    EXPECT_EQ(menu->runs, 1);
    EXPECT_TRUE(button->isEnabled());
    release(*button);
    menu->disable();
    // Disabling the first command does not disable the button; the press below is refused by the
    // command, not the button.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->shownImage(), picture(kButtonRollover));
    // Refused by the command itself while running and disabled.
    press(*button);
    EXPECT_EQ(menu->runs, 1);
}

TEST_F(UserCmdLayerTest, ToggleButtonFollowsTwoCommandsThatDisableEachOther) {
    auto on = addCommand(u"AutoOn");
    auto off = addCommand(u"AutoOff");
    off->disable();
    // Each run disables its own command and enables the other, so exactly one of the pair is
    // enabled at a time.
    on->onRun = [&] { on->disable(), off->enable(); };
    off->onRun = [&] { off->disable(), on->enable(); };
    auto button = addButton(5);
    button->setToggleMode(true);
    button->setUserCmd(u"AutoOn");
    button->setSecondUserCmd(u"AutoOff");
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));

    // A toggle acts on press, and its pressed state tracks which command is enabled: off enabled
    // means pressed.
    press(*button);
    EXPECT_EQ(on->runs, 1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->shownImage(), picture(kButtonPressed));
    release(*button);
    EXPECT_TRUE(button->isPressed());
    press(*button);
    EXPECT_EQ(off->runs, 1);
    EXPECT_FALSE(button->isPressed());

    // The mode switched elsewhere moves the button along.
    on->disable();
    off->enable();
    // Flipping the commands directly, with no click, moves the button to pressed. With both
    // commands disabled, the button is disabled too.
    EXPECT_TRUE(button->isPressed());
    off->disable();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->shownImage(), picture(kButtonDisabled));
}

TEST_F(UserCmdLayerTest, StateWithoutPictureShowsNoneAndUnknownNamesRebindOnLoad) {
    auto button = addButton(5, false);
    // No command named "Later" exists yet, so the name is kept and the slot stays empty.
    button->setUserCmd(u"Later");
    EXPECT_EQ(button->firstCommand(), nullptr);
    enter(*button);
    // No rollover picture was set, so hovering shows no picture at all instead of falling back to
    // normal.
    EXPECT_EQ(button->shownImage(), nullptr);
    leave(*button);
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));

    const std::vector<std::uint8_t> record = savedLayerRecord(*button);
    auto later = addCommand(u"Later");
    auto loaded = std::dynamic_pointer_cast<UserCmdLayer>(loadLayerRecord(*type, record));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->firstName(), u"Later");
    EXPECT_EQ(loaded->firstCommand(), later);
    // The state left unset reads back as -1 after loading, while the set ones keep their indexes.
    EXPECT_EQ(loaded->getProperty(UserCmdLayer::kRollover), -1);
    EXPECT_EQ(loaded->getProperty(UserCmdLayer::kDisabled), kButtonDisabled);
    EXPECT_EQ(loaded->toolTipImage(), picture(kButtonToolTip));
    press(*loaded);
    EXPECT_EQ(later->runs, 1);
}

TEST_F(UserCmdLayerTest, RecordKeepsModeNamesAndToolTipPlace) {
    addCommand(u"A");
    addCommand(u"B");
    auto button = addButton(5);
    button->setToggleMode(true);
    button->setUserCmd(u"A");
    button->setSecondUserCmd(u"B");
    button->setToolTipPlace(7, -9, 3);
    auto loaded = std::dynamic_pointer_cast<UserCmdLayer>(loadLayerRecord(*type, savedLayerRecord(*button)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isToggleMode());
    EXPECT_EQ(loaded->secondName(), u"B");
    EXPECT_EQ(loaded->toolTipX(), 7);
    EXPECT_EQ(loaded->toolTipY(), -9);
    EXPECT_EQ(loaded->toolTipDepth(), 3);
    // Saving the loaded copy gives byte-for-byte the same record.
    EXPECT_EQ(savedLayerRecord(*loaded), savedLayerRecord(*button));
}

TEST_F(UserCmdLayerTest, DamagedRecordsFailCleanly) {
    auto button = addButton(5);
    button->setUserCmd(u"Save");
    expectDamagedRecordsFailCleanly(*type, savedLayerRecord(*button), ForeignRecord::kThrows);

    // A name longer than allowed is refused before its units are read.
    lumo::io::ByteArrayOutputStream out;
    out.write(reinterpret_cast<const std::uint8_t*>("UCLy"), 4);
    // After the four-byte tag and two zero words, the third word is a length one over
    // kMaxNameLength with no units behind it, so only a length check can raise the format error
    // expected.
    for (std::uint32_t v : {0u, 0u, UserCmdLayer::kMaxNameLength + 1}) lumo::io::writeUInt32(out, v);
    const std::vector<std::uint8_t> overlong(out.data(), out.data() + out.size());
    EXPECT_THROW(loadLayerRecord(*type, overlong), lumo::io::IOFormatException);
}

TEST_F(UserCmdLayerTest, ToolTipPropertyReloadsWhenRewrittenButStatePicturesDoNot) {
    auto button = addButton(5);
    const auto tip = button->toolTipImage();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getOffsetX(), kToolTipOriginX);
    // An index that names nothing leaves the tool tip without picture; the
    // same index written again then loads it once more.
    button->setProperty(UserCmdLayer::kToolTipImage, 40);
    button->update();
    EXPECT_EQ(button->toolTipImage(), nullptr);
    // Writing kButtonToolTip again reloads it, and the tool tip is the same image as before.
    button->setTooltipImage(kButtonToolTip);
    EXPECT_EQ(button->toolTipImage(), tip);

    EXPECT_EQ(button->getProperty(UserCmdLayer::kNormal), kButtonNormal);
    // Rewriting a state picture with its current index changes neither the property nor, after
    // update, the picture shown.
    button->setProperty(UserCmdLayer::kNormal, kButtonNormal);
    EXPECT_EQ(button->getProperty(UserCmdLayer::kNormal), kButtonNormal);
    button->update();
    EXPECT_EQ(button->shownImage(), picture(kButtonNormal));
    button->setProperty(UserCmdLayer::kNormal, kButtonPressed);
    button->update();
    EXPECT_EQ(button->shownImage(), picture(kButtonPressed));
    EXPECT_EQ(button->propertyInfo(UserCmdLayer::kToolTipImage)->resourceKind, tov::LayerPropertyInfo::kImage);
}

class ToolTipTest : public UserCmdLayerTest {
protected:
    // The timer manager is global, so it is reset here and in the destructor to keep pending tool
    // tip tasks from crossing tests.
    ToolTipTest() { lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting(); }
    ~ToolTipTest() override { lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting(); }

    // Moves the fake clock first, then runs every task due at the new time, so tasks fire exactly
    // when their delay has passed.
    void advance(std::uint64_t ms) {
        clock_.advanceMs(ms);
        lumo::core::GlobalTimerTaskManager::getInstance()->runDueTasks(static_cast<std::int64_t>(clock_.get()));
    }

    FakeClock clock_;
};

TEST_F(ToolTipTest, AppearsAfterTheDelayAtTheSummedPositionPlusOffset) {
    auto parent = addButton(4);
    parent->setProperty(tov::imageprop::kX, 100);
    parent->setProperty(tov::imageprop::kY, 50);
    parent->update();
    auto button = addButton(5);
    ASSERT_TRUE(manager.attachToParentLayer(button.get(), 4));
    button->setProperty(tov::imageprop::kX, 30);
    button->setProperty(tov::imageprop::kY, 20);
    // Scaled and rotated: the tool tip still uses the plain positions.
    button->setProperty(tov::imageprop::kSx, 3);
    button->setProperty(tov::imageprop::kAngle, 45);
    button->update();
    button->setToolTipPlace(5, -7, 2);
    const tov::ToolTip& tip = *type->toolTip();

    enter(*button);
    const lumo::imagecompo::Component* root = tree.screenArea();
    while (root->getParent()) root = root->getParent();
    EXPECT_EQ(tip.getParent(), root);
    advance(99);
    EXPECT_FALSE(tip.isVisible());
    // Not visible at 99 ms and visible at 100, so the delay is 100 ms.
    advance(1);
    EXPECT_TRUE(tip.isVisible());
    const std::int32_t graphX = tree.graphArea()->getX() + tree.screenArea()->getX();
    const std::int32_t graphY = tree.graphArea()->getY() + tree.screenArea()->getY();
    // X adds the graph and screen area offsets, then parent 100, button 30 and offset 5. Y does
    // the same with 50, 20 and -7. Scale 3 and angle 45 play no part.
    EXPECT_EQ(tip.getX(), graphX + 100 + 30 + 5);
    EXPECT_EQ(tip.getY(), graphY + 50 + 20 - 7);
    EXPECT_EQ(tip.getDepth(), 2);
    // The bounds start at minus the picture's origin, so the picture's origin point sits at the x
    // and y above.
    EXPECT_EQ(tip.getBounds(), (lumo::Rect{-kToolTipOriginX, -kToolTipOriginY, kToolTipWidth, kToolTipHeight}));

    leave(*button);
    EXPECT_FALSE(tip.isVisible());
    // Leaving hides the tool tip and also drops its picture.
    EXPECT_EQ(tip.image(), nullptr);
}

TEST_F(ToolTipTest, GoesOnPressAndOnEnteringAButtonWithoutToolTip) {
    auto button = addButton(5);
    const tov::ToolTip& tip = *type->toolTip();
    enter(*button);
    advance(100);
    ASSERT_TRUE(tip.isVisible());
    press(*button);
    // A press hides a shown tool tip at once.
    EXPECT_FALSE(tip.isVisible());
    release(*button);
    leave(*button);

    // Still pending when the press comes: it never appears.
    enter(*button);
    // A press while the delay is still running stops the tool tip from ever showing, even 200 ms
    // later.
    press(*button);
    advance(200);
    EXPECT_FALSE(tip.isVisible());
    release(*button);
    leave(*button);

    auto plain = addButton(6);
    // Index -1 leaves this button without a tool tip, and entering it hides the one shown for the
    // first button.
    plain->setTooltipImage(-1);
    enter(*button);
    advance(100);
    ASSERT_TRUE(tip.isVisible());
    enter(*plain);
    EXPECT_FALSE(tip.isVisible());

    // Leaving a button leaves another button's tool tip alone.
    enter(*button);
    advance(100);
    // Leaving a button whose tool tip is not showing does not hide another button's shown tool
    // tip.
    leave(*plain);
    EXPECT_TRUE(tip.isVisible());
}

namespace routed {

// Stands in for a click wait: it listens to the root's bubbling presses.
class RootPresses : public lumo::imagecompo::RoutedMouseEventListener {
public:
    // Counts only the left presses that reach the root, which is what a click wait would see.
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs&) override { ++presses; }
    int presses = 0;
};

// Dispatches until the queue is empty, so queued work from a click is done before the checks.
void pump() {
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
    }
}

TEST_F(UserCmdLayerTest, PressesOnTheButtonNeverReachTheRootEnabledOrNot) {
    auto screen = std::make_shared<FakeScreen2D>(640, 480);
    lumo::imagecompo::ScreenInputComponent root{screen};
    root.setVisible(true);
    root.setBounds(0, 0, 640, 480);
    RootPresses wait;
    root.addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &wait);
    auto save = addCommand(u"Save");
    auto button = addButton(5);
    button->setSecondUserCmd(u"Save");
    button->setProperty(tov::imageprop::kX, 100);
    button->setProperty(tov::imageprop::kY, 100);
    button->setProperty(tov::imageprop::kVisible, 1);
    button->update();
    // Moved from the graph area to this root, so the root's hit testing finds it at 100, 100.
    button->getParent()->removeChild(button.get());
    root.addChild(button.get());
    root.applyPendingChanges();

    // Each click moves the pointer to a point, presses and releases there, then pumps the queue.
    const auto click = [&](std::int32_t x, std::int32_t y) {
        root.mouseMove(x, y, 0);
        root.leftDown(x, y, MK_LBUTTON, false);
        root.leftUp(x, y, 0);
        pump();
    };
    click(105, 105);
    EXPECT_EQ(save->runs, 1);
    EXPECT_EQ(wait.presses, 0);
    save->disable();
    ASSERT_FALSE(button->isEnabled());
    click(106, 106);
    EXPECT_EQ(save->runs, 1);
    EXPECT_EQ(wait.presses, 0);
    // At 10, 10 there is no button, so this press bubbles to the root and is counted.
    click(10, 10);
    EXPECT_EQ(wait.presses, 1);
    // wait and root are locals destroyed at scope end, wait first, so the listener is removed and
    // the button detached before that.
    root.removeRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &wait);
    root.removeChild(button.get());
    pump();
}

}  // namespace routed

}  // namespace
