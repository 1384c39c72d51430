#pragma once
// A mouse event as found for one component, and the message that brings it to
// a plain mouse listener.

#include <cstdint>

#include "platform/core/Message.h"
#include "screen/compo/MouseListener.h"

namespace lumo::imagecompo {

class InputableComponent;

enum MouseEventKind : std::int32_t {
    kMouseEnter = 0,
    kMouseLeave = 1,
    kMouseLeftClick = 2,
    kMouseLeftDown = 3,
    kMouseLeftUp = 4,
    kMouseRightClick = 5,
    kMouseRightDown = 6,
    kMouseRightUp = 7,
    kMouseMiddleClick = 8,
    kMouseMiddleDown = 9,
    kMouseMiddleUp = 10,
    kMouseMove = 11,
    kMouseUnused = 12,  // never produced
    kMouseWheel = 13,
};

struct MouseEvent {
    InputableComponent* target = nullptr;
    std::int32_t kind = kMouseMove;
    // The window's button-and-modifier word.
    std::uint32_t buttonState = 0;
    std::int32_t x = 0;  // in the target's coordinates
    std::int32_t y = 0;
    std::uint32_t clickCount = 0;
    std::int32_t wheelDelta = 0;
};

// Calls the listener's handler of the event's kind.
class MouseEventMessage final : public core::Message {
public:
    MouseEventMessage(MouseListener* listener, const MouseEvent& event) : listener_(listener), event_(event) {}
    void dispatch() override;
    core::MessageListener* getTarget() const override { return listener_; }

private:
    MouseListener* listener_;
    MouseEvent event_;
};

}  // namespace lumo::imagecompo
