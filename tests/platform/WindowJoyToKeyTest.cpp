#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/sdl/WindowJoyToKeySdl.h"
#include "tests/support/FakeClock.h"

using namespace lumo::core;

namespace {

struct Sent {
    std::uint32_t message;
    WPARAM code;
    LPARAM lParam;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << (s.message == WM_KEYDOWN ? "down " : "up ") << s.code << " 0x" << std::hex << s.lParam << std::dec;
}

constexpr LPARAM kPress = WindowJoyToKeySdl::kPressLParam;
constexpr LPARAM kRepeat = WindowJoyToKeySdl::kRepeatLParam;
constexpr LPARAM kRelease = WindowJoyToKeySdl::kReleaseLParam;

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

// Drives two virtual joysticks through the attachment, one 8 ms step at a time.
class WindowJoyToKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalTimerTaskManager::getInstance()->resetForTesting();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        for (int i = 0; i < 2; ++i) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
        }
        if (SDL_NumJoysticks() != 2) GTEST_SKIP() << "this machine has joysticks of its own";
        joyToKey = std::make_unique<WindowJoyToKeySdl>(
            [this](std::uint32_t m, WPARAM w, LPARAM l) { sent.push_back({m, w, l}); }, false);
        joyToKey->setEnabled(true);
        ASSERT_TRUE(joyToKey->capture().hasDevice(0));
        ASSERT_TRUE(joyToKey->capture().hasDevice(1));
        for (int i = 0; i < 2; ++i) sticks[i] = SDL_JoystickOpen(i);
    }
    void TearDown() override {
        joyToKey.reset();
        for (SDL_Joystick* s : sticks) {
            if (s) SDL_JoystickClose(s);
        }
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        GlobalTimerTaskManager::getInstance()->resetForTesting();
    }

    // One capture tick and one drain, 8 ms later than the last.
    void step() {
        clock.advanceMs(8);
        joyToKey->capture().captureTick();
        joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()));
        joyToKey->repeatHeldKeys();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void axis(int stick, int axisIndex, Sint16 value) { SDL_JoystickSetVirtualAxis(sticks[stick], axisIndex, value); }

    velmarin::test::FakeClock clock;
    std::unique_ptr<WindowJoyToKeySdl> joyToKey;
    SDL_Joystick* sticks[2] = {nullptr, nullptr};
    std::vector<Sent> sent;
};

TEST_F(WindowJoyToKeyTest, StickLeftPressesRepeatsAndReleases) {
    axis(0, 0, -20000);
    step();
    ASSERT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}}));
    // 750 ms delay, then every 88 ms.
    steps(750 / 8 - 1);
    EXPECT_EQ(sent.size(), 1u);
    step();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Sent{WM_KEYDOWN, 272, kRepeat}));
    steps(88 / 8 - 1);
    EXPECT_EQ(sent.size(), 2u);
    step();
    EXPECT_EQ(sent.size(), 3u);

    sent.clear();
    axis(0, 0, 0);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYUP, 272, kRelease}}));
    steps(200);
    EXPECT_EQ(sent.size(), 1u) << "a released key must not repeat";
}

TEST_F(WindowJoyToKeyTest, ThresholdIsCentredAndOneBelowIsLeft) {
    const Sint16 low = -32768 + 65535 / 4;
    axis(0, 0, low);
    step();
    EXPECT_TRUE(sent.empty());
    axis(0, 0, static_cast<Sint16>(low - 1));
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}}));
}

TEST_F(WindowJoyToKeyTest, LeftToRightReleasesThenPresses) {
    axis(0, 0, -30000);
    step();
    axis(0, 0, 30000);
    step();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, 272, kPress}, {WM_KEYUP, 272, kRelease}, {WM_KEYDOWN, 274, kPress}}));
}

TEST_F(WindowJoyToKeyTest, SecondJoystickButtonAndVerticalAxis) {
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
    joyToKey->onRawMessage(nullptr, WM_ACTIVATE, WA_INACTIVE, 0, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(sent.back(), (Sent{WM_KEYUP, 288, kRelease}));
    EXPECT_FALSE(joyToKey->capture().hasAnyDevice());
    EXPECT_FALSE(joyToKey->isScheduled());
    const std::size_t count = sent.size();
    steps(200);
    EXPECT_EQ(sent.size(), count);

    joyToKey->onRawMessage(nullptr, WM_ACTIVATE, WA_ACTIVE, 0, handled);
    EXPECT_TRUE(joyToKey->capture().hasDevice(0));
    EXPECT_TRUE(joyToKey->isScheduled());
}

TEST_F(WindowJoyToKeyTest, SamplesAfterTheDrainTimeWaitAndAFullRingKeepsTheNewest) {
    axis(0, 0, -30000);
    clock.advanceMs(8);
    joyToKey->capture().captureTick();
    joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()) - 1);
    EXPECT_TRUE(sent.empty());
    joyToKey->drainSamples(static_cast<std::int64_t>(clock.get()));
    EXPECT_EQ(sent.size(), 1u);

    for (int i = 0; i < 1300; ++i) {
        clock.advanceMs(8);
        joyToKey->capture().captureTick();
    }
    std::lock_guard<std::mutex> guard(joyToKey->capture().deviceLock());
    EXPECT_EQ(joyToKey->capture().devices()[0]->size(), 1249u);
}

}  // namespace

#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowKeyboard.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

class JoyKeyRecorder : public WindowKeyboardListener {
public:
    void onKey(WindowKeyEvent& e) override { events.push_back(e); }
    std::vector<WindowKeyEvent> events;
};

class WindowJoyToKeyOnAWindowTest : public velmarin::test::SdlWindowTest {};

// The attachment on a real window: its presses arrive like keyboard keys, and
// the window's deactivation stops capture.
TEST_F(WindowJoyToKeyOnAWindowTest, PressesReachTheKeyboardListenersOfTheWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
    ASSERT_GE(index, 0);
    if (SDL_NumJoysticks() != 1) GTEST_SKIP() << "this machine has joysticks of its own";
    SDL_Joystick* stick = SDL_JoystickOpen(index);

    WindowKeyboard keyboard(*window);
    JoyKeyRecorder keys;
    keyboard.addListener(&keys, 0);
    {
        WindowJoyToKey joyToKey(*window);
        EXPECT_FALSE(joyToKey.isEnabled());
        joyToKey.setEnabled(true);
        SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);

        // Threaded capture in real time: wait for the drain task to deliver.
        for (int i = 0; i < 200 && keys.events.empty(); ++i) {
            SDL_Delay(5);
            GlobalTimerTaskManager::getInstance()->process();
        }
        ASSERT_FALSE(keys.events.empty());
        EXPECT_EQ(keys.events[0].code, 288);
        EXPECT_TRUE(keys.events[0].pressed);
        EXPECT_FALSE(keys.events[0].repeat);

        recorder.received.clear();
        sdl->getRaw().handleMessage(WM_ACTIVATE, WA_INACTIVE, 0);
        const auto released = std::find_if(keys.events.begin(), keys.events.end(),
                                           [](const WindowKeyEvent& e) { return e.code == 288 && !e.pressed; });
        EXPECT_NE(released, keys.events.end());
    }
    keyboard.removeListener(&keys);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
