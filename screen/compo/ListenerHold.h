#pragma once
// Keeps a listener that is itself a component alive while one of its
// handlers runs.
//
// A handler may start work that takes its own component out of the tree and
// drops every other reference to it: a button whose command runs scenario
// steps at once, and one of those steps erases the button. Holding a
// reference for the handler's length lets the component go when the handler
// is done with it instead of under it. Listeners that are not components
// (executors, managers) are owned elsewhere and held by nothing here.

#include "platform/core/Message.h"
#include "platform/core/MessageListener.h"

namespace lumo::imagecompo {

class Component;

class ListenerHold {
public:
    explicit ListenerHold(core::MessageListener* listener);
    ~ListenerHold();
    ListenerHold(const ListenerHold&) = delete;
    ListenerHold& operator=(const ListenerHold&) = delete;

private:
    Component* component_;
};

// A copy of an event for one listener operation, delivered while the
// listener is held.
template <class Listener, class Event>
class ComponentEventMessage final : public core::Message {
public:
    using Operation = void (Listener::*)(const Event&);

    ComponentEventMessage(Listener* target, Operation operation, const Event& event)
        : target_(target), operation_(operation), event_(event) {}

    void dispatch() override {
        const ListenerHold hold(target_);
        (target_->*operation_)(event_);
    }
    core::MessageListener* getTarget() const override { return target_; }

private:
    Listener* target_;
    Operation operation_;
    Event event_;
};

}  // namespace lumo::imagecompo
