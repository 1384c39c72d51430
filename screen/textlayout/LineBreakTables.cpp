/*
 * Builds the three 64-by-64 pair tables behind pairSpacing, pairBreakAllowed and
 * pairStretchAllowed at compile time. The spacing rules look at raw classes, so only the
 * full-width forms named in their sets get the half and quarter ems, while the break and stretch
 * rules fold both widths with % 32. Spacing is packed as two bytes per pair; break and stretch
 * keep one 64-bit row per previous class, with bit n for next class n.
 */
#include "screen/textlayout/LineBreakTables.h"

#include <array>
#include <initializer_list>

// The three pair tables are built by the compiler: nothing runs before main
// and nothing is released at exit.

namespace lumo::textlayout {
namespace {

constexpr bool isIn(int value, std::initializer_list<int> set) {
    for (int v : set) {
        if (v == value) return true;
    }
    return false;
}

constexpr bool inRange(int cls) { return cls >= 0 && cls < kClassCount; }

// Quarter and half of an em in 1/120 em.
constexpr int kQuarterEm = 30;
constexpr int kHalfEm = 60;

// Half em after closing brackets, commas and full stops unless certain punctuation follows; a
// quarter em after a middle dot or an object; a quarter em after classes such as hiragana or
// letters when a half-width item follows. Example: p 17 and n 52 give 30.
constexpr int spaceAfterPrevious(int p, int n) {
    if (isIn(p, {2, 7, 8}) && !isIn(n, {2, 6, 7, 8, 9, 10, 15})) return kHalfEm;
    if (isIn(p, {9, 10}) && !isIn(n, {2, 7, 8, 9, 10})) return kHalfEm;
    if (isIn(p, {6, 11})) return kQuarterEm;
    if (isIn(p, {3, 5, 14, 17, 19, 20, 21, 22}) && n >= kHalfWidth) return kQuarterEm;
    return 0;
}

// Half em before an opening bracket unless punctuation or an ideographic space precedes it; a
// quarter em before a middle dot or an object; a quarter em before classes such as hiragana when a
// half-width item precedes.
constexpr int spaceBeforeNext(int p, int n) {
    if (n == 1 && !isIn(p, {1, 2, 6, 7, 8, 9, 10, 11, 15, 23})) return kHalfEm;
    if (n == 6 && p != 11) return kQuarterEm;
    if (n == 11 && !isIn(p, {2, 6, 7, 8, 9, 10})) return kQuarterEm;
    if (isIn(n, {3, 5, 13, 17, 18, 19, 20, 21, 22}) && p >= kHalfWidth) return kQuarterEm;
    return 0;
}

// Pairs (full-width forms) that keep numbers, words and ellipses together.
constexpr bool isUnbreakablePair(int p, int n) {
    constexpr int pairs[][2] = {{12, 12}, {18, 18}, {18, 14}, {18, 9}, {18, 7}, {13, 18},
                                {9, 18},  {7, 18},  {18, 20}, {20, 18}, {20, 20}};
    for (const auto& pair : pairs) {
        if (pair[0] == p && pair[1] == n) return true;
    }
    return false;
}

// No break after an opening bracket or a prefix, and none before classes 2 to 11. Example:
// hiragana then a half-width full stop (42) folds to 10, so the two stay together.
constexpr bool breakBetween(int p, int n) {
    const int fp = p % kHalfWidth;
    const int fn = n % kHalfWidth;
    if (fp == kClassOpeningBracket || fp == kClassPrefix) return false;
    if (fn >= kClassClosingBracket && fn <= kClassObject) return false;
    return !isUnbreakablePair(fp, fn);
}

constexpr bool stretchBetween(int p, int n) {
    const int fp = p % kHalfWidth;
    const int fn = n % kHalfWidth;
    if (fp == kClassSpace || fn == kClassSpace) return true;
    if (fp == kClassControl) return false;
    const auto tight = [](int cls) { return isIn(cls, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 15}); };
    if (tight(fp) || tight(fn)) return false;
    if (isUnbreakablePair(fp, fn)) return false;
    if ((fp == 3 && fn == 12) || (fp == 18 && fn == 3) || (fp == 20 && fn == 3)) return false;
    return true;
}

using Spacing = std::array<std::uint16_t, kClassCount * kClassCount>;
using Bits = std::array<std::uint64_t, kClassCount>;

// The amounts are 0, 30 or 60, so they fit a byte and stay positive when computeJunction reads
// them as signed.
constexpr Spacing makeSpacing() {
    Spacing table{};
    for (int p = 0; p < kClassCount; ++p) {
        for (int n = 0; n < kClassCount; ++n) {
            const auto before = static_cast<std::uint8_t>(spaceBeforeNext(p, n));
            const auto after = static_cast<std::uint8_t>(spaceAfterPrevious(p, n));
            table[p * kClassCount + n] = static_cast<std::uint16_t>(before << 8 | after);
        }
    }
    return table;
}

template <typename Rule>
constexpr Bits makeBits(Rule rule) {
    Bits rows{};
    for (int p = 0; p < kClassCount; ++p) {
        for (int n = 0; n < kClassCount; ++n) {
            if (rule(p, n)) rows[p] |= std::uint64_t{1} << n;
        }
    }
    return rows;
}

constexpr Spacing kSpacing = makeSpacing();
constexpr Bits kBreak = makeBits(breakBetween);
constexpr Bits kStretch = makeBits(stretchBetween);

}  // namespace

std::uint16_t pairSpacing(int prev, int next) {
    return inRange(prev) && inRange(next) ? kSpacing[prev * kClassCount + next] : 0;
}

bool pairBreakAllowed(int prev, int next) {
    return !(inRange(prev) && inRange(next)) || (kBreak[prev] >> next & 1) != 0;
}

bool pairStretchAllowed(int prev, int next) {
    return !(inRange(prev) && inRange(next)) || (kStretch[prev] >> next & 1) != 0;
}

}  // namespace lumo::textlayout
