#pragma once
// The listener of routed mouse events. A routed event travels from the root
// down to its target (the preview handlers) and back up (the others); every
// inputable component keeps one list per handler, numbered below. The event
// records and the routing belong to the screen's input routing.

#include <cstdint>

#include "platform/core/MessageListener.h"
#include "screen/compo/ListenerList.h"

namespace lumo::imagecompo {

struct RoutedMouseEvent;
template <class Event>
class RoutedEventArgs;

using RoutedMouseEventArgs = RoutedEventArgs<RoutedMouseEvent>;

// The routed listener lists of an inputable component.
enum RoutedMouseList : std::int32_t {
    kMouseEnterList = 0,
    kMouseLeaveList,
    kPreviewMouseLeftButtonDownList,
    kMouseLeftButtonDownList,
    kPreviewMouseLeftButtonUpList,
    kMouseLeftButtonUpList,
    kPreviewMouseRightButtonDownList,
    kMouseRightButtonDownList,
    kPreviewMouseRightButtonUpList,
    kMouseRightButtonUpList,
    kPreviewMouseMiddleButtonDownList,
    kMouseMiddleButtonDownList,
    kPreviewMouseMiddleButtonUpList,
    kMouseMiddleButtonUpList,
    kPreviewMouseMoveList,
    kMouseMoveList,
    kPreviewMouseWheelList,
    kMouseWheelList,
    kRoutedMouseListCount
};

class RoutedMouseEventListener : public core::MessageListener, public ListedListener {
public:
    virtual void mouseEnter(RoutedMouseEventArgs&) {}
    virtual void mouseLeave(RoutedMouseEventArgs&) {}
    virtual void mouseLeftButtonDown(RoutedMouseEventArgs&) {}
    virtual void previewMouseLeftButtonDown(RoutedMouseEventArgs&) {}
    virtual void mouseLeftButtonUp(RoutedMouseEventArgs&) {}
    virtual void previewMouseLeftButtonUp(RoutedMouseEventArgs&) {}
    virtual void mouseRightButtonDown(RoutedMouseEventArgs&) {}
    virtual void previewMouseRightButtonDown(RoutedMouseEventArgs&) {}
    virtual void mouseRightButtonUp(RoutedMouseEventArgs&) {}
    virtual void previewMouseRightButtonUp(RoutedMouseEventArgs&) {}
    virtual void mouseMiddleButtonDown(RoutedMouseEventArgs&) {}
    virtual void previewMouseMiddleButtonDown(RoutedMouseEventArgs&) {}
    virtual void mouseMiddleButtonUp(RoutedMouseEventArgs&) {}
    virtual void previewMouseMiddleButtonUp(RoutedMouseEventArgs&) {}
    virtual void mouseMove(RoutedMouseEventArgs&) {}
    virtual void previewMouseMove(RoutedMouseEventArgs&) {}
    virtual void mouseWheel(RoutedMouseEventArgs&) {}
    virtual void previewMouseWheel(RoutedMouseEventArgs&) {}
};

}  // namespace lumo::imagecompo
