#include "screen/textlayout/detail/RubyLayout.h"

#include <algorithm>

#include "screen/textlayout/LineBreakTables.h"
#include "screen/textlayout/detail/LayoutedLogicalLine.h"

namespace lumo::textlayout::detail {
namespace {

const RubyText* rubyOf(const LayoutedLogicalLine& line, int i) { return line.inlineAt(i).ruby.get(); }

// Whether an item with ruby `other` belongs to the run of an item with `own`:
// the same group, or the very same reading when `own` stands alone.
bool joins(const RubyText* own, const RubyText* other) {
    if (!other) return false;
    return own->group ? other->group == own->group : other == own;
}

// One reading's stretch of base items inside a run.
struct Member {
    int first;
    int last;
    std::int32_t baseWidth;
};

// Ruby may hang over the material before the run by up to one ruby character.
std::int32_t overhangBefore(const LayoutedLogicalLine& line, int first) {
    const Junction& j = line.junctionRaw(first);
    const RubyText& ruby = *rubyOf(line, first);
    if (j.nextNaturalStart == 0 || ruby.chars.empty() || first == 0 || j.isBreak) return 0;
    const std::int32_t a = ruby.chars.front()->advance;
    if (j.naturalSpace > 0) return std::min(a, j.naturalSpace);
    const LayoutedItem& prev = line.itemRaw(first - 1);
    if (prev.breakClass == kClassInseparable || prev.breakClass == kClassIdeographicSpace ||
        prev.breakClass == kClassHiragana)
        return std::min(a, prev.naturalWidth);
    return 0;
}

std::int32_t overhangAfter(const LayoutedLogicalLine& line, int last) {
    const LayoutedItem& item = line.itemRaw(last);
    const RubyText& ruby = *rubyOf(line, last);
    // The end before this item's own widening is added.
    const std::int32_t end = item.naturalWidth + line.junctionRaw(last).nextNaturalStart;
    if (end == 0 || ruby.chars.empty() || last + 1 >= line.itemCount || line.junctionRaw(last + 1).isBreak) return 0;
    const std::int32_t a = ruby.chars.back()->advance;
    const Junction& j = line.junctionRaw(last + 1);
    if (j.naturalSpace > 0) return std::min(a, j.naturalSpace);
    switch (line.itemRaw(last + 1).breakClass) {
    case kClassClosingBracket:
    case kClassComma:
    case kClassIdeographicComma:
    case kClassFullStop:
    case kClassIdeographicFullStop:
    case kClassInseparable:
    case kClassIdeographicSpace:
    case kClassHiragana:
        return std::min(a, line.naturalWidthAt(last + 1, end + j.naturalSpace));
    default:
        return 0;
    }
}

}  // namespace

int rubyStretchStart(const LayoutedLogicalLine& line, int i) {
    const RubyText* own = rubyOf(line, i);
    int first = i;
    while (first > 0 && !line.junctionRaw(first).isBreak && joins(own, rubyOf(line, first - 1))) --first;
    return first;
}

RubyRun findRubyRun(LayoutedLogicalLine& line, int i) {
    const RubyText* own = rubyOf(line, i);
    const int first = rubyStretchStart(line, i);
    int last = i;
    while (last + 1 < line.itemCount && !line.junctionRaw(last + 1).isBreak && joins(own, rubyOf(line, last + 1)))
        ++last;

    // The readings in order with the natural widths of their base items, each
    // item measured where it starts with natural spacing and no widening.
    std::vector<Member> members;
    std::int32_t s = line.junctionRaw(first).nextNaturalStart;
    for (int k = first; k <= last; ++k) {
        if (k > first) s += line.junctionRaw(k).naturalSpace;
        const std::int32_t w = line.naturalWidthAt(k, s);
        s += w;
        if (members.empty() || rubyOf(line, k) != rubyOf(line, members.back().first))
            members.push_back({k, k, 0});
        members.back().last = k;
        members.back().baseWidth += w;
    }

    // A group whose readings each fit over their own base is laid out reading
    // by reading.
    const bool eachFits = members.size() > 1 && std::all_of(members.begin(), members.end(), [&](const Member& m) {
                              return m.baseWidth >= rubyOf(line, m.first)->totalAdvance;
                          });
    RubyRun run;
    for (const Member& m : members) {
        if (eachFits && !(i >= m.first && i <= m.last)) continue;
        const RubyText& ruby = *rubyOf(line, m.first);
        if (run.last < run.first) run.first = m.first;
        run.last = m.last;
        run.rubyWidth += ruby.totalAdvance;
        run.rubyCount += static_cast<std::int32_t>(ruby.chars.size());
        run.baseWidth += m.baseWidth;
        run.baseCount += m.last - m.first + 1;
    }
    return run;
}

void computeRubyWidening(LayoutedLogicalLine& line, int i, RubyRun& cache) {
    if (!cache.covers(i)) cache = findRubyRun(line, i);
    std::int32_t before = 0;
    std::int32_t after = 0;
    if (cache.baseWidth < cache.rubyWidth) {
        const std::int32_t excess = cache.rubyWidth - cache.baseWidth;
        const std::int32_t d = excess / cache.baseCount + (i - cache.first < excess % cache.baseCount ? 1 : 0);
        before = d / 2;
        after = d - d / 2;
    }
    if (i == cache.first) before = std::max(0, before - overhangBefore(line, i));
    if (i == cache.last) after = std::max(0, after - overhangAfter(line, i));
    LayoutedItem& item = line.itemRaw(i);
    item.rubyWidenBefore = before;
    item.rubyWidenAfter = after;
}

std::int32_t rubyHeight(const RubyText* ruby) {
    if (!ruby) return 0;
    std::int32_t descent = 0;
    std::int32_t ascent = 0;
    for (const auto& c : ruby->chars) {
        descent = std::max(descent, c->height - c->ascent);
        ascent = std::max(ascent, c->ascent);
    }
    return descent + ascent;
}

int placeRuby(LayoutedLogicalLine& line, int first, std::int32_t x, std::int32_t y, std::int32_t lineNumber) {
    const RubyRun run = findRubyRun(line, first);
    const int end = run.last + 1;
    // A run without ruby characters has nothing to place and nothing to share out.
    if (run.rubyCount == 0) return end;

    const Inline* firstChar = nullptr;
    for (int k = run.first; k <= run.last && !firstChar; ++k) {
        if (!rubyOf(line, k)->chars.empty()) firstChar = rubyOf(line, k)->chars.front().get();
    }
    const std::int32_t m = run.rubyCount;
    const bool spread = run.rubyWidth < run.baseWidth;
    const std::int32_t excess = spread ? run.baseWidth - run.rubyWidth : 0;
    std::int32_t remainder = 0;
    std::int32_t cx;
    if (spread) {
        cx = x + excess / 2 / m;
        remainder = excess / 2 % m;
    } else {
        cx = x - (run.rubyWidth - run.baseWidth) / run.baseCount / 2;
    }
    // The ruby box sits right on top of the base's top.
    const std::int32_t baseline = y + firstChar->ascent - firstChar->height - line.inlineAt(run.first).ascent;

    const RubyText* placed = nullptr;
    for (int k = run.first; k <= run.last; ++k) {
        const RubyText* ruby = rubyOf(line, k);
        if (ruby == placed) continue;
        placed = ruby;
        for (const auto& c : ruby->chars) {
            c->setPosition(cx, baseline, lineNumber);
            cx += c->advance;
            if (spread) {
                const std::int32_t v = excess + remainder;
                remainder = v % m;
                cx += v / m;
            }
        }
    }
    return end;
}

}  // namespace lumo::textlayout::detail
