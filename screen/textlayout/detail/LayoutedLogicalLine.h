#pragma once
// The working form of one logical line: its items and the junctions between
// them (kept in two arrays, junction i before item i), the visual lines they
// break into and where those were placed.
//
// Running positions are computed forward along the chain on demand: reading a
// junction or an item through junction() or item() computes every position
// up to it that an earlier change left stale, so a change costs only what is
// read afterwards and the chain is walked in a loop, never recursively.

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screen/textlayout/LineMode.h"
#include "screen/textlayout/LogicalLine.h"
#include "screen/textlayout/detail/Junction.h"
#include "screen/textlayout/detail/RubyLayout.h"

namespace lumo::textlayout::detail {

// The input of the line's last arrangement; the same input and the same
// items give the same breaks, so they are kept.
struct ArrangeKey {
    std::int32_t width = 0;
    std::int32_t carry = 0;
    std::shared_ptr<const LineMode> lineMode;
    std::shared_ptr<const TabSet> tabSet;
    std::shared_ptr<const AutoIndent> autoIndent;

    friend bool operator==(const ArrangeKey&, const ArrangeKey&) = default;
};

// The input of the line's last placement.
struct PlaceKey {
    bool valid = false;
    std::int32_t top = 0;
    std::int32_t firstLineNumber = 0;
    std::int32_t width = 0;
    std::pair<std::int32_t, std::int32_t> metrics;
    std::shared_ptr<const LineMode> lineMode;

    friend bool operator==(const PlaceKey&, const PlaceKey&) = default;
};

class LayoutedLogicalLine {
public:
    // The item and junction arrays are those of a line that went before on
    // the same thread where there is one (see SpareArrays in the source).
    explicit LayoutedLogicalLine(std::shared_ptr<LogicalLine> line);
    ~LayoutedLogicalLine();
    LayoutedLogicalLine(const LayoutedLogicalLine&) = delete;
    LayoutedLogicalLine& operator=(const LayoutedLogicalLine&) = delete;

    // Takes the items appended to the logical line since it was built. False
    // when its items no longer continue the ones held; the line is then
    // unchanged and must be built anew.
    bool extend();

    std::shared_ptr<LogicalLine> logicalLine;
    std::int32_t itemCount = 0;
    // The width the line was arranged in.
    std::int32_t width = 0;
    // One junction per visual line: where it ends (the last is the tail).
    std::vector<std::int32_t> breaks;
    // (top, bottom) of every visual line in block coordinates.
    std::vector<std::pair<std::int32_t, std::int32_t>> lineExtents;
    std::int32_t top = 0;
    std::int32_t bottom = 0;

    // What the reuse of earlier passes rests on.
    bool arranged = false;
    ArrangeKey arrangeKey;
    // The first item added or reclassified since the last arrangement.
    std::int32_t changedFrom = 0;
    // Per visual line, the last item its break search looked at: a line
    // whose search stopped short of the items added since keeps its break.
    std::vector<std::int32_t> horizons;
    // Visual lines from the start whose placement still holds.
    std::int32_t placedLines = 0;
    PlaceKey placeKey;

    int head() const { return 0; }
    int tail() const { return itemCount; }

    Junction& junction(int j) {
        ensure(j);
        return junctions_[j];
    }
    LayoutedItem& item(int i) {
        ensure(i);
        return items_[i];
    }
    // Without computing positions: for what does not depend on them.
    Junction& junctionRaw(int j) { return junctions_[j]; }
    const Junction& junctionRaw(int j) const { return junctions_[j]; }
    LayoutedItem& itemRaw(int i) { return items_[i]; }
    const LayoutedItem& itemRaw(int i) const { return items_[i]; }
    const Inline& inlineAt(int i) const { return *items_[i].item; }

    // Positions from junction j on are stale.
    void recomputeFrom(int j);
    // Marking or unmarking a break also makes stale the positions of the
    // ruby run it cuts. A mark stays on junctions in `breaks` and on the one
    // candidate under evaluation.
    void markBreak(int j);
    void unmarkBreak(int j);
    // Unmarks and drops the breaks from visual line k on.
    void dropBreaksFrom(int k);

    const LineMode& lineMode() const;
    int visualLineStart(int k) const { return k == 0 ? 0 : breaks[k - 1]; }
    std::int32_t startIndent(int k) const;
    std::int32_t availableWidth(std::int32_t startIndent) const;
    // The natural width item i would have starting at s.
    std::int32_t naturalWidthAt(int i, std::int32_t s) const;
    // Where a visual line starting after the line begins.
    std::int32_t endOffset();

private:
    struct Widths {
        std::int32_t natural;
        std::int32_t minimum;
        // Where later lines start, for an indent marker.
        std::int32_t wrap;
    };

    void ensure(int index) {
        while (computed_ <= index && computed_ <= itemCount) step();
    }
    void step();
    void computeItem(int i);
    void takeItems(int from);
    void setBreakFlag(int j, bool on);
    Widths widthsAt(int i, std::int32_t s, std::int32_t sMin) const;
    std::int32_t availableAt(int i) const;
    std::int32_t tabTarget(int i, std::int32_t s) const;

    std::vector<LayoutedItem> items_;
    std::vector<Junction> junctions_;
    // Junctions and items below this index hold current positions.
    int computed_ = 0;
    // The first marked junction; items before it are on the first visual line.
    int firstMark_ = INT_MAX;
    RubyRun run_;
};

}  // namespace lumo::textlayout::detail
