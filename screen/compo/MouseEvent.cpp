/*
 * Turns a queued mouse message into one call of the listener's handler for the event's kind,
 * looked up in a table indexed by kind.
 */
#include "screen/compo/MouseEvent.h"

#include <iterator>

#include "screen/compo/ListenerHold.h"

namespace lumo::imagecompo {

void MouseEventMessage::dispatch() {
    using Handler = void (MouseListener::*)(const MouseEvent&);
    // The order must match MouseEventKind; the null slot at 12 makes kMouseUnused call nothing.
    static constexpr Handler kHandlers[] = {
        &MouseListener::mouseEntered,   &MouseListener::mouseExited,    &MouseListener::leftClicked,
        &MouseListener::leftPressed,    &MouseListener::leftReleased,   &MouseListener::rightClicked,
        &MouseListener::rightPressed,   &MouseListener::rightReleased,  &MouseListener::middleClicked,
        &MouseListener::middlePressed,  &MouseListener::middleReleased, &MouseListener::mouseMoved,
        nullptr,                        &MouseListener::wheelMoved,
    };
    // Negative kinds or kinds past kMouseWheel are dropped without a call.
    if (event_.kind < 0 || event_.kind >= static_cast<std::int32_t>(std::size(kHandlers))) return;
    if (const Handler handler = kHandlers[event_.kind]) {
        const ListenerHold hold(listener_);
        (listener_->*handler)(event_);
    }
}

}  // namespace lumo::imagecompo
