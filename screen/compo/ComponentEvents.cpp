/*
 * Turns a key or focus event into a queued message that calls the matching listener method later.
 * The event kind picks the member function; kinds with no matching method are dropped without
 * posting anything.
 */
#include "platform/core/MessageQueue.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/KeyListener.h"

namespace lumo::imagecompo {

void postKeyEvent(KeyListener* listener, const KeyEvent& event) {
    void (KeyListener::*operation)(const KeyEvent&) = nullptr;
    switch (event.kind) {
        case KeyEvent::kPressed: operation = &KeyListener::keyPressed; break;
        case KeyEvent::kReleased: operation = &KeyListener::keyReleased; break;
        case KeyEvent::kCharacter: operation = &KeyListener::keyTyped; break;
        default: return;
    }
    // The listener is not called here; the queue runs the chosen method when it delivers the
    // message.
    core::postMessage(new KeyEventMessage(listener, operation, event));
}

void postFocusEvent(FocusListener* listener, const FocusEvent& event) {
    void (FocusListener::*operation)(const FocusEvent&) = nullptr;
    switch (event.kind) {
        case FocusEvent::kGained: operation = &FocusListener::focusGained; break;
        case FocusEvent::kLost: operation = &FocusListener::focusLost; break;
        default: return;
    }
    core::postMessage(new FocusEventMessage(listener, operation, event));
}

}  // namespace lumo::imagecompo
