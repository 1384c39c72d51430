/*
 * Tests the SDL-backed raw window. It turns SDL events into Windows-style messages and hands them
 * to raw listeners, newest first, until one handles a message. The window and the recorder
 * listener come from SdlWindowTest. Most tests push SDL events, pump them, and compare the
 * messages with their wParam and lParam packing. Others call handleMessage or handleSdlEvent
 * directly. Further tests cover failed creation, close and destroy order, termination signals that
 * close through WM_CLOSE, generated class names, and an App whose loop ends when its main window
 * closes.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/App.h"
#include "platform/core/TimerTask.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace lumo::core;
using velmarin::test::RawMessage;
using velmarin::test::RecordingRawListener;
using velmarin::test::SdlWindowTest;
using velmarin::test::pumpEvents;

namespace {

using WindowSdlRawTest = SdlWindowTest;

// A window SDL refuses to make ends its creation with SDL's own reason in the log.
TEST(WindowSdlRawCreateTest, AWindowSdlRefusesIsLoggedWithItsReason) {
    // Captures error lines of the WindowCreation log. A width of 40000 makes create fail with
    // exactly one logged line: the fixed text with the size, followed by SDL's non-empty reason.
    const auto log = velmarin::test::captureLog(u"WindowCreation", lumo::log::kLevelError);
    Window window(std::make_unique<WindowSdl>());
    window.setClientSize(40000, 200);
    EXPECT_FALSE(window.create());
    ASSERT_EQ(log->lines.size(), 1u);
    const std::u16string said = u"The window of 40000 x 200 pixels could not be created: ";
    EXPECT_EQ(log->lines[0].substr(0, said.size()), said);
    EXPECT_GT(log->lines[0].size(), said.size());
}

TEST_F(WindowSdlRawTest, NewestListenerIsAskedFirstAndAHandledMessageStopsThere) {
    // newer is added after the fixture's recorder, so it is asked first. Returning 42 for WM_USER
    // stops the message there.
    RecordingRawListener newer;
    sdl->getRaw().addListener(&newer);
    newer.handles = WM_USER;
    newer.result = 42;
    EXPECT_EQ(sdl->getRaw().handleMessage(WM_USER, 1, 2), 42);
    EXPECT_EQ(newer.messages(), std::vector<std::uint32_t>{WM_USER});
    EXPECT_TRUE(recorder.received.empty());

    // Not handled by the newer one: the older one sees it next.
    EXPECT_EQ(sdl->getRaw().handleMessage(WM_USER + 1, 3, 4), 0);
    // The fourth field is false because the window still exists; the test below sees it true only
    // for WM_NCDESTROY.
    EXPECT_EQ(recorder.received, (std::vector<RawMessage>{{WM_USER + 1, 3, 4, false}}));
    // Removed before the local goes out of scope.
    sdl->getRaw().removeListener(&newer);
}

TEST_F(WindowSdlRawTest, AddingTwiceKeepsOneEntryAndRemovingAStrangerDoesNothing) {
    // The fixture has already registered recorder. A second add must not make it hear the message
    // twice, and removing a listener that was never added must not disturb the list.
    sdl->getRaw().addListener(&recorder);
    RecordingRawListener stranger;
    sdl->getRaw().removeListener(&stranger);
    sdl->getRaw().handleMessage(WM_USER, 0, 0);
    EXPECT_EQ(recorder.received.size(), 1u);
}

TEST_F(WindowSdlRawTest, ListenersHearOfTheWindowGoing) {
    RecordingRawListener other;
    sdl->getRaw().addListener(&other);
    // Resetting the window tells each listener once of its detachment, and sends WM_DESTROY then
    // WM_NCDESTROY.
    window.reset();
    EXPECT_EQ(recorder.detached, 1);
    EXPECT_EQ(other.detached, 1);
    EXPECT_EQ(other.messages(), (std::vector<std::uint32_t>{WM_DESTROY, WM_NCDESTROY}));
    // WM_NCDESTROY arrives with the window already forgotten.
    EXPECT_FALSE(other.received[0].windowGone);
    EXPECT_TRUE(other.received[1].windowGone);
}

TEST_F(WindowSdlRawTest, CloseButtonClosesThroughWmCloseAndDestroys) {
    // The close button becomes WM_SYSCOMMAND with SC_CLOSE, then WM_CLOSE. Left unhandled,
    // WM_CLOSE leads to destruction, after which the SDL window pointer is null.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    pumpEvents();
    EXPECT_EQ(recorder.messages(), (std::vector<std::uint32_t>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(recorder.received[0].wParam, SC_CLOSE);
    EXPECT_EQ(sdl->getRaw().sdlWindow(), nullptr);
}

TEST_F(WindowSdlRawTest, AListenerTakingWmCloseKeepsTheWindow) {
    // Handling WM_CLOSE cancels the close. SDL_QUIT brings WM_CLOSE alone, without the
    // WM_SYSCOMMAND that the close button sends.
    recorder.handles = WM_CLOSE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pumpEvents();
    EXPECT_EQ(recorder.messages(), std::vector<std::uint32_t>{WM_CLOSE});
    EXPECT_NE(sdl->getRaw().sdlWindow(), nullptr);
}

// Whether the signal has a handler (raising it otherwise ends the test program).
bool signalIsCaught(int signal) {
    struct sigaction current {};
    // A null new action only reads the current handler, so the check changes nothing.
    sigaction(signal, nullptr, &current);
    return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

// A termination signal, on whichever thread it lands and however long before
// the next pump, closes the window as its close button does, once.
TEST_F(WindowSdlRawTest, ATerminationSignalClosesTheWindowThroughWmClose) {
    // Four cases: SIGTERM and SIGINT, each raised on this thread and on a short-lived thread
    // joined before the pump. Each must give one WM_CLOSE at the next pump and nothing at the pump
    // after.
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const bool otherThread : {false, true}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (otherThread ? " on another thread" : ""));
            ASSERT_TRUE(signalIsCaught(signal));
            recorder.received.clear();
            recorder.handles = WM_CLOSE;  // keeps the window for the next case
            if (otherThread)
                std::thread([signal] { raise(signal); }).join();
            else
                raise(signal);
            pumpEvents();
            EXPECT_EQ(recorder.messages(), std::vector<std::uint32_t>{WM_CLOSE});
            recorder.received.clear();
            pumpEvents();
            EXPECT_TRUE(recorder.received.empty());
        }
    }
    recorder.handles = 0xFFFFFFFF;  // handles nothing
    // With WM_CLOSE now unhandled, one more SIGTERM destroys the window at the pump.
    raise(SIGTERM);
    pumpEvents();
    EXPECT_EQ(sdl->getRaw().sdlWindow(), nullptr);
}

// A loop asleep with nothing to do wakes for a termination signal that lands
// on another thread.
TEST_F(WindowSdlRawTest, ATerminationSignalOnAnotherThreadWakesAnIdleLoop) {
    ASSERT_TRUE(signalIsCaught(SIGTERM));
    AppSdl& platform = AppSdl::getInstance();
    // Nothing is pending first.
    platform.waitForEvents(0);
    pumpEvents();
    recorder.received.clear();
    recorder.handles = WM_CLOSE;
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        raise(SIGTERM);
    });
    // Woken by the signal a tenth of a second in, not at the end of the
    // wait, which lies far beyond any delay a loaded machine adds.
    const auto start = std::chrono::steady_clock::now();
    // The sender raises SIGTERM after 100 ms. The check only needs the wait of 600000 to end well
    // under 300 seconds, and the WM_CLOSE then arrives at the next pump.
    platform.waitForEvents(600000);
    const auto waited = std::chrono::steady_clock::now() - start;
    sender.join();
    EXPECT_LT(waited, std::chrono::seconds(300));
    pumpEvents();
    EXPECT_EQ(recorder.messages(), std::vector<std::uint32_t>{WM_CLOSE});
}

// A request the main loop cannot take, its thread held where no pump runs (a
// start-up box waiting for an answer, say), ends the program as the signal's
// default would, after a grace the loop would have had.
TEST(TerminationRequest, OneTheMainLoopNeverTakesEndsTheProgramAsTheSignalWould) {
    // The threadsafe style runs the death test in a freshly started copy of the program. The child
    // makes the app instance, raises SIGTERM and sleeps 60 s without pumping. It must die of
    // SIGTERM before the sleep ends, because reaching std::exit(0) fails the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AppSdl::getInstance();
            raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A forked copy of the program (SDL's message box helper) has no watcher and
// no loop: a termination request ends it as by default.
TEST(TerminationRequest, AForkedCopyEndsOnItAsByDefault) {
    // The instance is made before fork, so the child inherits whatever signal handling it
    // installed. A child that survives the raise calls _exit(0) and skips the exit handlers, so
    // the check below fails.
    AppSdl::getInstance();
    const pid_t copy = fork();
    if (copy == 0) {
        raise(SIGTERM);
        _exit(0);
    }
    ASSERT_GT(copy, 0);
    int status = 0;
    ASSERT_EQ(waitpid(copy, &status, 0), copy);
    // WIFSIGNALED and WTERMSIG read the child's status, and the raw status is printed on failure.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST_F(WindowSdlRawTest, EventsOfOtherWindowsAreLeftAlone) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // A window ID 100 above this window's matches no window here. handleSdlEvent returns false and
    // sends no message.
    e.key.windowID = windowId() + 100;
    e.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(sdl->getRaw().handleSdlEvent(e));
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(WindowSdlRawTest, FocusChangesActivateAndDeactivateInWindowsOrder) {
    // Gaining focus sends WM_ACTIVATEAPP, WM_ACTIVATE, then WM_SETFOCUS. Losing it sends
    // WM_ACTIVATE with WA_INACTIVE first, then WM_ACTIVATEAPP and WM_KILLFOCUS. hasFocus follows
    // each change.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpEvents();
    EXPECT_EQ(recorder.messages(), (std::vector<std::uint32_t>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_TRUE(window->hasFocus());
    recorder.received.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpEvents();
    EXPECT_EQ(recorder.messages(), (std::vector<std::uint32_t>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(recorder.received[0].wParam, WA_INACTIVE);
    EXPECT_FALSE(window->hasFocus());
}

TEST_F(WindowSdlRawTest, KeyMessagesCarryVirtualKeysAndTheWindowsKeyFlags) {
    pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    pushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pumpEvents();
    const auto downs = recorder.only(WM_KEYDOWN);
    const auto ups = recorder.only(WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].wParam, 27u);
    // The low bits hold a repeat count of 1. A repeated down also sets bit 30, the previous-state
    // bit, and a release sets bits 30 and 31, giving 0xC0000001.
    EXPECT_EQ(downs[0].lParam, 1);
    EXPECT_EQ(downs[1].lParam, (1 | (1 << 30)));
    EXPECT_EQ(ups[0].lParam, static_cast<LPARAM>(0xC0000001u));
    // Escape types its control character, as translated key messages give it.
    const auto chars = recorder.only(WM_CHAR);
    // Two WM_CHAR messages come, for the down and its repeat; the release types nothing.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, 27u);
}

TEST_F(WindowSdlRawTest, AltCombinationsAreSystemKeys) {
    pushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
    pushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    pushKey(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    pushKey(false, SDLK_LALT, SDL_SCANCODE_LALT);
    pumpEvents();
    // While Alt is held, every key message is a system key message, Alt's own down and up
    // included.
    EXPECT_EQ(recorder.messages(),
              (std::vector<std::uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_EQ(recorder.received[1].wParam, VK_RETURN);
}

TEST_F(WindowSdlRawTest, TextBeyondTheBmpArrivesAsTwoSurrogates) {
    pushText("a\xF0\x9F\x98\x80");
    pumpEvents();
    // 'a' arrives as one WM_CHAR, and the character beyond the BMP as its two UTF-16 surrogates,
    // high first.
    const auto chars = recorder.only(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, u'a');
    EXPECT_EQ(chars[1].wParam, 0xD83Du);
    EXPECT_EQ(chars[2].wParam, 0xDE00u);
}

TEST_F(WindowSdlRawTest, MouseMessagesCarryClientPointsAndButtonFlags) {
    pushButton(true, SDL_BUTTON_LEFT, 1, 10, 20);
    pushMotion(-5, 30);
    pushButton(false, SDL_BUTTON_LEFT, 1, 11, 21);
    pushButton(true, SDL_BUTTON_X1, 1, 1, 2);
    pumpEvents();
    EXPECT_EQ(recorder.messages(),
              (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_XBUTTONDOWN}));
    EXPECT_EQ(recorder.received[0].wParam, MK_LBUTTON);
    // The lParam packs y in the high 16 bits and x in the low: (20 << 16) | 10. The move's x of -5
    // is kept as the 16-bit value 0xFFFB.
    EXPECT_EQ(recorder.received[0].lParam, (20 << 16) | 10);
    // The move comes with the left button still down, so it carries MK_LBUTTON; the release
    // carries no button flags.
    EXPECT_EQ(recorder.received[1].wParam, MK_LBUTTON);
    EXPECT_EQ(recorder.received[1].lParam, static_cast<LPARAM>((30u << 16) | 0xFFFBu));
    EXPECT_EQ(recorder.received[2].wParam, 0u);
    // An X button puts its number in the high word and its MK flag in the low word.
    EXPECT_EQ(recorder.received[3].wParam, (XBUTTON1 << 16) | MK_XBUTTON1);
}

TEST_F(WindowSdlRawTest, EverySecondClickOfASeriesIsADoubleClick) {
    // Click counts 1 to 4: counts 2 and 4 become WM_RBUTTONDBLCLK, 1 and 3 plain downs, and every
    // up stays WM_RBUTTONUP.
    for (std::uint8_t clicks = 1; clicks <= 4; ++clicks) {
        pushButton(true, SDL_BUTTON_RIGHT, clicks, 0, 0);
        pushButton(false, SDL_BUTTON_RIGHT, clicks, 0, 0);
    }
    pumpEvents();
    EXPECT_EQ(recorder.messages(),
              (std::vector<std::uint32_t>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDOWN,
                                          WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}));
}

TEST_F(WindowSdlRawTest, LeaveIsReportedOnlyAfterTracking) {
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pumpEvents();
    EXPECT_TRUE(recorder.only(WM_MOUSELEAVE).empty());
    // After trackMouseLeave, two leaves give one WM_MOUSELEAVE, so each tracking reports a single
    // leave.
    sdl->getRaw().trackMouseLeave();
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pumpEvents();
    EXPECT_EQ(recorder.only(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(WindowSdlRawTest, KeyStateFollowsTheMessagesAndFocusLossClearsIt) {
    pushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    pumpEvents();
    // Left shift sets both the generic key and the left-side key, but not the right; losing focus
    // clears the state.
    EXPECT_TRUE(sdl->getRaw().isKeyDown(VK_SHIFT));
    EXPECT_TRUE(sdl->getRaw().isKeyDown(VK_LSHIFT));
    EXPECT_FALSE(sdl->getRaw().isKeyDown(VK_RSHIFT));
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpEvents();
    EXPECT_FALSE(sdl->getRaw().isKeyDown(VK_SHIFT));
}

TEST(WindowSdlRawClassTest, GeneratedClassNamesCountUp) {
    // Two raw windows with default parameters each get a generated name: a shared prefix plus a
    // number, the second one more than the first.
    WindowSdlRaw first, second;
    WindowSdlRawCreateParam param;
    const std::u16string a = first.registerClass(param);
    const std::u16string b = second.registerClass(param);
    const std::u16string prefix = u"pendrake WindowWin32RawCreateParam ";
    ASSERT_EQ(a.substr(0, prefix.size()), prefix);
    ASSERT_EQ(b.substr(0, prefix.size()), prefix);
    EXPECT_EQ(std::stoi(std::string(b.begin() + prefix.size(), b.end())),
              std::stoi(std::string(a.begin() + prefix.size(), a.end())) + 1);
    // A className is used as given, and a registeredClassName wins over it when both are set.
    param.className = u"Maker.Game";
    EXPECT_EQ(first.registerClass(param), u"Maker.Game");
    param.registeredClassName = u"Existing";
    EXPECT_EQ(first.registerClass(param), u"Existing");
}

class ClosingApp : public App {
public:
    ClosingApp() : App(u"closing") {}
    // Creates a fixed-size main window and schedules close_ with 10, so the close arrives after
    // the loop starts. A failed create makes init return false.
    bool init() override {
        auto window = std::make_shared<Window>(std::make_unique<WindowSdl>());
        window->setTitle(u"closing");
        window->setFixedClientSize(200, 100);
        if (!window->create()) return false;
        setMainWindow(window);
        TimerTask::schedule(&close_, 10);
        return true;
    }
    // Counts calls, so the test can check that the main window's destruction is reported once.
    void onMainWindowDestroyed() override { ++destroyed; }
    int destroyed = 0;

private:
    // Presses the close button from inside the running loop.
    struct CloseTask : TimerTask {
        // Builds a window close event aimed at the main window's SDL ID and pushes it onto SDL's
        // queue. The running loop handles it like a press of the close button.
        void run() override {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            auto* impl = static_cast<WindowSdl*>(getCurrentApp()->getMainWindow()->getImpl());
            e.window.windowID = SDL_GetWindowID(impl->getRaw().sdlWindow());
            SDL_PushEvent(&e);
        }
    } close_;
};

TEST(WindowSdlRawAppTest, ClosingTheWindowEndsTheProgramWithZero) {
    // initFromMain with no arguments sets up the platform. run must return true, the destroyed
    // counter must reach 1, and the exit code must stay 0.
    AppPlatformImpl& platform = initFromMain(0, nullptr);
    ClosingApp app;
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.destroyed, 1);
    EXPECT_EQ(platform.getExitCode(), 0);
}

}  // namespace
