#pragma once
// What the screen area and the graph area share: their shared pointers over
// counted components, and painting the transition effector's picture in
// place of their own content while they are its target.

#include <cstdint>
#include <memory>

namespace lumo::screen2d {
class Canvas;
}
namespace lumo::imagecompo {
class Component;
}

namespace tov {

class ImageEffector;

// The effector's cross-fade, the kind of the screen fades.
inline constexpr std::int32_t kCrossFadeKind = 4;

// A shared pointer that owns the creator's count of the component: when the
// last copy goes, the component leaves its parent and is released.
template <class T>
std::shared_ptr<T> makeSharedComponent(T* component) {
    return std::shared_ptr<T>(component, [](T* p) {
        if (auto* parent = p->getParent()) parent->removeChild(p);
        p->release();
    });
}

// While the effector targets the area and is not capturing it: draws the
// paint-time picture, or the output image when the target is prepared, and
// returns true (the area draws nothing of its own then). Else false.
bool paintEffectorPicture(ImageEffector& effector, const lumo::imagecompo::Component* area,
                          lumo::screen2d::Canvas& canvas);

}  // namespace tov
