#pragma once
// The keyboard attachment's link to the raw window: key, character and focus
// messages become keyboard events.

#include "platform/core/Window.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowSdlRawListener.h"

namespace lumo::core {

class WindowSdlRaw;

class WindowKeyboardSdl final : public WindowKeyboardImpl, public WindowSdlRawListener {
public:
    explicit WindowKeyboardSdl(Window& window);
    ~WindowKeyboardSdl() override;

    void setOwner(WindowKeyboard* owner) override { owner_ = owner; }
    bool isKeyDown(std::uint32_t virtualKey) override;

    void onDetached() override { raw_ = nullptr; }
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

    // Joins surrogate halves; true when the unit was consumed or is waiting for its other half.
    bool notifyCharacter(std::uint32_t unit, bool repeat);

private:
    bool notify(void (WindowKeyboardListener::*slot)(WindowKeyEvent&), WindowKeyEvent& event);

    WindowSdlRaw* raw_ = nullptr;
    WindowKeyboard* owner_ = nullptr;
    std::uint32_t pending_ = 0;
};

}  // namespace lumo::core
