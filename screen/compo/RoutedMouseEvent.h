#pragma once
// Routed mouse events: one event travels as a series of queued messages, from
// the root down to its target (the preview handlers) and back up (the others).
// All messages share one argument block; a handler that sets handled there
// stops every later delivery of the event.

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/core/Message.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/ListenerHold.h"
#include "screen/compo/MouseEvent.h"
#include "screen/compo/RoutedMouseEventListener.h"

namespace lumo::imagecompo {

enum RoutedMouseEventKind : std::int32_t {
    kRoutedEnter = 0,
    kRoutedLeave,
    kRoutedLeftButtonDown,
    kRoutedLeftButtonUp,
    kRoutedRightButtonDown,
    kRoutedRightButtonUp,
    kRoutedMiddleButtonDown,
    kRoutedMiddleButtonUp,
    kRoutedMove,
    kRoutedWheel,
};

struct RoutedMouseEvent {
    enum Button : std::int32_t { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 3 };
    enum Modifier : std::int32_t { kShift = 1, kAlt = 2, kCtrl = 4 };

    // The target. The event is delivered later than it is made, and the
    // target may be destroyed meanwhile: then null.
    ComponentWeakRef<InputableComponent> source;
    std::int32_t kind = kRoutedMove;
    std::int32_t button = kNoButton;
    std::uint32_t buttonState = 0;
    std::int32_t x = 0;  // in the source's coordinates, for every receiver
    std::int32_t y = 0;
    std::uint32_t clickCount = 0;
    std::int32_t wheelDelta = 0;
    std::int32_t modifiers = 0;
};

template <class Event>
class RoutedEventArgs {
public:
    explicit RoutedEventArgs(const Event& event) : event(event) {}

    Event event;
    // The component on whose list the listener being called was found.
    InputableComponent* current = nullptr;
    bool handled = false;
};

// Calls one handler of one listener, unless the event is handled already or
// the component on whose list the listener was found has been destroyed.
template <class Listener, class Args>
class RoutedEventMessage final : public core::Message {
public:
    using Handler = void (Listener::*)(Args&);

    RoutedEventMessage(Listener* listener, Handler handler, std::shared_ptr<Args> args,
                       ComponentWeakRef<InputableComponent> owner)
        : listener_(listener), handler_(handler), args_(std::move(args)), owner_(std::move(owner)) {}

    void dispatch() override {
        InputableComponent* owner = owner_.get();
        if (args_->handled || !owner) return;
        args_->current = owner;
        const ListenerHold hold(listener_);
        (listener_->*handler_)(*args_);
    }
    core::MessageListener* getTarget() const override { return listener_; }

private:
    Listener* listener_;
    Handler handler_;
    std::shared_ptr<Args> args_;
    ComponentWeakRef<InputableComponent> owner_;
};

using RoutedMouseEventMessage = RoutedEventMessage<RoutedMouseEventListener, RoutedMouseEventArgs>;

}  // namespace lumo::imagecompo
