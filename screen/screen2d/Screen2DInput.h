#pragma once
// The input side of a 2D screen: its listeners, the input-method window's
// place, the mouse position and the state of keys.

#include <cstdint>

#include "platform/core/Window.h"
#include "screen/screen2d/Screen2DInputListener.h"

namespace lumo::screen2d {

class Screen2DInput {
public:
    Screen2DInput() = default;
    Screen2DInput(const Screen2DInput&) = delete;
    Screen2DInput& operator=(const Screen2DInput&) = delete;
    virtual ~Screen2DInput() = default;

    // Appends the listener; a null one or one already present is ignored.
    virtual void addListener(Screen2DInputListener* listener) = 0;
    virtual void removeListener(Screen2DInputListener* listener) = 0;
    // Places the input method's composition window at a canvas point.
    virtual void setImePosition(std::int32_t, std::int32_t) {}
    // Turns the reading of typed text (characters from the keyboard layout
    // and the input method) on while a text field has the focus.
    virtual void setTextInputActive(bool) {}
    // In window client pixels; (0, 0) without a window or mouse.
    virtual core::WindowPoint getMousePosition() = 0;
    virtual bool isKeyDown(std::uint32_t virtualKey) = 0;
};

}  // namespace lumo::screen2d
