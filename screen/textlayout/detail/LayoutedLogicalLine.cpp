#include "screen/textlayout/detail/LayoutedLogicalLine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "screen/textlayout/LineBreakRules.h"
#include "screen/textlayout/LineBreakTables.h"

namespace lumo::textlayout::detail {
namespace {

constexpr LineMode kNoLineMode{};

// The item and junction arrays of lines that went, kept by each thread for the
// next lines built there. Every new page and every paragraph laid out anew
// builds its lines afresh, and at a few thousand characters their arrays are a
// few hundred kilobytes each: fresh ones would be mapped and cleared by the
// system every time, which cost more than the layout itself. The largest
// kKeptSets are kept, up to kKeptBytes in all.
class SpareArrays {
public:
    struct Set {
        std::vector<LayoutedItem> items;
        std::vector<Junction> junctions;

        std::size_t bytes() const {
            return items.capacity() * sizeof(LayoutedItem) + junctions.capacity() * sizeof(Junction);
        }
    };

    // The smallest set kept that holds the items, else the largest, or
    // empty arrays.
    Set take(std::size_t items) {
        if (sets_.empty()) return {};
        auto chosen = std::max_element(sets_.begin(), sets_.end(), smaller);
        for (auto it = sets_.begin(); it != sets_.end(); ++it) {
            const bool holds = it->items.capacity() >= items && it->junctions.capacity() > items;
            if (holds && smaller(*it, *chosen)) chosen = it;
        }
        Set set = std::move(*chosen);
        sets_.erase(chosen);
        return set;
    }

    void keep(Set set) {
        set.items.clear();
        set.junctions.clear();
        const std::size_t bytes = set.bytes();
        if (bytes == 0 || bytes > kKeptBytes) return;
        sets_.push_back(std::move(set));
        std::size_t total = 0;
        for (const Set& kept : sets_) total += kept.bytes();
        while (sets_.size() > kKeptSets || total > kKeptBytes) {
            const auto smallest = std::min_element(sets_.begin(), sets_.end(), smaller);
            total -= smallest->bytes();
            sets_.erase(smallest);
        }
    }

    // A line destroyed on this thread after its spare arrays went (by a
    // static object's destructor at exit) keeps its arrays out of them.
    static SpareArrays* forThisThread() {
        thread_local SpareArrays spares;
        return gone_ ? nullptr : &spares;
    }

    ~SpareArrays() { gone_ = true; }

private:
    static constexpr std::size_t kKeptSets = 4;
    static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

    static bool smaller(const Set& a, const Set& b) { return a.bytes() < b.bytes(); }

    std::vector<Set> sets_;
    static thread_local bool gone_;
};

thread_local bool SpareArrays::gone_ = false;

}  // namespace

LayoutedLogicalLine::LayoutedLogicalLine(std::shared_ptr<LogicalLine> line) : logicalLine(std::move(line)) {
    if (SpareArrays* spares = SpareArrays::forThisThread()) {
        SpareArrays::Set set = spares->take(logicalLine->items.size());
        items_ = std::move(set.items);
        junctions_ = std::move(set.junctions);
    }
    junctions_.resize(1);
    takeItems(0);
}

LayoutedLogicalLine::~LayoutedLogicalLine() {
    if (SpareArrays* spares = SpareArrays::forThisThread()) spares->keep({std::move(items_), std::move(junctions_)});
}

void LayoutedLogicalLine::takeItems(int from) {
    const auto& source = logicalLine->items;
    const int count = static_cast<int>(source.size());
    items_.resize(count);
    junctions_.resize(count + 1);
    const std::vector<std::int32_t> classes = classifyItems(source, from);
    for (int i = from; i < count; ++i) {
        items_[i].item = source[i];
        items_[i].breakClass = classes[i - from];
    }
    for (int j = std::max(1, from); j < count; ++j)
        computeJunction(junctions_[j], items_[j - 1].breakClass, *source[j - 1], items_[j].breakClass, *source[j]);
    itemCount = count;
}

bool LayoutedLogicalLine::extend() {
    const auto& source = logicalLine->items;
    const int old = itemCount;
    if (static_cast<int>(source.size()) <= old) return false;
    if (old > 0 && source[old - 1] != items_[old - 1].item) return false;
    // A reading may now continue into the new items and change the classes
    // of the base items before them, back to the start of its stretch.
    int from = old;
    while (from > 0 && items_[from - 1].item->ruby) --from;
    takeItems(from);
    changedFrom = std::min(changedFrom, from);
    recomputeFrom(from);
    return true;
}

const LineMode& LayoutedLogicalLine::lineMode() const {
    return logicalLine->lineMode ? *logicalLine->lineMode : kNoLineMode;
}

std::int32_t LayoutedLogicalLine::startIndent(int k) const {
    return k == 0 ? lineMode().firstIndent : lineMode().indent;
}

std::int32_t LayoutedLogicalLine::availableWidth(std::int32_t indent) const {
    // Indents come from saved files too: any int32 may stand here.
    const std::int64_t available = std::int64_t{width} - lineMode().endIndent - indent;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(available, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t LayoutedLogicalLine::availableAt(int i) const {
    // Item i is on the first visual line while no break lies before it.
    return availableWidth(firstMark_ > i ? lineMode().firstIndent : lineMode().indent);
}

void LayoutedLogicalLine::recomputeFrom(int j) {
    computed_ = std::min(computed_, j);
    run_ = RubyRun{};
}

void LayoutedLogicalLine::setBreakFlag(int j, bool on) {
    junctions_[j].isBreak = on ? 1 : 0;
    recomputeFrom(j);
    if (j > 0 && items_[j - 1].item->ruby) recomputeFrom(rubyStretchStart(*this, j - 1));
}

void LayoutedLogicalLine::markBreak(int j) {
    setBreakFlag(j, true);
    firstMark_ = std::min(firstMark_, j);
}

void LayoutedLogicalLine::unmarkBreak(int j) {
    setBreakFlag(j, false);
    if (j == firstMark_) firstMark_ = breaks.empty() ? INT_MAX : breaks.front();
}

void LayoutedLogicalLine::dropBreaksFrom(int k) {
    for (std::size_t b = k; b < breaks.size(); ++b) setBreakFlag(breaks[b], false);
    breaks.resize(k);
    horizons.resize(std::min(horizons.size(), breaks.size()));
    firstMark_ = breaks.empty() ? INT_MAX : breaks.front();
}

std::int32_t LayoutedLogicalLine::endOffset() {
    return junction(tail()).lineStartOffset;
}

void LayoutedLogicalLine::step() {
    const int v = computed_;
    Junction& j = junctions_[v];
    std::int32_t naturalSpace;
    std::int32_t minimumSpace;
    if (v > 0 && !j.isBreak && items_[v - 1].naturalEnd != 0) {
        const LayoutedItem& prev = items_[v - 1];
        j.prevNaturalEnd = prev.naturalEnd;
        j.prevMinimumEnd = prev.minimumEnd;
        j.prevActualEnd = prev.actualEnd;
        naturalSpace = j.naturalSpace;
        minimumSpace = j.minimumSpace;
    } else {
        // Spacing collapses into the start of a visual line.
        j.prevNaturalEnd = 0;
        j.prevMinimumEnd = 0;
        j.prevActualEnd = 0;
        naturalSpace = j.lineStartOffset;
        minimumSpace = j.lineStartOffset;
    }
    j.nextNaturalStart = naturalSpace + j.prevNaturalEnd;
    j.nextMinimumStart = minimumSpace + j.prevMinimumEnd;
    j.nextActualStart = naturalSpace + j.extra + j.prevActualEnd;
    if (v < itemCount) computeItem(v);
    computed_ = v + 1;
}

void LayoutedLogicalLine::computeItem(int i) {
    const Junction& before = junctions_[i];
    LayoutedItem& it = items_[i];
    const Widths w = widthsAt(i, before.nextNaturalStart, before.nextMinimumStart);
    it.naturalWidth = w.natural;
    it.minimumWidth = w.minimum;
    it.naturalEnd = w.natural + before.nextNaturalStart;
    it.minimumEnd = w.minimum + before.nextMinimumStart;
    it.actualEnd = w.natural + before.nextActualStart;
    if (it.item->ruby) {
        computeRubyWidening(*this, i, run_);
        const std::int32_t widening = it.rubyWidenBefore + it.rubyWidenAfter;
        it.naturalEnd += widening;
        it.minimumEnd += widening;
        it.actualEnd += widening;
    } else {
        it.rubyWidenBefore = 0;
        it.rubyWidenAfter = 0;
    }
    junctions_[i + 1].lineStartOffset = it.item->code == kCodeIndentMarker ? w.wrap : before.lineStartOffset;
}

std::int32_t LayoutedLogicalLine::naturalWidthAt(int i, std::int32_t s) const {
    return widthsAt(i, s, s).natural;
}

LayoutedLogicalLine::Widths LayoutedLogicalLine::widthsAt(int i, std::int32_t s, std::int32_t sMin) const {
    const Inline& in = *items_[i].item;
    const int cls = items_[i].breakClass;
    if (in.code == kCodeIndentMarker) {
        const AutoIndent* autoIndent = logicalLine->autoIndent.get();
        if (!autoIndent) return {0, std::max(0, s - sMin), 0};
        std::int32_t p = s;
        if (autoIndent->mode == kAutoIndentAbsolute) p = autoIndent->amount;
        if (autoIndent->mode == kAutoIndentRelative) p = s + autoIndent->amount;
        const std::int32_t available = availableAt(i);
        const std::int32_t target = std::clamp(p, 0, available);
        const std::int32_t wrap = p + autoIndent->wrapOffset;
        return {std::max(0, target - s), std::max(0, target - sMin), wrap < 0 ? 0 : std::min(wrap, available)};
    }
    if (in.code == kCodeTab) {
        const std::int32_t target = tabTarget(i, s);
        return {target - s, target - sMin, 0};
    }
    if (isSpaceClass(cls)) return s == 0 ? Widths{0, 0, 0} : Widths{in.advance, in.advance * 3 / 4, 0};
    if (cls % kHalfWidth == kClassIdeographicSpace) {
        // Taken away at the start of a wrapped line, kept where it opens the paragraph.
        const std::int32_t width = s == 0 && i > 0 ? 0 : in.advance;
        return {width, width, 0};
    }
    return {in.advance, in.advance, 0};
}

std::int32_t LayoutedLogicalLine::tabTarget(int i, std::int32_t s) const {
    const std::int32_t available = availableAt(i);
    if (const TabSet* tabs = logicalLine->tabSet.get()) {
        for (std::int32_t stop : tabs->stops) {
            if (s == 0 ? stop >= 0 : stop > s) return std::min(stop, available);
        }
    }
    return available;
}

}  // namespace lumo::textlayout::detail
