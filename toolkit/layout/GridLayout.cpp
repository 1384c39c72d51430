/*
 * Lays the relative children in a grid. measureGrid walks the children in filling order, making
 * each column as wide and each row as high as its largest child, and unites the absolute
 * children's rectangles. getPreferredSize sums those sizes with gaps, and doLayout turns them into
 * prefix sums that give each cell's offset. Only relative children advance CellCounter, so
 * absolute children never take a cell.
 */
#include "toolkit/layout/GridLayout.h"

#include <algorithm>
#include <vector>

#include "toolkit/layout/LayoutRules.h"

namespace lumo::zaf {

using namespace layout_rules;

namespace {

// Rounds up for non-negative a and positive b: 7 children in 3 columns need (7 + 2) / 3 = 3 rows,
// and 0 children need 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The next cell in filling order within the grid's column (or row) count.
struct CellCounter {
    std::int64_t row = 0;
    std::int64_t column = 0;

    // Horizontal filling moves along the row and wraps to column 0 of the next row; vertical
    // filling moves down the column and wraps to row 0 of the next column.
    void advance(bool vertical, std::int64_t rows, std::int64_t columns) {
        if (vertical) {
            if (++row >= rows) row = 0, ++column;
        } else if (++column >= columns) {
            column = 0, ++row;
        }
    }
};

// The cell offset of index i: the measured sizes before it plus a gap per cell.
std::int64_t offsetOf(const std::vector<std::int64_t>& prefix, std::int64_t i, std::int64_t gap) {
    // Past the measured cells the offset keeps the total measured size and adds only gaps: with
    // prefix {0, 30, 50} and gap 5, index 1 gives 30 + 5 = 35 and index 5 gives 50 + 25 = 75.
    const std::int64_t measured = std::min<std::int64_t>(i, static_cast<std::int64_t>(prefix.size()) - 1);
    return prefix[static_cast<std::size_t>(measured)] + gap * i;
}

}  // namespace

struct GridLayout::Measures {
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::vector<std::int64_t> widths;   // of the measured columns
    std::vector<std::int64_t> heights;  // of the measured rows
    Rect absolute;                      // the absolute children united
};

GridLayout::Measures GridLayout::measureGrid(UIComponent& component, Size available) const {
    const std::vector<UIComponent*> children = toolkitChildren(component);
    const std::int64_t n = std::count_if(children.begin(), children.end(), [](UIComponent* c) { return !c->isAbsolute(); });
    Measures g;
    // A positive column count wins over a row count; with neither, the children stack in one
    // column of n rows.
    if (settings_.cols > 0) g.columns = settings_.cols, g.rows = ceilDiv(n, settings_.cols);
    else if (settings_.rows > 0) g.rows = settings_.rows, g.columns = ceilDiv(n, settings_.rows);
    else g.columns = 1, g.rows = n;
    g.widths.assign(static_cast<std::size_t>(std::min(g.columns, kMaxMeasured)), 0);
    g.heights.assign(static_cast<std::size_t>(std::min(g.rows, kMaxMeasured)), 0);

    CellCounter at;
    for (UIComponent* child : children) {
        const Rect bounds = child->getAbsoluteBounds(available);
        if (child->isAbsolute()) {
            uniteRects(g.absolute, g.absolute, bounds);
            continue;
        }
        // Children in unmeasured cells still advance the counter, so later cells keep their
        // places.
        if (at.column < kMaxMeasured && at.row < kMaxMeasured) {
            auto& width = g.widths[static_cast<std::size_t>(at.column)];
            auto& height = g.heights[static_cast<std::size_t>(at.row)];
            width = std::max<std::int64_t>(width, bounds.width);
            height = std::max<std::int64_t>(height, bounds.height);
        }
        at.advance(settings_.vertical, g.rows, g.columns);
    }
    return g;
}

Size GridLayout::getPreferredSize(UIComponent& component, Size available) {
    const Measures g = measureGrid(component, available);
    const auto span = [](const std::vector<std::int64_t>& sizes, std::int64_t count, std::int64_t gap) {
        // Gaps count every cell, measured or not: widths {30, 20} over 2 columns with gap 5 give
        // 55, and no cells give 0.
        if (count <= 0) return std::int64_t{0};
        std::int64_t sum = gap * (count - 1);
        for (std::int64_t size : sizes) sum += size;
        return sum;
    };
    const Rect grid{0, 0, saturateToInt32(span(g.widths, g.columns, settings_.gapCol)),
                    saturateToInt32(span(g.heights, g.rows, settings_.gapRow))};
    // The grid rectangle at the origin is united with the absolute children's rectangle, and the
    // width and height of that union are returned.
    Rect united;
    uniteRects(united, grid, g.absolute);
    return Size{united.width, united.height};
}

void GridLayout::doLayout(UIComponent& component) {
    const ContentArea area = contentAreaOf(component);
    const Measures g = measureGrid(component, area.size);
    // prefix[i]: the sum of the first i measured sizes.
    const auto prefixOf = [](const std::vector<std::int64_t>& sizes) {
        std::vector<std::int64_t> prefix(sizes.size() + 1, 0);
        for (std::size_t i = 0; i < sizes.size(); ++i) prefix[i + 1] = prefix[i] + sizes[i];
        return prefix;
    };
    const std::vector<std::int64_t> columnsBefore = prefixOf(g.widths);
    const std::vector<std::int64_t> rowsBefore = prefixOf(g.heights);
    const auto sizeAt = [](const std::vector<std::int64_t>& sizes, std::int64_t i) {
        return i < static_cast<std::int64_t>(sizes.size()) ? sizes[static_cast<std::size_t>(i)] : 0;
    };

    CellCounter at;
    for (UIComponent* child : toolkitChildren(component)) {
        const ChildMeasure m = measure(*child, area.size);
        if (child->isAbsolute()) {
            placeAbsolute(m, area);
            continue;
        }
        const Cell cell{area.x + offsetOf(columnsBefore, at.column, settings_.gapCol),
                        area.y + offsetOf(rowsBefore, at.row, settings_.gapRow), sizeAt(g.widths, at.column),
                        sizeAt(g.heights, at.row)};
        placeInCell(m, area, cell, settings_.alignHorizontal, settings_.alignVertical);
        at.advance(settings_.vertical, g.rows, g.columns);
    }
}

void GridLayout::getDirection(std::int32_t* dx, std::int32_t* dy) {
    if (dx) *dx = settings_.vertical ? 0 : 1;
    if (dy) *dy = settings_.vertical ? 1 : 0;
}

}  // namespace lumo::zaf
