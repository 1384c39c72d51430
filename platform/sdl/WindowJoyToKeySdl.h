#pragma once
// Turns the first two joysticks into key presses of the main window: key codes
// 272 to 275 (+32 for the second joystick) for the stick's directions and 288
// to 303 (+32) for buttons 1 to 16, with repeat timed like the keyboard's.
// Capture runs while the attachment is enabled and the window is active.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/TimerTask.h"
#include "platform/core/WinDefs.h"
#include "platform/core/WindowSdlRawListener.h"
#include "platform/sdl/JoyCaptureThreadSdl.h"
#include "platform/sdl/SdlEventHandler.h"

namespace lumo::core {

class Window;
class WindowSdlRaw;

class WindowJoyToKeyImpl {
public:
    virtual ~WindowJoyToKeyImpl() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() = 0;
};

struct KeyRepeatSettings {
    std::int32_t delayMs;
    std::int32_t intervalMs;
    // The keyboard's delay index (0..3) and speed (0..31); defaults 2 and 10.
    static KeyRepeatSettings fromKeyboard(int delayIndex = 2, int speed = 10);
};

class WindowJoyToKeySdl final : public WindowJoyToKeyImpl,
                                public WindowSdlRawListener,
                                public TimerTask,
                                public SdlEventHandler {
public:
    // Delivers one key message to the window, as the window procedure would get it.
    using KeySender = std::function<void(std::uint32_t message, WPARAM wParam, LPARAM lParam)>;

    static constexpr LPARAM kPressLParam = 1;
    static constexpr LPARAM kRepeatLParam = 0x40000001;
    static constexpr LPARAM kReleaseLParam = static_cast<LPARAM>(0xC0000001u);

    // Sends to the window's raw window when the window is an SDL window.
    explicit WindowJoyToKeySdl(Window& window);
    // Sends through the given function (tests drive capture step by step with
    // threadedCapture false).
    explicit WindowJoyToKeySdl(KeySender sender, bool threadedCapture = true);
    ~WindowJoyToKeySdl() override;

    void setEnabled(bool on) override;
    bool isEnabled() override { return enabled_; }

    void startCapture();
    void stopCapture();

    // The drain task: samples up to its due time become key messages, then
    // held keys repeat.
    void run() override;
    void drainSamples(std::int64_t t);
    void repeatHeldKeys();

    void onDetached() override {
        raw_ = nullptr;
        sender_ = nullptr;
    }
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;
    // Joysticks plugged in or out: open them again.
    bool handleSdlEvent(const SDL_Event& event) override;

    JoyCaptureThreadSdl& capture() { return capture_; }
    const KeyRepeatSettings& repeatSettings() const { return repeat_; }

private:
    void pressKey(std::int32_t code);
    void releaseKey(std::int32_t code);
    void send(std::uint32_t message, std::int32_t code, LPARAM lParam);

    WindowSdlRaw* raw_ = nullptr;
    KeySender sender_;
    bool enabled_ = false;
    bool active_ = true;
    JoyCaptureThreadSdl capture_;
    KeyRepeatSettings repeat_;
    std::vector<std::pair<std::int32_t, std::int32_t>> heldKeys_;  // (code, remaining ms)
};

}  // namespace lumo::core
