#pragma once
// The layout of a scrollable panel: its first three children are the
// viewport window, the vertical and the horizontal scroll bar. A bar shows
// only while the window does not fit without it; showing one bar may take
// the room that makes the other necessary.

#include "toolkit/layout/Layout.h"

namespace lumo::zaf {

class ScrollableLayout : public Layout {
public:
    Size getPreferredSize(UIComponent& component, Size available) override;
    void doLayout(UIComponent& component) override;
    void getDirection(std::int32_t* dx, std::int32_t* dy) override;
};

}  // namespace lumo::zaf
