#pragma once
// The mouse attachment's link to the raw window: button, movement, wheel and
// leave messages become mouse events in client coordinates.

#include "platform/core/Window.h"
#include "platform/core/WindowMouse.h"
#include "platform/core/WindowSdlRawListener.h"

namespace lumo::core {

class WindowSdlRaw;

class WindowMouseSdl final : public WindowMouseImpl, public WindowSdlRawListener {
public:
    explicit WindowMouseSdl(Window& window);
    ~WindowMouseSdl() override;

    void setOwner(WindowMouse* owner) override { owner_ = owner; }
    WindowPoint getCursorPosition() override;

    void onDetached() override { raw_ = nullptr; }
    LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

private:
    WindowSdlRaw* raw_ = nullptr;
    WindowMouse* owner_ = nullptr;
};

}  // namespace lumo::core
