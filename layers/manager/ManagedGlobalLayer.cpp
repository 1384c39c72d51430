/*
 * Keeps the shown component alive by an addRef on construction, balanced by one release on
 * destruction.
 */
#include "layers/manager/ManagedGlobalLayer.h"

#include "screen/compo/Component.h"

namespace tov {

ManagedGlobalLayer::ManagedGlobalLayer(lumo::imagecompo::Component* component) : component_(component) {
    if (component_) component_->addRef();
}

ManagedGlobalLayer::~ManagedGlobalLayer() {
    if (component_) component_->release();
}

}  // namespace tov
