/*
 * Runs the layout passes over the logical lines and answers position queries afterwards. Each
 * logical line has a LayoutedLogicalLine that is kept, extended or rebuilt. arrangeLines breaks
 * every line at one width, and computeAutoWidth tries the candidate widths first. placeLines
 * stacks the visual lines from y 0 and skips those whose PlaceKey shows nothing moved. Settings
 * are shared immutable objects: a setter installs a new object, and lines holding the old one keep
 * it.
 */
#include "screen/textlayout/TextLayout.h"

#include <algorithm>
#include <cstdint>

#include "image/Rect.h"
#include "screen/textlayout/detail/LineBreaker.h"
#include "screen/textlayout/detail/RubyLayout.h"

namespace lumo::textlayout {

using detail::LayoutedLogicalLine;

// The defaults are never null, so every appended logical line gets settings.
TextLayout::TextLayout()
    : defaultLineMode(std::make_shared<const LineMode>()),
      defaultTabSet(std::make_shared<const TabSet>()),
      defaultAutoIndent(std::make_shared<const AutoIndent>()) {
    appendLogicalLine();
}

void TextLayout::setLineMode(const LineMode& mode) { defaultLineMode = std::make_shared<const LineMode>(mode); }

void TextLayout::setTabSet(std::vector<std::int32_t> stops) {
    defaultTabSet = std::make_shared<const TabSet>(TabSet{std::move(stops)});
}

void TextLayout::setAutoIndent(const AutoIndent& autoIndent) {
    defaultAutoIndent = std::make_shared<const AutoIndent>(autoIndent);
}

void TextLayout::setLastLineMode(const LineMode& mode) {
    if (!logicalLines.empty()) logicalLines.back()->lineMode = std::make_shared<const LineMode>(mode);
}

void TextLayout::setLastTabSet(std::vector<std::int32_t> stops) {
    if (!logicalLines.empty()) logicalLines.back()->tabSet = std::make_shared<const TabSet>(TabSet{std::move(stops)});
}

void TextLayout::setLastAutoIndent(const AutoIndent& autoIndent) {
    if (!logicalLines.empty()) logicalLines.back()->autoIndent = std::make_shared<const AutoIndent>(autoIndent);
}

void TextLayout::appendLogicalLine() {
    auto line = std::make_shared<LogicalLine>();
    line->lineMode = defaultLineMode;
    line->tabSet = defaultTabSet;
    line->autoIndent = defaultAutoIndent;
    line->lineHeight = defaultLineHeight;
    line->lineAscent = defaultAscent;
    logicalLines.push_back(std::move(line));
}

// A layouted line is reused only while it points at the same logical line and either has the same
// item count or extend() succeeds; otherwise it is rebuilt. Entries beyond the logical lines are
// dropped, and each new logical line adds an empty slot that fails the check.
void TextLayout::buildLayoutedLines() {
    if (layoutedLines.size() > logicalLines.size()) layoutedLines.resize(logicalLines.size());
    for (std::size_t i = 0; i < logicalLines.size(); ++i) {
        const std::shared_ptr<LogicalLine>& logical = logicalLines[i];
        if (i == layoutedLines.size()) layoutedLines.emplace_back();
        std::shared_ptr<LayoutedLogicalLine>& layouted = layoutedLines[i];
        if (layouted && layouted->logicalLine == logical) {
            // Items are only ever appended: the same count is the same line.
            if (layouted->itemCount == static_cast<std::int32_t>(logical->items.size())) continue;
            if (layouted->extend()) continue;
        }
        // Gone first, so that the new line can take its arrays.
        layouted.reset();
        layouted = std::make_shared<LayoutedLogicalLine>(logical);
    }
}

void TextLayout::arrangeLines(std::int32_t w) {
    // An indent marker's wrap position carries on into the next paragraphs.
    std::int32_t carry = 0;
    for (const auto& line : layoutedLines) {
        detail::arrangeLine(*line, w, carry);
        carry = line->endOffset();
    }
}

// For each candidate, every layouted line whose last visual line has a width d with 0 < d <
// shortLineLimit adds 23616 / d²: d 60 adds about 6.56, while d 120 adds nothing at the default
// limit. The first candidate without penalty wins at once.
void TextLayout::computeAutoWidth() {
    for (const auto& line : layoutedLines) detail::clearBreaks(*line);
    std::array<float, 3> penalty{};
    for (std::size_t c = 0; c < candidateWidths.size(); ++c) {
        arrangeLines(candidateWidths[c]);
        float sum = 0.0f;
        for (const auto& line : layoutedLines) {
            const std::int32_t d = detail::visualLineWidth(*line, static_cast<int>(line->breaks.size()) - 1);
            if (d > 0 && d < shortLineLimit) sum += 23616.0f / (static_cast<float>(d) * static_cast<float>(d));
        }
        if (sum == 0.0f) {
            width = candidateWidths[c];
            return;
        }
        penalty[c] = sum;
    }
    // Otherwise the smallest penalty wins, and a tie goes to the later candidate.
    if (penalty[0] < penalty[1] && penalty[0] < penalty[2]) {
        width = candidateWidths[0];
    } else if (penalty[1] < penalty[2]) {
        width = candidateWidths[1];
    } else {
        width = candidateWidths[2];
    }
}

// With an automatic width, width and every line's width shrink to the widest visual line; a fixed
// width leaves both alone. A changed line width changes its PlaceKey, so placeLines lays the line
// out again.
void TextLayout::computeAutoHeight() {
    if (fixedWidth >= 0) return;
    std::int32_t widest = 0;
    for (const auto& line : layoutedLines) {
        for (int k = 0; k < static_cast<int>(line->breaks.size()); ++k)
            widest = std::max(widest, detail::visualLineWidth(*line, k));
    }
    width = widest;
    for (const auto& line : layoutedLines) line->width = widest;
}

void TextLayout::placeLines() {
    std::int32_t y = 0;
    std::int32_t lineNumber = 0;
    // Gaps, extents and metrics may come from saved files: the sums saturate.
    for (const auto& line : layoutedLines)
        y = lumo::saturateToInt32(std::int64_t{placeLine(*line, y, lineNumber)} + line->lineMode().paragraphGap);
    // The paragraphGap added after the last line is taken back, so height ends at that line's
    // bottom.
    if (!layoutedLines.empty()) y = lumo::saturateToInt32(std::int64_t{y} - layoutedLines.back()->lineMode().paragraphGap);
    height = y;
}

// Compares a PlaceKey of start y, first visual line number, width, default metrics and line-mode
// pointer with the key stored by the last run. When the keys are equal, the visual lines already
// placed keep their positions, and only those added since are justified and placed.
std::int32_t TextLayout::placeLine(LayoutedLogicalLine& line, std::int32_t y, std::int32_t& lineNumber) {
    const detail::PlaceKey key{true, y, lineNumber, line.width, line.logicalLine->defaultMetrics(),
                               line.logicalLine->lineMode};
    const int count = static_cast<int>(line.breaks.size());
    const int from = line.placeKey == key ? std::min(line.placedLines, count) : 0;
    // lineNumber advances by the count even when nothing is redone, so the keys of later lines
    // stay equal.
    lineNumber += count;
    if (line.placeKey == key && from == count) return line.bottom;

    const std::int32_t lineGap = line.lineMode().lineGap;
    line.top = y;
    line.lineExtents.resize(from);
    for (int k = from; k < count; ++k) detail::justifyVisualLine(line, k);
    const auto below = [&](std::int64_t v) { return lumo::saturateToInt32(v); };
    std::int32_t at = from == 0 ? y : below(std::int64_t{line.lineExtents.back().second} + lineGap);
    for (int k = from; k < count; ++k) {
        placeVisualLine(line, k, at, key.firstLineNumber + k);
        at = below(std::int64_t{line.lineExtents.back().second} + lineGap);
    }
    // A line without visual lines takes its default height; otherwise the trailing lineGap is
    // removed. Example: y 100, lineGap 4, extents (100, 120) and (124, 144): at ends at 148 and
    // bottom is 144.
    line.bottom = count == 0 ? below(std::int64_t{y} + key.metrics.first) : below(std::int64_t{at} - lineGap);
    line.placeKey = key;
    line.placedLines = count;
    return line.bottom;
}

// The first pass sets each item's baseline offset from its verticalAlign and grows top and bottom,
// measured from the baseline, to hold every item and the ruby above it. The second pass places the
// baseline below y and hands each item its position.
void TextLayout::placeVisualLine(LayoutedLogicalLine& line, int k, std::int32_t y, std::int32_t lineNumber) {
    const int s = line.visualLineStart(k);
    const int f = line.breaks[k];
    const LineMode& mode = line.lineMode();
    const auto [h, a] = line.logicalLine->defaultMetrics();
    // Metrics and line modes may come from saved files: everything is summed
    // in 64 bits and saturated into the 32-bit positions.
    using lumo::saturateToInt32;
    const std::int64_t h64 = h, a64 = a;
    std::int64_t top = -a64 - mode.extraBefore;
    std::int64_t bottom = h64 - a64 + mode.extraAfter;
    for (int i = s; i < f; ++i) {
        detail::LayoutedItem& item = line.itemRaw(i);
        const Inline& in = *item.item;
        std::int64_t offset = 0;
        switch (in.verticalAlign) {
        case 0:
            offset = in.ascent - a64;
            break;
        case 1:
            // Example: line height 20, ascent 16, item ascent 10 and height 12 give offset -2, so
            // the item spans -12..0, centred on the line's middle at -6.
            offset = in.ascent + (h64 - 2 * a64) / 2 - in.height / 2;
            break;
        case 2:
            offset = 0;
            break;
        case 3:
            offset = in.ascent - a64 + h64 - in.height;
            break;
        default:
            offset = in.ascent;
            break;
        }
        item.baselineOffset = saturateToInt32(offset);
        const std::int64_t itemTop = std::int64_t{item.baselineOffset} - in.ascent;
        top = std::min(top, itemTop - detail::rubyHeight(in.ruby.get()));
        bottom = std::max(bottom, itemTop + in.height);
    }

    // top is the negative distance from the baseline to the line's top, so the baseline lies -top
    // below y.
    const std::int64_t reference = y - top;
    const std::int32_t indent = line.startIndent(k);
    int rubyEnd = s;
    for (int i = s; i < f; ++i) {
        const std::int32_t start = line.junction(i).nextActualStart;
        const detail::LayoutedItem& item = line.item(i);
        Inline& in = *item.item;
        const std::int32_t x = saturateToInt32(std::int64_t{indent} + item.rubyWidenBefore + start);
        const std::int32_t baseline = saturateToInt32(reference + item.baselineOffset);
        in.setPosition(x, baseline, lineNumber);
        // A run's ruby goes with its first base item; the rest of the run is skipped.
        if (in.ruby && i >= rubyEnd && !(i > 0 && line.inlineAt(i - 1).ruby == in.ruby))
            rubyEnd = detail::placeRuby(line, i, x, baseline, lineNumber);
    }
    // The extent spans bottom - top from y; placeLine starts the next visual line lineGap below
    // its end.
    line.lineExtents.emplace_back(y, saturateToInt32(y + bottom - top));
}

std::int32_t TextLayout::getPositionCount() const {
    std::int32_t total = 0;
    for (const auto& line : layoutedLines) total += std::max<std::int32_t>(1, line->breaks.size());
    return total;
}

// Each layouted line takes at least one number. Example: break counts 2, 0 and 3 with n 3 give (2,
// 0), because the empty line takes number 2.
std::pair<std::int32_t, std::int32_t> TextLayout::locatePosition(std::int32_t n) const {
    std::int32_t rest = n;
    for (std::size_t i = 0; i < layoutedLines.size(); ++i) {
        const std::int32_t count = std::max<std::int32_t>(1, layoutedLines[i]->breaks.size());
        if (rest >= 0 && rest < count) return {static_cast<std::int32_t>(i), rest};
        rest -= count;
    }
    return {static_cast<std::int32_t>(layoutedLines.size()), rest};
}

// A visual line without a stored extent, such as that of an empty logical line, reports the line's
// top; past the end, the result is the bottom of the last line.
std::int32_t TextLayout::getAdvanceAt(std::int32_t n) const {
    const auto [index, k] = locatePosition(n);
    if (index < static_cast<std::int32_t>(layoutedLines.size())) {
        const LayoutedLogicalLine& line = *layoutedLines[index];
        return k < static_cast<std::int32_t>(line.lineExtents.size()) ? line.lineExtents[k].first : line.top;
    }
    if (layoutedLines.empty()) return 0;
    const LayoutedLogicalLine& last = *layoutedLines.back();
    return last.lineExtents.empty() ? last.bottom : last.lineExtents.back().second;
}

const LayoutedLogicalLine* TextLayout::visualLine(std::int32_t n, int& k) const {
    const auto [index, visual] = locatePosition(n);
    if (index >= static_cast<std::int32_t>(layoutedLines.size())) return nullptr;
    k = visual;
    return layoutedLines[index].get();
}

std::int32_t TextLayout::getLineLeadAt(std::int32_t n) const {
    int k = 0;
    const LayoutedLogicalLine* line = visualLine(n, k);
    if (!line) return usedWidth();
    if (k >= static_cast<int>(line->breaks.size())) return line->width;
    const int s = line->visualLineStart(k);
    if (s == line->breaks[k]) return line->width;
    return line->inlineAt(s).x;
}

std::int32_t TextLayout::getLineTrailAt(std::int32_t n) const {
    int k = 0;
    const LayoutedLogicalLine* line = visualLine(n, k);
    if (!line) return usedWidth();
    if (k >= static_cast<int>(line->breaks.size())) return line->width;
    const int f = line->breaks[k];
    if (line->visualLineStart(k) == f) return line->width;
    // The room left is the width minus the end of the last item, which is its x plus its natural
    // width.
    return line->width - line->inlineAt(f - 1).x - line->itemRaw(f - 1).naturalWidth;
}

}  // namespace lumo::textlayout
