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

}  // namespace tov
