/*
 * Shared measuring and placing: contentAreaOf gives the area to lay out in, and measure bundles a
 * child's offsets, size, margins and springs. placeInCell shares the free space first by springs
 * and then by alignment, and setChildGeometry saturates the result to int32.
 */
#include "toolkit/layout/LayoutRules.h"

#include <algorithm>
#include <cstdlib>

namespace lumo::zaf::layout_rules {

ContentArea contentAreaOf(UIComponent& component) {
    const Rect& b = component.getBounds();
    const Insets p = component.getPaddingInsets(component.getAvailableSize());
    ContentArea area;
    area.x = std::int64_t{b.x} + p.left;
    area.y = std::int64_t{b.y} + p.top;
    // Padding wider than the bounds gives size 0, never a negative one: width 20 with insets 10
    // and 15 gives 0, and width 100 gives 75.
    area.size.width = saturateToInt32(std::max<std::int64_t>(std::int64_t{b.width} - p.left - p.right, 0));
    area.size.height = saturateToInt32(std::max<std::int64_t>(std::int64_t{b.height} - p.top - p.bottom, 0));
    return area;
}

std::vector<UIComponent*> toolkitChildren(const UIComponent& component) {
    std::vector<UIComponent*> out;
    for (imagecompo::Component* child : component.getChildren())
        if (auto* ui = dynamic_cast<UIComponent*>(child)) out.push_back(ui);
    return out;
}

ChildMeasure measure(UIComponent& child, Size available) {
    const Rect bounds = child.getAbsoluteBounds(available);
    return ChildMeasure{&child,        bounds.x, bounds.y, bounds.width, bounds.height, child.getMargins(available),
                        child.getSprings()};
}

void addShare(std::int64_t share, std::int32_t spring, std::int64_t& space, std::int64_t& growth) {
    if (spring > 0) space += share;
    else if (spring < 0) growth += share;
}

AxisShare shareSprings(std::int64_t free, std::int32_t startSpring, std::int32_t endSpring) {
    AxisShare share;
    const std::int64_t a = std::llabs(startSpring), b = std::llabs(endSpring);
    // No free space, or two zero springs, leaves every share 0.
    if (free <= 0 || a + b == 0) return share;
    // The end takes the remainder so the two shares add up to free: free 10 with springs 1 and -2
    // gives startSpace 3 and endGrowth 7.
    const std::int64_t start = a * free / (a + b);
    addShare(start, startSpring, share.startSpace, share.startGrowth);
    addShare(free - start, endSpring, share.endSpace, share.endGrowth);
    return share;
}

Alignment align(std::int32_t alignment, std::int64_t free) {
    // Start, centre and end shift by 0, free / 2 and free, for example 0, 5 and 11 for free 11.
    // Fill grows by free but never below 0, and any other value changes nothing.
    if (alignment >= kAlignStart && alignment <= kAlignEnd) return Alignment{alignment * free / 2, 0};
    if (alignment == kAlignFill) return Alignment{0, std::max<std::int64_t>(free, 0)};
    return Alignment{};
}

void setChildGeometry(UIComponent& child, Size available, std::int64_t x, std::int64_t y, std::int64_t width,
                      std::int64_t height) {
    child.setPosition(saturateToInt32(x), saturateToInt32(y));
    child.setSize(available, Size{saturateToInt32(width), saturateToInt32(height)});
}

void placeAbsolute(const ChildMeasure& m, const ContentArea& area) {
    setChildGeometry(*m.child, area.size, area.x + m.left, area.y + m.top, m.width, m.height);
}

void placeInCell(const ChildMeasure& m, const ContentArea& area, const Cell& cell, std::int32_t alignHorizontal,
                 std::int32_t alignVertical) {
    const std::int64_t neededWidth = std::int64_t{m.margins.left} + m.width + m.margins.right;
    const std::int64_t neededHeight = std::int64_t{m.margins.top} + m.height + m.margins.bottom;
    // A cell 100 wide with margins 5 and 5 and width 40 leaves 50 free; springs 1 and 1 give 25 of
    // space on each side and leave 0 for the alignment, so x is cell.x + offset + 30.
    const AxisShare h = shareSprings(cell.width - neededWidth, m.springs.left, m.springs.right);
    const AxisShare v = shareSprings(cell.height - neededHeight, m.springs.top, m.springs.bottom);
    const Alignment ah = align(alignHorizontal, cell.width - (neededWidth + h.total()));
    const Alignment av = align(alignVertical, cell.height - (neededHeight + v.total()));
    setChildGeometry(*m.child, area.size, cell.x + m.left + m.margins.left + h.startSpace + ah.shift,
                     cell.y + m.top + m.margins.top + v.startSpace + av.shift, m.width + h.growth() + ah.fill,
                     m.height + v.growth() + av.fill);
}

}  // namespace lumo::zaf::layout_rules
