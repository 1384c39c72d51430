#pragma once
// The mouse attachment of a window: button, movement, wheel and leave events in
// client coordinates handed synchronously to a listener list until one consumes
// them.

#include <cstdint>
#include <memory>

#include "platform/core/MessageListener.h"
#include "platform/core/Window.h"
#include "platform/core/WindowInputListenerList.h"

namespace lumo::core {

class WindowMouse;

struct WindowMouseEvent {
    enum Kind : std::int32_t {
        kMove = 0,
        kLeftDown = 1,
        kLeftUp = 2,
        kRightDown = 3,
        kRightUp = 4,
        kMiddleDown = 5,
        kMiddleUp = 6,
        kWheel = 7,
        kLeave = 8,
    };
    bool consumed = false;
    std::int32_t kind = kMove;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The MK_ bits of the message.
    std::int32_t keyFlags = 0;
    // A press that the window took as the second of a double click; false for other kinds.
    bool doubleClick = false;
    // Signed, 120 per wheel notch; 0 for other kinds.
    std::int32_t wheelDelta = 0;
};

class WindowMouseListener : public MessageListener {
public:
    virtual void onMouseMove(WindowMouseEvent&) {}
    virtual void onLeftButtonDown(WindowMouseEvent&) {}
    virtual void onLeftButtonUp(WindowMouseEvent&) {}
    virtual void onRightButtonDown(WindowMouseEvent&) {}
    virtual void onRightButtonUp(WindowMouseEvent&) {}
    virtual void onMiddleButtonDown(WindowMouseEvent&) {}
    virtual void onMiddleButtonUp(WindowMouseEvent&) {}
    virtual void onMouseWheel(WindowMouseEvent&) {}
    virtual void onMouseLeave(WindowMouseEvent&) {}
};

class WindowMouseImpl {
public:
    virtual ~WindowMouseImpl() = default;
    virtual void setOwner(WindowMouse* owner) = 0;
    // In client coordinates; (0, 0) without a window.
    virtual WindowPoint getCursorPosition() = 0;
};

class WindowMouse : public WindowInputListenerList<WindowMouseListener> {
public:
    explicit WindowMouse(Window& window);
    ~WindowMouse();

    WindowPoint getCursorPosition() { return impl_->getCursorPosition(); }

private:
    std::unique_ptr<WindowMouseImpl> impl_;
};

}  // namespace lumo::core
