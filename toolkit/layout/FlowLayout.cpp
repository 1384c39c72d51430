/*
 * Places a component's relative children in lines along a main axis, wrapping a line when it is
 * full, and places absolute children separately. buildLines measures each child and groups the
 * children into lines. getPreferredSize sums those lines and unites the bounds of the absolute
 * children. doLayout spreads each line's free main space over the children's springs and aligns
 * each child within its line. It then turns the main and cross positions back into x and y.
 * getDirection gives direction 0 as (1,0), 1 as (0,1), 2 as (-1,0) and 3 as (0,-1).
 */
#include "toolkit/layout/FlowLayout.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/layout/LayoutRules.h"

namespace lumo::zaf {

using namespace layout_rules;

// One relative child, seen along the main and the cross axis.
struct FlowLayout::Item {
    ChildMeasure m;
    std::int64_t mainExtent = 0;   // size and both margins along the main axis
    std::int64_t crossExtent = 0;  // the same across
    // Start and end follow the flow, so they are swapped from the sides for directions 2 and 3.
    std::int32_t mainStartSpring = 0;
    std::int32_t mainEndSpring = 0;
    std::int32_t crossStartSpring = 0;
    std::int32_t crossEndSpring = 0;
    // Filled by doLayout with the spring space each side receives.
    AxisShare main;
    AxisShare cross;
};

struct FlowLayout::Line {
    std::vector<std::size_t> items;
    // length is the sum of the item extents plus gapCol between them. thickness is the largest
    // cross extent.
    std::int64_t length = 0;
    std::int64_t thickness = 0;
};

std::vector<FlowLayout::Line> FlowLayout::buildLines(UIComponent& component, Size available,
                                                     std::vector<Item>& items,
                                                     std::vector<UIComponent*>& absolute) const {
    const bool horizontal = isMainHorizontal();
    // Directions 2 and 3 start at the right and the bottom side.
    const bool reversed = settings_.direction == 2 || settings_.direction == 3;
    const std::int64_t mainLength = horizontal ? available.width : available.height;
    std::vector<Line> lines;
    for (UIComponent* child : toolkitChildren(component)) {
        if (child->isAbsolute()) {
            absolute.push_back(child);
            continue;
        }
        Item item;
        item.m = measure(*child, available);
        const Insets& mg = item.m.margins;
        const Insets& sp = item.m.springs;
        // Summing in 64 bits keeps margins plus size from overflowing int32.
        const std::int64_t horizontalExtent = std::int64_t{mg.left} + item.m.width + mg.right;
        const std::int64_t verticalExtent = std::int64_t{mg.top} + item.m.height + mg.bottom;
        item.mainExtent = horizontal ? horizontalExtent : verticalExtent;
        item.crossExtent = horizontal ? verticalExtent : horizontalExtent;
        const std::int32_t mainStart = horizontal ? sp.left : sp.top;
        const std::int32_t mainEnd = horizontal ? sp.right : sp.bottom;
        // Swapping here lets doLayout share space in flow order whatever the direction.
        item.mainStartSpring = reversed ? mainEnd : mainStart;
        item.mainEndSpring = reversed ? mainStart : mainEnd;
        item.crossStartSpring = horizontal ? sp.top : sp.left;
        item.crossEndSpring = horizontal ? sp.bottom : sp.right;

        const bool wraps = !settings_.singleLine && !lines.empty() && !lines.back().items.empty() &&
                           mainLength < lines.back().length + settings_.gapCol + item.mainExtent;
        if (lines.empty() || wraps) lines.emplace_back();
        Line& line = lines.back();
        if (!line.items.empty()) line.length += settings_.gapCol;
        line.length += item.mainExtent;
        line.thickness = std::max(line.thickness, item.crossExtent);
        line.items.push_back(items.size());
        items.push_back(item);
    }
    return lines;
}

Size FlowLayout::getPreferredSize(UIComponent& component, Size available) {
    std::vector<Item> items;
    std::vector<UIComponent*> absolute;
    const std::vector<Line> lines = buildLines(component, available, items, absolute);
    std::int64_t mainSize = 0, crossSize = 0;
    for (const Line& line : lines) {
        mainSize = std::max(mainSize, line.length);
        crossSize += line.thickness;
    }
    // gapLine separates lines, so it is counted one time fewer than there are lines.
    if (!lines.empty()) crossSize += std::int64_t{settings_.gapLine} * static_cast<std::int64_t>(lines.size() - 1);
    const bool horizontal = isMainHorizontal();
    Rect united{0, 0, saturateToInt32(horizontal ? mainSize : crossSize),
                saturateToInt32(horizontal ? crossSize : mainSize)};
    if (!settings_.excludeAbsoluteChildren) {
        for (UIComponent* child : absolute) uniteRects(united, united, child->getAbsoluteBounds(available));
    }
    // A union with no area yields an empty size rather than its width and height.
    if (united.isEmpty()) return Size{};
    return Size{united.width, united.height};
}

void FlowLayout::doLayout(UIComponent& component) {
    const ContentArea area = contentAreaOf(component);
    std::vector<Item> items;
    std::vector<UIComponent*> absolute;
    std::vector<Line> lines = buildLines(component, area.size, items, absolute);
    const bool horizontal = isMainHorizontal();
    const std::int64_t mainLength = horizontal ? area.size.width : area.size.height;
    const std::int64_t crossLength = horizontal ? area.size.height : area.size.width;

    for (Line& line : lines) {
        std::int64_t springs = 0;
        for (std::size_t i : line.items) {
            Item& item = items[i];
            // The item's cross springs share whatever the line's thickness exceeds the item's own
            // cross extent by.
            item.cross = shareSprings(line.thickness - item.crossExtent, item.crossStartSpring, item.crossEndSpring);
            // Springs count by magnitude, and the sign goes on to addShare.
            springs += std::llabs(item.mainStartSpring) + std::llabs(item.mainEndSpring);
        }
        // The shares of the line's free space add up to it exactly.
        const std::int64_t free = mainLength - line.length;
        if (free > 0 && springs > 0) {
            std::int64_t accumulator = 0;
            const auto share = [&](std::int32_t spring, std::int64_t& space, std::int64_t& growth) {
                accumulator += free * std::llabs(spring);
                // For example, free 10 over three springs of 1 gives 3 (remainder 1), 3 (remainder
                // 2) and 4 (remainder 0), adding up to 10.
                addShare(accumulator / springs, spring, space, growth);
                accumulator %= springs;
            };
            for (std::size_t i : line.items) {
                Item& item = items[i];
                share(item.mainStartSpring, item.main.startSpace, item.main.startGrowth);
                share(item.mainEndSpring, item.main.endSpace, item.main.endGrowth);
            }
            // A line that took up its free space fills the main length, so the alignment below
            // shifts it by 0.
            line.length = mainLength;
        }
    }
    // Only a single line can be stretched to the whole cross length.
    if (settings_.maximizeLineHeight && settings_.singleLine && !lines.empty()) lines.front().thickness = crossLength;

    std::int64_t lineOffset = 0;
    for (const Line& line : lines) {
        std::int64_t position = align(settings_.alignCol, mainLength - line.length).shift;
        for (std::size_t i : line.items) {
            const Item& item = items[i];
            const Alignment across =
                align(settings_.alignLine, line.thickness - (item.crossExtent + item.cross.total()));
            const std::int64_t whole = item.mainExtent + item.main.total();
            std::int64_t mainPosition = position;
            // Reversed directions mirror the position from the far edge: a width of 200, a whole
            // of 50 and a position of 0 give x 150.
            if (settings_.direction == 2) mainPosition = area.size.width - whole - position;
            if (settings_.direction == 3) mainPosition = area.size.height - whole - position;
            position += settings_.gapCol + whole;

            // Back from main and cross to the sides of the screen.
            const bool reversed = settings_.direction == 2 || settings_.direction == 3;
            // The spring space is swapped back so that startSpace means the left or top side
            // again.
            const AxisShare mainSides = reversed ? AxisShare{item.main.endSpace, item.main.endGrowth,
                                                             item.main.startSpace, item.main.startGrowth}
                                                 : item.main;
            const AxisShare& h = horizontal ? mainSides : item.cross;
            const AxisShare& v = horizontal ? item.cross : mainSides;
            const std::int64_t crossPosition = lineOffset + across.shift;
            const std::int64_t px = horizontal ? mainPosition : crossPosition;
            const std::int64_t py = horizontal ? crossPosition : mainPosition;
            const ChildMeasure& m = item.m;
            // across.fill enlarges only the cross size: the height when the main axis is
            // horizontal, otherwise the width.
            setChildGeometry(*m.child, area.size, area.x + m.left + m.margins.left + h.startSpace + px,
                             area.y + m.top + m.margins.top + v.startSpace + py,
                             m.width + h.growth() + (horizontal ? 0 : across.fill),
                             m.height + v.growth() + (horizontal ? across.fill : 0));
        }
        // The next line starts below or beside this one by its thickness plus gapLine.
        lineOffset += line.thickness + settings_.gapLine;
    }

    // Absolute children are measured against the content size and placed after the flow, outside
    // the lines.
    for (UIComponent* child : absolute) placeAbsolute(measure(*child, area.size), area);
}

void FlowLayout::getDirection(std::int32_t* dx, std::int32_t* dy) {
    std::int32_t x = 1, y = 0;
    switch (settings_.direction) {
        case 1: x = 0, y = 1; break;
        case 2: x = -1, y = 0; break;
        case 3: x = 0, y = -1; break;
        default: break;
    }
    // A null pointer skips that output.
    if (dx) *dx = x;
    if (dy) *dy = y;
}

}  // namespace lumo::zaf
