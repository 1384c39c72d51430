#pragma once
// The layer mouse kinds: one numbering for the layer mouse events, the
// "LayerMouse" functional handlers and the scenario's commands and natives.
// Each kind is one routed list of a layer's component: the enter list, the
// leave list or the bubble list of a button, move or wheel action. Clicks are
// not routed and have no kind; 4, 7, 10 and every value outside 0..12 are
// refused wherever a kind is given.

#include <cstdint>
#include <optional>

#include "screen/compo/RoutedMouseEventListener.h"

namespace tov {

enum LayerMouseKind : std::int32_t {
    kLayerMouseEnter = 0,
    kLayerMouseLeave = 1,
    kLayerMouseLeftDown = 2,
    kLayerMouseLeftUp = 3,
    kLayerMouseRightDown = 5,
    kLayerMouseRightUp = 6,
    kLayerMouseMiddleDown = 8,
    kLayerMouseMiddleUp = 9,
    kLayerMouseMove = 11,
    kLayerMouseWheel = 12,
};

// The routed list a kind's listener joins; none for a refused kind.
inline std::optional<lumo::imagecompo::RoutedMouseList> routedListOfLayerMouseKind(std::int32_t kind) {
    using namespace lumo::imagecompo;
    switch (kind) {
    case kLayerMouseEnter: return kMouseEnterList;
    case kLayerMouseLeave: return kMouseLeaveList;
    case kLayerMouseLeftDown: return kMouseLeftButtonDownList;
    case kLayerMouseLeftUp: return kMouseLeftButtonUpList;
    case kLayerMouseRightDown: return kMouseRightButtonDownList;
    case kLayerMouseRightUp: return kMouseRightButtonUpList;
    case kLayerMouseMiddleDown: return kMouseMiddleButtonDownList;
    case kLayerMouseMiddleUp: return kMouseMiddleButtonUpList;
    case kLayerMouseMove: return kMouseMoveList;
    case kLayerMouseWheel: return kMouseWheelList;
    default: return std::nullopt;
    }
}

// A listener on a layer's routed lists that hears every action of the
// bubble pass as its layer mouse kind.
class LayerMouseKindListener : public lumo::imagecompo::RoutedMouseEventListener {
public:
    void mouseEnter(lumo::imagecompo::RoutedMouseEventArgs& args) override { onLayerMouse(kLayerMouseEnter, args); }
    void mouseLeave(lumo::imagecompo::RoutedMouseEventArgs& args) override { onLayerMouse(kLayerMouseLeave, args); }
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseLeftDown, args);
    }
    void mouseLeftButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseLeftUp, args);
    }
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseRightDown, args);
    }
    void mouseRightButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseRightUp, args);
    }
    void mouseMiddleButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseMiddleDown, args);
    }
    void mouseMiddleButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        onLayerMouse(kLayerMouseMiddleUp, args);
    }
    void mouseMove(lumo::imagecompo::RoutedMouseEventArgs& args) override { onLayerMouse(kLayerMouseMove, args); }
    void mouseWheel(lumo::imagecompo::RoutedMouseEventArgs& args) override { onLayerMouse(kLayerMouseWheel, args); }

protected:
    virtual void onLayerMouse(std::int32_t kind, lumo::imagecompo::RoutedMouseEventArgs& args) = 0;
};

}  // namespace tov
