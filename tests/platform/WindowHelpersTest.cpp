/*
 * Exercises three window helpers against an SDL test window. The mouse hider hides the cursor once
 * it rests in a focused full-screen window. The screen-saver suppressor disables the screen saver
 * and drops screen-saver system commands. The clipboard is checked for a text round trip. The
 * hider tests call its periodic check run() directly rather than waiting on the timer, and feed
 * focus changes as pushed window events.
 */
#include <gtest/gtest.h>

#include "platform/core/Clipboard.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowScreenSaverSuppressor.h"
#include "platform/sdl/WindowMouseHiderSdl.h"
#include "tests/platform/WindowTestSupport.h"

using namespace lumo::core;
using velmarin::test::SdlWindowTest;
using velmarin::test::pumpEvents;

namespace {

class MouseHiderTest : public SdlWindowTest {
protected:
    // The SDL implementation is reached through getImpl so its check can be driven by hand. The
    // cursor is forced visible and moved to (10,10) before the first check, so counting starts
    // from a known resting position.
    void SetUp() override {
        SdlWindowTest::SetUp();
        hider = std::make_shared<WindowMouseHider>(*window);
        impl = static_cast<WindowMouseHiderSdl*>(hider->getImpl());
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WarpMouseInWindow(sdl->getRaw().sdlWindow(), 10, 10);
        impl->run();  // takes the position as the resting one
    }
    void TearDown() override {
        hider.reset();
        SdlWindowTest::TearDown();
    }
    void focus(bool on) {
        // Pumping right after pushing makes the hider see the focus change before the test's next
        // step.
        pushWindowEvent(on ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        pumpEvents();
    }
    void runChecks(int n) {
        for (int i = 0; i < n; ++i) impl->run();
    }
    static bool cursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    std::shared_ptr<WindowMouseHider> hider;
    WindowMouseHiderSdl* impl = nullptr;
};

TEST_F(MouseHiderTest, HidesAtTheTwentiethRestingCheckInFocusedFullScreen) {
    ASSERT_TRUE(window->setFullscreen(true));  // no handler: only the state changes
    focus(true);
    // The check runs every 200 ms, as another test asserts, so 20 resting checks are about four
    // seconds. The 19th still shows the cursor and the 20th hides it.
    runChecks(19);
    EXPECT_TRUE(cursorShown());
    runChecks(1);
    EXPECT_FALSE(cursorShown());
    EXPECT_TRUE(impl->isHidden());
    // A movement shows it at the next check.
    SDL_WarpMouseInWindow(sdl->getRaw().sdlWindow(), 11, 10);
    runChecks(1);
    EXPECT_TRUE(cursorShown());
}

TEST_F(MouseHiderTest, FocusLossShowsTheCursorAtOnce) {
    window->setFullscreen(true);
    focus(true);
    runChecks(20);
    ASSERT_FALSE(cursorShown());
    focus(false);
    EXPECT_TRUE(cursorShown());
}

TEST_F(MouseHiderTest, NeverHidesInAWindowOrWithoutFocus) {
    focus(true);
    // The first 40 checks run windowed with focus, and the next 40 run full screen without focus.
    // That is twice the hiding threshold each time.
    runChecks(40);
    EXPECT_TRUE(cursorShown());
    window->setFullscreen(true);
    focus(false);
    runChecks(40);
    EXPECT_TRUE(cursorShown());
}

TEST_F(MouseHiderTest, DisablingShowsAtOnceAndTheTaskRunsEvery200Ms) {
    window->setFullscreen(true);
    focus(true);
    runChecks(20);
    ASSERT_FALSE(cursorShown());
    hider->setEnabled(false);
    EXPECT_TRUE(cursorShown());
    EXPECT_FALSE(hider->isEnabled());
    EXPECT_EQ(impl->kind(), TimerTask::kFixedDelay);
    // 200 ms written as 200'000'000 means the period is counted in nanoseconds.
    EXPECT_EQ(impl->period(), 200'000'000);
}

TEST_F(MouseHiderTest, DestroyingTheHiderLeavesNoHiddenCursor) {
    window->setFullscreen(true);
    focus(true);
    runChecks(20);
    ASSERT_FALSE(cursorShown());
    // The cursor is hidden when the hider goes away, and destruction must show it again.
    hider.reset();
    EXPECT_TRUE(cursorShown());
}

using ScreenSaverTest = SdlWindowTest;

TEST_F(ScreenSaverTest, RefusesScreenSaverCommandsWhileEnabled) {
    auto suppressor = std::make_shared<WindowScreenSaverSuppressor>(*window);
    // Creating the suppressor alone disables SDL's screen saver.
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    struct Case {
        WPARAM command;
        bool refused;
    };
    // WM_SYSCOMMAND with the first three commands must be dropped before reaching the recorder,
    // while SC_MINIMIZE passes through.
    const Case cases[] = {{SC_SCREENSAVE, true}, {0xF142, true}, {SC_MONITORPOWER, true}, {SC_MINIMIZE, false}};
    for (const Case& c : cases) {
        recorder.received.clear();
        sdl->getRaw().handleMessage(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(recorder.received.empty(), c.refused) << std::hex << c.command;
    }
    // Disabling the suppressor re-enables the screen saver and lets SC_SCREENSAVE reach the
    // recorder again. Destroying the suppressor afterwards, even once it is enabled again, leaves
    // the screen saver enabled.
    suppressor->setEnabled(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    recorder.received.clear();
    sdl->getRaw().handleMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_EQ(recorder.received.size(), 1u);
    suppressor->setEnabled(true);
    suppressor.reset();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(ClipboardTest, TextRoundTripsThroughUtf8) {
    const std::u16string texts[] = {u"plain", u"\u65E5\u672C\u8A9E \U0001F600", u""};
    for (const std::u16string& text : texts) {
        lumo::util::setClipboardText(text);
        // back starts as non-empty, so a success that never wrote the text would not compare
        // equal.
        std::u16string back = u"stale";
        const bool got = lumo::util::getClipboardText(back);
        if (text.empty()) {
            EXPECT_FALSE(got);  // an empty clipboard holds no text
        } else {
            EXPECT_TRUE(got);
            EXPECT_EQ(back, text);
        }
    }
}

}  // namespace
