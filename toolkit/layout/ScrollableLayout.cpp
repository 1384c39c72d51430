/*
 * Places the window of a scrollable panel and its bars. doLayout decides from the window's needed
 * size which bars show, sizes the window to the room they leave, puts the vertical bar at the
 * right edge and the horizontal one at the bottom, and then shows or hides each bar.
 * getPreferredSize always makes room for both bars.
 */
#include "toolkit/layout/ScrollableLayout.h"

#include <array>

#include "toolkit/layout/LayoutRules.h"

namespace lumo::zaf {

using namespace layout_rules;

namespace {

// The window and the two bars; a missing one, or one that is no toolkit
// component, is null.
std::array<UIComponent*, 3> partsOf(const UIComponent& component) {
    std::array<UIComponent*, 3> parts{};
    // Fewer than three children leave the remaining parts null.
    for (std::size_t i = 0; i < parts.size() && i < component.getChildCount(); ++i)
        parts[i] = dynamic_cast<UIComponent*>(component.getChild(i));
    return parts;
}

Size computedSize(UIComponent* part, Size available) { return part ? part->computeSize(available) : Size{}; }

void showBar(UIComponent* bar, bool shown) {
    // setVisible invalidates the bar's extent when the state changes.
    if (bar) bar->setVisible(shown);
}

}  // namespace

Size ScrollableLayout::getPreferredSize(UIComponent& component, Size available) {
    const auto [window, vertical, horizontal] = partsOf(component);
    const Size w = computedSize(window, available);
    return Size{saturateToInt32(std::int64_t{w.width} + computedSize(vertical, available).width),
                saturateToInt32(std::int64_t{w.height} + computedSize(horizontal, available).height)};
}

void ScrollableLayout::doLayout(UIComponent& component) {
    const ContentArea area = contentAreaOf(component);
    const auto [window, vertical, horizontal] = partsOf(component);
    const std::int64_t W = area.size.width, H = area.size.height;
    const std::int64_t vbw = computedSize(vertical, area.size).width;
    const std::int64_t hbh = computedSize(horizontal, area.size).height;

    ChildMeasure m;
    // Without a window every measure stays 0, so no bar is needed.
    if (window) m = measure(*window, area.size);
    const std::int64_t neededWidth = std::int64_t{m.margins.left} + m.width + m.margins.right;
    const std::int64_t neededHeight = std::int64_t{m.margins.top} + m.height + m.margins.bottom;
    bool needsHorizontal = neededWidth > W;
    const bool needsVertical0 = neededHeight > H;
    // With content 100 x 80 and bars 10 thick, a window 95 x 85 needs the vertical bar, which
    // leaves 90 across, so the horizontal bar shows too. A window 105 x 75 needs the horizontal
    // bar, which leaves 70 high, so the vertical bar shows too.
    if (needsVertical0 && neededWidth > W - vbw) needsHorizontal = true;
    const bool needsVertical = needsVertical0 || (needsHorizontal && neededHeight > H - hbh);

    if (window) {
        // The window takes the room the bars leave rather than its own computed size.
        setChildGeometry(*window, area.size, area.x + m.left, area.y + m.top, needsVertical ? W - vbw : W,
                         needsHorizontal ? H - hbh : H);
    }
    if (vertical) {
        const Rect offsets = vertical->getAbsoluteBounds(area.size);
        setChildGeometry(*vertical, area.size, area.x + W - vbw + offsets.x, area.y + offsets.y, vbw,
                         needsHorizontal ? H - hbh : H);
    }
    if (horizontal) {
        const Rect offsets = horizontal->getAbsoluteBounds(area.size);
        setChildGeometry(*horizontal, area.size, area.x + offsets.x, area.y + H - hbh + offsets.y,
                         needsVertical ? W - vbw : W, hbh);
    }
    showBar(vertical, needsVertical);
    showBar(horizontal, needsHorizontal);
}

void ScrollableLayout::getDirection(std::int32_t* dx, std::int32_t* dy) {
    if (dx) *dx = 1;
    if (dy) *dy = 0;
}

}  // namespace lumo::zaf
