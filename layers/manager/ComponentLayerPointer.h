#pragma once
// Layers that are at once their own on-screen component. Components are
// counted intrusively while layers are held by shared pointers; the pointer
// made here owns the creator's count of the component.

#include <memory>
#include <utility>

#include "screen/compo/Component.h"

namespace tov {

// A new T whose shared pointer, when the last copy goes, takes the component
// out of its parent and releases it (deleted unless something else still
// counts it).
template <class T, class... Args>
std::shared_ptr<T> createComponentLayer(Args&&... args) {
    T* layer = new T(std::forward<Args>(args)...);
    return std::shared_ptr<T>(layer, [](T* p) {
        if (lumo::imagecompo::Component* parent = p->getParent()) parent->removeChild(p);
        p->release();
    });
}

}  // namespace tov
