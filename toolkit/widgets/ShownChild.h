#pragma once
// Making a visible child widget that the tree alone holds: the parent named
// in the arguments keeps the only reference, so the child goes with it.

#include <utility>

#include "screen/compo/Component.h"

namespace lumo::zaf {

template <class T, class... Args>
T* makeShown(imagecompo::Component* parent, Args&&... args) {
    auto* widget = new T(parent, std::forward<Args>(args)...);
    widget->release();  // the parent holds it
    widget->setVisible(true);
    return widget;
}

}  // namespace lumo::zaf
