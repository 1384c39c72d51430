/*
 * Idle time grows by one period at each tick while the global cursor position stays the same, and
 * any movement resets it. apply then shows or hides the cursor, so its state changes only when the
 * hide decision changes. Losing focus shows the cursor at once.
 */
#pragma once
// Checks the cursor every 200 ms and hides it once it has rested for four
// seconds over a focused full-screen window.

#include "platform/core/TimerTask.h"
#include "platform/core/Window.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowSdlRawListener.h"

namespace lumo::core {

class WindowSdlRaw;

class WindowMouseHiderSdl final : public WindowMouseHiderImpl, public TimerTask, public WindowSdlRawListener {
public:
    // 4000 / 200 means twenty unmoved ticks in a row before the cursor is hidden.
    static constexpr std::uint32_t kPeriodMs = 200;
    static constexpr std::int32_t kHideAfterMs = 4000;

    explicit WindowMouseHiderSdl(Window& window);
    ~WindowMouseHiderSdl() override;

    void setEnabled(bool on) override;
    bool isEnabled() override { return enabled_; }
    void run() override;

    void onDetached() override;
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

    bool isHidden() const { return hidden_; }
    std::int32_t idleMs() const { return idle_; }

private:
    bool shouldHide();
    void apply();
    void showCursor(bool show);

    // Set to null by onDetached; run and shouldHide then do nothing.
    Window* window_;
    WindowSdlRaw* raw_ = nullptr;
    bool enabled_ = true;
    // True only while this object has hidden the cursor; the destructor uses it to show the cursor
    // again.
    bool hidden_ = false;
    // lastX_ and lastY_ start at 0, so a cursor resting at (0, 0) counts as idle from the first
    // tick.
    std::int32_t idle_ = 0;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
};

}  // namespace lumo::core
