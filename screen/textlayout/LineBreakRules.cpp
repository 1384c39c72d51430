/*
 * Turns a logical line's items into line-break classes, then turns each pair of neighbouring
 * classes into the spacing and flags of their junction. classifyItems walks the items once and
 * carries the group of the last ruby item, so every base item of a group with two readings in a
 * row gets class 22; plain characters go to the CharClassTable. computeJunction scales the pair
 * tables' 1/120-em amounts by each item's em and lets ruby runs override the break and stretch
 * tables.
 */
#include "screen/textlayout/LineBreakRules.h"

#include "screen/textlayout/CharClassTable.h"
#include "screen/textlayout/LineBreakTables.h"

namespace lumo::textlayout {
namespace {

// The class of a base item whose reading starts a group: 22 when the next
// reading in a row belongs to the same group, else 21.
int classOfGroupStart(const std::vector<std::shared_ptr<Inline>>& items, std::size_t i) {
    // Called only for an item whose ruby has a group; items of the same run are skipped to reach
    // the next reading. Example: rubies r1, r1, r2 with r1 and r2 in one group give 22 at index 0.
    const RubyText* ruby = items[i]->ruby.get();
    for (std::size_t k = i + 1; k < items.size(); ++k) {
        const RubyText* next = items[k]->ruby.get();
        if (next == ruby) continue;
        return next && next->group == ruby->group ? kClassRubyGroupBase : kClassRubyBase;
    }
    return kClassRubyBase;
}

}  // namespace

std::vector<std::int32_t> classifyItems(const std::vector<std::shared_ptr<Inline>>& items, std::size_t from) {
    const CharClassTable& table = CharClassTable::instance();
    std::vector<std::int32_t> classes;
    classes.reserve(items.size() > from ? items.size() - from : 0);
    // The group of the last ruby item, and whether that group has two
    // readings in a row; both forgotten at any item without ruby.
    const Ruby* group = nullptr;
    bool grouped = false;
    for (std::size_t i = from; i < items.size(); ++i) {
        const Inline& item = *items[i];
        int cls;
        // Control codes other than tab, line feed and indent marker get the default class.
        if ((item.code >= 0 && item.code <= 8) || (item.code >= 11 && item.code <= 30)) {
            cls = kClassDefault;
        } else if (item.code == kCodeTab || item.code == kCodeLineFeed || item.code == kCodeIndentMarker) {
            cls = kClassControl;
        } else if (item.code == kCodeObject) {
            cls = item.breakClass;
        } else if (item.ruby) {
            const Ruby* own = item.ruby->group.get();
            if (!own) {
                cls = kClassRubyBase;
                group = nullptr;
            } else if (own == group) {
                // A later run of a group already classified repeats the decision made at the
                // group's first run.
                cls = grouped ? kClassRubyGroupBase : kClassRubyBase;
            } else {
                group = own;
                cls = classOfGroupStart(items, i);
                grouped = cls == kClassRubyGroupBase;
            }
        } else {
            cls = table.getClass(static_cast<char32_t>(item.code));
        }
        // Class 0 and anything outside 1..63, which an object's breakClass may hold, become the
        // default class.
        if (cls <= 0 || cls >= kClassCount) cls = kClassDefault;
        // An item without ruby ends any group, so a group met again after plain text starts
        // afresh.
        if (!item.ruby) {
            group = nullptr;
            grouped = false;
        }
        classes.push_back(cls);
    }
    return classes;
}

}  // namespace lumo::textlayout

namespace lumo::textlayout::detail {
namespace {

bool sameGroup(const RubyText* a, const RubyText* b) { return a && b && a->group && a->group == b->group; }

}  // namespace

void computeJunction(Junction& j, int p, const Inline& prev, int n, const Inline& next) {
    const std::uint16_t spacing = pairSpacing(p, n);
    // The high byte is the space before next and the low byte the space after prev, each read as a
    // signed byte.
    const int after = static_cast<std::int8_t>(spacing & 0xFF);
    const int before = static_cast<std::int8_t>(spacing >> 8);
    const std::int32_t g = after * prev.em / 120;
    const std::int32_t l = before * next.em / 120;
    j.naturalSpace = g + l;
    j.dotSpace = (p == kClassMiddleDot && after == 30 ? g : 0) + (n == kClassMiddleDot && before == 30 ? l : 0);
    j.punctuationSpace = (n == kClassOpeningBracket && before == 60 ? l : 0) +
                         ((p == kClassClosingBracket || p == kClassIdeographicComma || p == kClassComma) && after == 60
                              ? g
                              : 0);
    j.mixedScriptSpace = (p >= kHalfWidth && n < kHalfWidth && before == 30 ? l : 0) +
                         (p < kHalfWidth && n >= kHalfWidth && after == 30 ? g : 0);
    // Example: a closing bracket then a letter, prev.em 24: after is 60, so g and naturalSpace are
    // 12, punctuationSpace is 12 and minimumSpace is 0.
    j.minimumSpace = j.naturalSpace - j.mixedScriptSpace / 2 - j.punctuationSpace - j.dotSpace;

    const int fp = p % kHalfWidth;
    const int fn = n % kHalfWidth;
    const RubyText* a = prev.ruby.get();
    const RubyText* b = next.ruby.get();
    const bool bothRubyBase = fp == fn && (fp == kClassRubyBase || fp == kClassRubyGroupBase);
    // Two items of the same ruby run that both carry class 21, or both 22, never break apart.
    if (bothRubyBase && a && a == b) {
        j.breakAllowed = 0;
    } else {
        j.breakAllowed = pairBreakAllowed(p, n) ? 1 : 0;
    }
    // Class 21 pairs stretch only where the run changes; class 22 pairs stretch only where they
    // are not in one group.
    if (fp == kClassRubyBase && fn == kClassRubyBase) {
        j.stretchAllowed = a != b ? 1 : 0;
    } else if (fp == kClassRubyGroupBase && fn == kClassRubyGroupBase) {
        j.stretchAllowed = sameGroup(a, b) ? 0 : 1;
    } else {
        j.stretchAllowed = pairStretchAllowed(p, n) ? 1 : 0;
    }
}

}  // namespace lumo::textlayout::detail
