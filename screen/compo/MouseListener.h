#pragma once
// The plain mouse listener of a component: it hears, through the message
// queue, every mouse event whose target is that component, the synthesised
// clicks included. The event record and its delivery belong to the screen's
// input routing.

#include "platform/core/MessageListener.h"
#include "screen/compo/ListenerList.h"

namespace lumo::imagecompo {

struct MouseEvent;

class MouseListener : public core::MessageListener, public ListedListener {
public:
    // One handler per mouse event kind, in the order of the kinds.
    virtual void mouseEntered(const MouseEvent&) {}
    virtual void mouseExited(const MouseEvent&) {}
    virtual void leftClicked(const MouseEvent&) {}
    virtual void leftPressed(const MouseEvent&) {}
    virtual void leftReleased(const MouseEvent&) {}
    virtual void rightClicked(const MouseEvent&) {}
    virtual void rightPressed(const MouseEvent&) {}
    virtual void rightReleased(const MouseEvent&) {}
    virtual void middleClicked(const MouseEvent&) {}
    virtual void middlePressed(const MouseEvent&) {}
    virtual void middleReleased(const MouseEvent&) {}
    virtual void mouseMoved(const MouseEvent&) {}
    virtual void wheelMoved(const MouseEvent&) {}
};

}  // namespace lumo::imagecompo
