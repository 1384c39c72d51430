#pragma once
// What the layouts share: the content area, a child's measures, spring
// sharing, alignment and placing a child in a cell. Sums are taken in 64
// bits and cut to the int32 range where they become sizes and positions.

#include <cstdint>
#include <vector>

#include "image/Rect.h"
#include "toolkit/component/Size.h"
#include "toolkit/component/UIComponent.h"
#include "toolkit/layout/Layout.h"
#include "toolkit/shapes/Insets.h"

namespace lumo::zaf::layout_rules {

// The component's content area: its bounds less its padding insets.
struct ContentArea {
    std::int64_t x = 0;
    std::int64_t y = 0;
    Size size;  // the available size of the children
};
ContentArea contentAreaOf(UIComponent& component);

// The toolkit children in child order.
std::vector<UIComponent*> toolkitChildren(const UIComponent& component);

// A child's measures for an available size.
struct ChildMeasure {
    UIComponent* child = nullptr;
    std::int64_t left = 0;  // offsets
    std::int64_t top = 0;
    std::int64_t width = 0;  // computed size
    std::int64_t height = 0;
    Insets margins;
    Insets springs;
};
ChildMeasure measure(UIComponent& child, Size available);

// Free space shared between the two springs of one axis.
struct AxisShare {
    std::int64_t startSpace = 0;
    std::int64_t startGrowth = 0;
    std::int64_t endSpace = 0;
    std::int64_t endGrowth = 0;

    std::int64_t total() const { return startSpace + startGrowth + endSpace + endGrowth; }
    std::int64_t growth() const { return startGrowth + endGrowth; }
};
// A positive spring turns its share into space, a negative one into growth.
void addShare(std::int64_t share, std::int32_t spring, std::int64_t& space, std::int64_t& growth);
AxisShare shareSprings(std::int64_t free, std::int32_t startSpring, std::int32_t endSpring);

// Shift and growth of an alignment over free space.
struct Alignment {
    std::int64_t shift = 0;
    std::int64_t fill = 0;
};
Alignment align(std::int32_t alignment, std::int64_t free);

// Sizes and places a child: its size is set with the available size, its
// position directly (the offsets are already counted).
void setChildGeometry(UIComponent& child, Size available, std::int64_t x, std::int64_t y, std::int64_t width,
                      std::int64_t height);
// An absolute child: its computed size at its offsets from the content corner.
void placeAbsolute(const ChildMeasure& m, const ContentArea& area);
// A cell of the grid or the whole content area.
struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};
// A relative child in the cell, by its springs, then the alignments.
void placeInCell(const ChildMeasure& m, const ContentArea& area, const Cell& cell, std::int32_t alignHorizontal,
                 std::int32_t alignVertical);

}  // namespace lumo::zaf::layout_rules
