/*
 * Takes a reference on a listener that is a component for the hold's life; other listeners fail
 * the cast and stay unheld.
 */
#include "screen/compo/ListenerHold.h"

#include "screen/compo/Component.h"

namespace lumo::imagecompo {

ListenerHold::ListenerHold(core::MessageListener* listener) : component_(dynamic_cast<Component*>(listener)) {
    if (component_) component_->addRef();
}

ListenerHold::~ListenerHold() {
    if (component_) component_->release();
}

}  // namespace lumo::imagecompo
