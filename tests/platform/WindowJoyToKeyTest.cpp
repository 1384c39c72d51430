/*
 * Tests the joystick-to-key attachment, which turns joystick axes and buttons into WM_KEYDOWN and
 * WM_KEYUP messages with press, repeat and release lParams. The fixture attaches two virtual SDL
 * joysticks and drives WindowJoyToKeySdl by hand. Each step advances a fake clock by 8 ms, takes
 * one capture tick, drains the samples taken up to that time into a recording sink, and repeats
 * held keys. KeyRepeatSettings sets the repeat timing, and WM_ACTIVATE stops and restarts capture.
 * A last test runs WindowJoyToKey on a real window in real time and watches its keyboard
 * listeners.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/sdl/WindowJoyToKeySdl.h"
#include "tests/support/FakeClock.h"

using namespace lumo::core;

namespace {

// One message the attachment sent. Equality and printing let whole sequences be compared, and
// shown on failure.
struct Sent {
    std::uint32_t message;
    WPARAM code;
    LPARAM lParam;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    // std::hex is undone after the lParam, so later output on the same stream stays decimal.
    return os << (s.message == WM_KEYDOWN ? "down " : "up ") << s.code << " 0x" << std::hex << s.lParam << std::dec;
}

constexpr LPARAM kPress = WindowJoyToKeySdl::kPressLParam;
constexpr LPARAM kRepeat = WindowJoyToKeySdl::kRepeatLParam;
constexpr LPARAM kRelease = WindowJoyToKeySdl::kReleaseLParam;

// The cases pin delay index 0 at 250 ms, 2 at 750 ms and 3 at 1000 ms, with 9 capped at 1000 ms
// like 3. Speed 0 repeats every 400 ms, 10 every 88 ms and 31 every 50 ms, with 99 held to 50 ms
// like 31.
TEST(KeyRepeatSettingsTest, FromKeyboardSettings) {
    struct Case {
        int delayIndex, speed, delayMs, intervalMs;
    };
    for (const Case& c : {Case{2, 10, 750, 88}, Case{0, 0, 250, 400}, Case{3, 31, 1000, 50}, Case{9, 99, 1000, 50}}) {
        const KeyRepeatSettings s = KeyRepeatSettings::fromKeyboard(c.delayIndex, c.speed);
        EXPECT_EQ(s.delayMs, c.delayMs);
        EXPECT_EQ(s.intervalMs, c.intervalMs);
    }
}

// Virtual joysticks attached for one test: they are closed and detached, and
// the joystick subsystem started for them is stopped, however the test ends
// (an assertion that returns early, a skip). Only these are detached, found by
// their instance IDs, since a device's index moves as others come and go.
class VirtualJoysticks {
public:
    VirtualJoysticks() = default;
    VirtualJoysticks(const VirtualJoysticks&) = delete;
    VirtualJoysticks& operator=(const VirtualJoysticks&) = delete;
    // Handles are closed before their devices are detached, and the subsystem is quit last.
    // Detaching searches the current indices for each saved instance ID, and an ID no longer
    // present is simply not found.
    ~VirtualJoysticks() {
        for (SDL_Joystick* stick : opened_) SDL_JoystickClose(stick);
        for (const SDL_JoystickID id : attached_) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
            }
        }
        if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    bool start() {
        // Only a successful start is later balanced by SDL_QuitSubSystem.
        started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        return started_;
    }
    // The new joystick's device index, or -1.
    int attach() {
        // Each device is a game-controller joystick with 2 axes, 16 buttons and no hats. Its
        // instance ID is read at once, while the index is still known to be this device's.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
        if (index >= 0) attached_.push_back(SDL_JoystickGetDeviceInstanceID(index));
        return index;
    }
    SDL_Joystick* open(int index) {
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        // Only handles that opened are kept for closing.
        if (stick) opened_.push_back(stick);
        return stick;
    }
    // The attachment takes the first two joysticks, which must be these.
    bool alone() const { return SDL_NumJoysticks() == static_cast<int>(attached_.size()); }

private:
    bool started_ = false;
    std::vector<SDL_JoystickID> attached_;
    std::vector<SDL_Joystick*> opened_;
};

// Drives two virtual joysticks through the attachment, one 8 ms step at a time.
class WindowJoyToKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the global timer task manager so tasks left by other tests do not run here.
        GlobalTimerTaskManager::getInstance()->resetForTesting();
        ASSERT_TRUE(joysticks.start()) << SDL_GetError();
        for (int i = 0; i < 2; ++i) ASSERT_GE(joysticks.attach(), 0) << SDL_GetError();
        // The skip comes after the attach, so the destructor still detaches both devices.
        if (!joysticks.alone()) GTEST_SKIP() << "this machine has joysticks of its own";
        joyToKey = std::make_unique<WindowJoyToKeySdl>(
            [this](std::uint32_t m, WPARAM w, LPARAM l) { sent.push_back({m, w, l}); }, false);
        joyToKey->setEnabled(true);
        // Once enabled, both devices must be captured; the sticks are opened by index only after
        // that.
        ASSERT_TRUE(joyToKey->capture().hasDevice(0));
        ASSERT_TRUE(joyToKey->capture().hasDevice(1));
        for (int i = 0; i < 2; ++i) sticks[i] = joysticks.open(i);
    }

    // One capture tick and one drain, 8 ms later than the last.
    void step() {
        // The drain uses the time just reached, so each step's own sample goes out in the same
        // step.
        clock.advanceMs(8);
        joyToKey->capture().captureTick();
        joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()));
        joyToKey->repeatHeldKeys();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Sets one axis on an opened virtual joystick; the next capture tick sees the change.
    void axis(int stick, int axisIndex, Sint16 value) { SDL_JoystickSetVirtualAxis(sticks[stick], axisIndex, value); }

    // In this order, so that the attachment ends first and the clock last.
    velmarin::test::FakeClock clock;
    VirtualJoysticks joysticks;
    std::vector<Sent> sent;
    SDL_Joystick* sticks[2] = {nullptr, nullptr};
    std::unique_ptr<WindowJoyToKeySdl> joyToKey;
};

TEST_F(WindowJoyToKeyTest, StickLeftPressesRepeatsAndReleases) {
    axis(0, 0, -20000);
    step();
    // Axis 0 of the first stick at -20000 sends key 272 down with the press lParam on the first
    // step.
    ASSERT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}}));
    // 750 ms delay, then every 88 ms.
    steps(750 / 8 - 1);
    // 750 / 8 - 1 is 92 steps, 736 ms after the press, with no repeat yet; the next step, at 744
    // ms, sends the first repeat.
    EXPECT_EQ(sent.size(), 1u);
    step();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Sent{WM_KEYDOWN, 272, kRepeat}));
    // Likewise, 10 steps (80 ms) send nothing and the eleventh, at 88 ms, sends the second repeat.
    steps(88 / 8 - 1);
    EXPECT_EQ(sent.size(), 2u);
    step();
    EXPECT_EQ(sent.size(), 3u);

    sent.clear();
    // Centring the axis releases the key on the next step. The 200 steps after that, 1600 ms, show
    // the repeats have stopped.
    axis(0, 0, 0);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYUP, 272, kRelease}}));
    steps(200);
    EXPECT_EQ(sent.size(), 1u) << "a released key must not repeat";
}

TEST_F(WindowJoyToKeyTest, ThresholdIsCentredAndOneBelowIsLeft) {
    // 65535 / 4 truncates to 16383, so low is -16385. That value counts as centred, and -16386
    // counts as left.
    const Sint16 low = -32768 + 65535 / 4;
    axis(0, 0, low);
    step();
    EXPECT_TRUE(sent.empty());
    axis(0, 0, static_cast<Sint16>(low - 1));
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}}));
}

TEST_F(WindowJoyToKeyTest, LeftToRightReleasesThenPresses) {
    // A single step from -30000 to 30000 sends the release of 272 before the press of 274.
    axis(0, 0, -30000);
    step();
    axis(0, 0, 30000);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}, {WM_KEYUP, 272, kRelease}, {WM_KEYDOWN, 274, kPress}}));
}

TEST_F(WindowJoyToKeyTest, SecondJoystickButtonAndVerticalAxis) {
    // Button 2 of the second stick maps to 322, and its vertical axis at 30000 maps to 307. Within
    // one step the axis press goes out first. Releasing the button then releases 322 alone, while
    // the axis key stays held.
    SDL_JoystickSetVirtualButton(sticks[1], 2, SDL_PRESSED);
    axis(1, 1, 30000);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 307, kPress}, {WM_KEYDOWN, 322, kPress}}));
    sent.clear();
    SDL_JoystickSetVirtualButton(sticks[1], 2, SDL_RELEASED);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYUP, 322, kRelease}}));
}

TEST_F(WindowJoyToKeyTest, LosingFocusReleasesHeldKeysAndStopsCapture) {
    SDL_JoystickSetVirtualButton(sticks[0], 0, SDL_PRESSED);
    step();
    ASSERT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 288, kPress}}));
    bool handled = true;
    // The deactivation is passed on rather than taken, so handled comes back false. The held key
    // 288 is released, the devices are dropped and nothing stays scheduled, so 200 more steps send
    // nothing.
    joyToKey->onRawMessage(nullptr, WM_ACTIVATE, WA_INACTIVE, 0, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(sent.back(), (Sent{WM_KEYUP, 288, kRelease}));
    EXPECT_FALSE(joyToKey->capture().hasAnyDevice());
    EXPECT_FALSE(joyToKey->isScheduled());
    const std::size_t count = sent.size();
    steps(200);
    EXPECT_EQ(sent.size(), count);

    // Reactivation opens the devices again and schedules again.
    joyToKey->onRawMessage(nullptr, WM_ACTIVATE, WA_ACTIVE, 0, handled);
    EXPECT_TRUE(joyToKey->capture().hasDevice(0));
    EXPECT_TRUE(joyToKey->isScheduled());
}

TEST_F(WindowJoyToKeyTest, SamplesAfterTheDrainTimeWaitAndAFullRingKeepsTheNewest) {
    axis(0, 0, -30000);
    // A sample taken at the clock time waits while the drain time is one before it, and goes out
    // once the drain reaches its time.
    clock.advanceMs(8);
    joyToKey->capture().captureTick();
    joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()) - 1);
    EXPECT_TRUE(sent.empty());
    joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()));
    EXPECT_EQ(sent.size(), 1u);

    // After 1300 ticks with no drain, the device's queue holds 1249 samples instead of growing to
    // 1300.
    for (int i = 0; i < 1300; ++i) {
        clock.advanceMs(8);
        joyToKey->capture().captureTick();
    }
    // The device list is read under the capture's device lock.
    std::lock_guard<std::mutex> guard(joyToKey->capture().deviceLock());
    EXPECT_EQ(joyToKey->capture().devices()[0]->size(), 1249u);
}

}  // namespace

#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowKeyboard.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

// The same unnamed namespace is reopened, so VirtualJoysticks above is usable here. The recorder
// keeps every key event the window's keyboard delivers.
class JoyKeyRecorder : public WindowKeyboardListener {
public:
    void onKey(WindowKeyEvent& e) override { events.push_back(e); }
    std::vector<WindowKeyEvent> events;
};

class WindowJoyToKeyOnAWindowTest : public velmarin::test::SdlWindowTest {};

// The attachment on a real window: its presses arrive like keyboard keys, and
// the window's deactivation stops capture.
TEST_F(WindowJoyToKeyOnAWindowTest, PressesReachTheKeyboardListenersOfTheWindow) {
    // Only one virtual joystick is attached here, so alone() holds only on a machine with no
    // joysticks of its own.
    VirtualJoysticks joysticks;
    ASSERT_TRUE(joysticks.start()) << SDL_GetError();
    const int index = joysticks.attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    if (!joysticks.alone()) GTEST_SKIP() << "this machine has joysticks of its own";
    SDL_Joystick* stick = joysticks.open(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    JoyKeyRecorder keys;
    WindowKeyboard keyboard(*window);
    keyboard.addListener(&keys, 0);
    {
        // The attachment starts disabled. It lives in this block so it is destroyed before the
        // listener is removed and before the joystick is detached.
        WindowJoyToKey joyToKey(*window);
        EXPECT_FALSE(joyToKey.isEnabled());
        joyToKey.setEnabled(true);
        SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);

        // Threaded capture in real time: the capture thread samples every 8 ms
        // and the drain task delivers what it took, however late a loaded
        // machine runs either. Only a hang takes a minute.
        const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // No main loop runs here, so the timer task manager is processed by hand to let the drain
        // task deliver what the capture thread took. The 1 ms delay keeps the wait from spinning.
        while (keys.events.empty() && std::chrono::steady_clock::now() < hung) {
            SDL_Delay(1);
            GlobalTimerTaskManager::getInstance()->process();
        }
        ASSERT_FALSE(keys.events.empty()) << "the press did not arrive in a minute";
        EXPECT_EQ(keys.events[0].code, 288);
        EXPECT_TRUE(keys.events[0].pressed);
        EXPECT_FALSE(keys.events[0].repeat);

        // Deactivating through the raw window must release key 288 through the keyboard listeners.
        // The release is searched for anywhere among the events, so other events do not break the
        // test.
        recorder.received.clear();
        sdl->getRaw().handleMessage(WM_ACTIVATE, WA_INACTIVE, 0);
        const auto released = std::find_if(keys.events.begin(), keys.events.end(),
                                           [](const WindowKeyEvent& e) { return e.code == 288 && !e.pressed; });
        EXPECT_NE(released, keys.events.end());
    }
    // keys was added by pointer, so it is removed before the locals end.
    keyboard.removeListener(&keys);
}

}  // namespace
