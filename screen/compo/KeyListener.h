#pragma once
// Keys as components see them, and the listeners that hear them.
//
// While a key is routed, the preview and key handlers are asked at once and
// answer whether they take it; afterwards only the component that took it
// hears of it, through a queued message to its listeners.

#include <cstdint>

#include "platform/core/MessageListener.h"
#include "screen/compo/ListenerHold.h"
#include "screen/compo/ListenerList.h"

namespace lumo::imagecompo {

class InputableComponent;

struct KeyEvent {
    enum Kind : std::int32_t { kPressed = 0, kReleased = 1, kCharacter = 2 };
    enum Modifier : std::int32_t { kShift = 1, kAlt = 2, kCtrl = 4 };

    InputableComponent* target = nullptr;  // the component that took the key
    std::int32_t kind = kPressed;
    // A virtual-key code; the character code for kCharacter.
    std::int32_t keyCode = 0;
    bool repeat = false;  // the key was already down
    std::int32_t modifiers = 0;
};

class KeyListener : public core::MessageListener, public ListedListener {
public:
    // Queued notifications, by the event's kind.
    virtual void keyPressed(const KeyEvent&) {}
    virtual void keyReleased(const KeyEvent&) {}
    virtual void keyTyped(const KeyEvent&) {}
    // Asked during routing, on the way down the focus chain and back up;
    // true takes the key.
    virtual bool previewKeyEvent(const KeyEvent&) { return false; }
    virtual bool keyEvent(const KeyEvent&) { return false; }
};

using KeyEventMessage = ComponentEventMessage<KeyListener, KeyEvent>;

// Queues the notification of the event's kind; another kind queues nothing.
void postKeyEvent(KeyListener* listener, const KeyEvent& event);

}  // namespace lumo::imagecompo
