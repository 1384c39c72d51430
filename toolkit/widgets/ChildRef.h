#pragma once
// Making a child widget that its maker keeps a counted reference to: the
// parent named in the arguments holds one reference, the returned one the
// other.

#include <utility>

#include "screen/compo/ComponentRef.h"

namespace lumo::zaf {

template <class T, class... Args>
imagecompo::ComponentRef<T> makeChildRef(Args&&... args) {
    T* child = new T(std::forward<Args>(args)...);
    imagecompo::ComponentRef<T> ref(child);
    child->release();
    return ref;
}

}  // namespace lumo::zaf
