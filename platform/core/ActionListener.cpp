/*
 * Each fire call only posts one message per non-null listener through postMessage; the listener
 * runs later, when its message is dispatched, not during the fire call.
 */
#include "platform/core/ActionListener.h"

#include "platform/core/MessageQueue.h"

namespace lumo::core {

void ActionListenerVector::fireActionPerformed(const ActionEvent& event) const {
    for (ActionListener* listener : *this) {
        if (listener) postMessage(new ActionEventMessage(listener, event));
    }
}

void ChangeListenerVector::fireStateChanged(const ChangeEvent& event) const {
    for (ChangeListener* listener : *this) {
        if (listener) postMessage(new ChangeEventMessage(listener, event));
    }
}

}  // namespace lumo::core
