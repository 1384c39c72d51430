/*
 * Lays the children over each other: doLayout places each relative child in a cell covering the
 * whole content area and each absolute child at its offsets, and getPreferredSize reaches the
 * right and bottom edges of all children.
 */
#include "toolkit/layout/OverLayout.h"

#include "toolkit/layout/LayoutRules.h"

namespace lumo::zaf {

using namespace layout_rules;

Size OverLayout::getPreferredSize(UIComponent& component, Size available) {
    Rect united;
    for (UIComponent* child : toolkitChildren(component)) {
        const Rect bounds = child->getAbsoluteBounds(available);
        // Relative children count from the origin at their own size, since doLayout starts each of
        // them at the content corner.
        const Rect rect = child->isAbsolute() ? bounds : Rect{0, 0, bounds.width, bounds.height};
        uniteRects(united, united, rect);
    }
    if (united.isEmpty()) return Size{};
    return Size{saturateToInt32(united.right()), saturateToInt32(united.bottom())};
}

void OverLayout::doLayout(UIComponent& component) {
    const ContentArea area = contentAreaOf(component);
    const Cell cell{area.x, area.y, area.size.width, area.size.height};
    for (UIComponent* child : toolkitChildren(component)) {
        const ChildMeasure m = measure(*child, area.size);
        if (child->isAbsolute()) placeAbsolute(m, area);
        else placeInCell(m, area, cell, alignHorizontal_, alignVertical_);
    }
}

void OverLayout::getDirection(std::int32_t* dx, std::int32_t* dy) {
    if (dx) *dx = 0;
    if (dy) *dy = 0;
}

}  // namespace lumo::zaf
