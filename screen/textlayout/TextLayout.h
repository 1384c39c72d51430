#pragma once
// Places a stream of text items (characters, inline objects, tab and indent
// markers, each with optional ruby) into visual lines inside a width, with
// Japanese line breaking and justification, and reports where every item
// goes. Lengths are in the caller's unit; "x" runs along a line, "y" from
// line to line, whatever the writing direction.
//
// Callers append items to the last logical line's `items` (items are only
// ever appended), then run the passes in order: buildLayoutedLines;
// computeAutoWidth only when fixedWidth is negative; arrangeLines with
// fixedWidth when it is 0 or more, else width; computeAutoHeight;
// placeLines. The used width is then fixedWidth when it is 0 or more, else
// width, and the used height is height.
//
// The passes keep what the last run computed for lines whose items and
// settings did not change, so appending to the last line costs about the
// last visual lines only. A caller that changes an item already laid out
// empties layoutedLines; clearing the layout empties logicalLines and
// layoutedLines and appends one logical line.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/textlayout/Inline.h"
#include "screen/textlayout/LineMode.h"
#include "screen/textlayout/LogicalLine.h"
#include "screen/textlayout/detail/LayoutedLogicalLine.h"

namespace lumo::textlayout {

class TextLayout {
public:
    // The defaults below and one empty logical line.
    TextLayout();
    // A copy would share its lines with the original.
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    TextLayout(TextLayout&&) = default;
    TextLayout& operator=(TextLayout&&) = default;

    // The settings of logical lines appended afterwards.
    void setLineMode(const LineMode& mode);
    void setTabSet(std::vector<std::int32_t> stops);
    void setAutoIndent(const AutoIndent& autoIndent);
    // The settings of the last logical line only.
    void setLastLineMode(const LineMode& mode);
    void setLastTabSet(std::vector<std::int32_t> stops);
    void setLastAutoIndent(const AutoIndent& autoIndent);

    // An empty logical line with the current defaults.
    void appendLogicalLine();

    void buildLayoutedLines();
    void computeAutoWidth();
    void arrangeLines(std::int32_t w);
    void computeAutoHeight();
    void placeLines();

    // Visual lines are numbered from 0 over the whole layout; a layouted line
    // counts at least one.
    std::int32_t getPositionCount() const;
    // (layouted line, visual line within it) of visual line n; past the end,
    // (number of layouted lines, n minus the total).
    std::pair<std::int32_t, std::int32_t> locatePosition(std::int32_t n) const;
    // Block position of the top of visual line n.
    std::int32_t getAdvanceAt(std::int32_t n) const;
    // x of the first item of visual line n.
    std::int32_t getLineLeadAt(std::int32_t n) const;
    // Room left after the last item of visual line n.
    std::int32_t getLineTrailAt(std::int32_t n) const;

    std::shared_ptr<const LineMode> defaultLineMode;
    std::shared_ptr<const TabSet> defaultTabSet;
    std::shared_ptr<const AutoIndent> defaultAutoIndent;
    // Copied into every new logical line.
    std::int32_t defaultLineHeight = -1;
    std::int32_t defaultAscent = -1;
    // The width to lay out in; negative means automatic.
    std::int32_t fixedWidth = -1;
    // Chosen by the automatic width, then shrunk to the content.
    std::int32_t width = 100;
    std::array<std::int32_t, 3> candidateWidths{400, 350, 450};
    // A last visual line narrower than this is penalised by the automatic width.
    std::int32_t shortLineLimit = 120;
    std::int32_t height = 0;
    std::vector<std::shared_ptr<LogicalLine>> logicalLines;
    std::vector<std::shared_ptr<detail::LayoutedLogicalLine>> layoutedLines;

private:
    std::int32_t usedWidth() const { return fixedWidth >= 0 ? fixedWidth : width; }
    // The visual line n as (layouted line, visual line) when it lies inside
    // a layouted line's breaks.
    const detail::LayoutedLogicalLine* visualLine(std::int32_t n, int& k) const;
    std::int32_t placeLine(detail::LayoutedLogicalLine& line, std::int32_t y, std::int32_t& lineNumber);
    void placeVisualLine(detail::LayoutedLogicalLine& line, int k, std::int32_t y, std::int32_t lineNumber);
};

}  // namespace lumo::textlayout
