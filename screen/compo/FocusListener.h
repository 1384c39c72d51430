#pragma once
// Focus changes of components, always delivered through the message queue.

#include <cstdint>

#include "platform/core/MessageListener.h"
#include "screen/compo/ListenerHold.h"
#include "screen/compo/ListenerList.h"

namespace lumo::imagecompo {

class InputableComponent;

struct FocusEvent {
    enum Kind : std::int32_t { kGained = 0, kLost = 1 };

    InputableComponent* component = nullptr;
    std::int32_t kind = kGained;
};

class FocusListener : public core::MessageListener, public ListedListener {
public:
    virtual void focusGained(const FocusEvent&) {}
    virtual void focusLost(const FocusEvent&) {}
};

using FocusEventMessage = ComponentEventMessage<FocusListener, FocusEvent>;

// Queues focusGained or focusLost by the event's kind; another kind queues nothing.
void postFocusEvent(FocusListener* listener, const FocusEvent& event);

}  // namespace lumo::imagecompo
