#include "screen/textlayout/detail/LineBreaker.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>

#include "screen/textlayout/LineBreakTables.h"
#include "screen/textlayout/detail/LayoutedLogicalLine.h"

namespace lumo::textlayout::detail {
namespace {

constexpr float kWorst = FLT_MAX;

using Weights = std::array<std::int32_t, 4>;

bool isTabOrMarker(const Inline& item) { return item.code == kCodeTab || item.code == kCodeIndentMarker; }

// Whether junction j takes part in shrinking and stretching at all.
bool adjustable(LayoutedLogicalLine& line, int j) {
    return j > 0 && !line.junction(j).isBreak && line.item(j - 1).naturalEnd != 0;
}

// How far junction j may grow, by kind: a space by half its width, mixed
// scripts by twice their spacing, characters up to a quarter em, and last a
// large weight at legal breaks.
Weights stretchWeights(LayoutedLogicalLine& line, int j) {
    if (!adjustable(line, j) || isTabOrMarker(line.inlineAt(j - 1))) return {};
    const Junction& junction = line.junction(j);
    Weights w{};
    if (j < line.itemCount && isSpaceClass(line.itemRaw(j).breakClass) && junction.nextNaturalStart != 0) {
        const std::int32_t advance = line.inlineAt(j).advance;
        w[0] = advance * 3 / 2 - advance;
    }
    w[1] = junction.mixedScriptSpace * 2;
    if (junction.stretchAllowed) w[2] = std::max(0, line.inlineAt(j - 1).em / 4 - junction.naturalSpace);
    if (junction.breakAllowed) w[3] = 1000;
    return w;
}

// How far junction j may narrow, by kind.
Weights shrinkWeights(LayoutedLogicalLine& line, int j) {
    if (!adjustable(line, j)) return {};
    const Junction& junction = line.junction(j);
    Weights w{};
    if (j < line.itemCount) {
        const LayoutedItem& next = line.item(j);
        w[0] = next.naturalWidth - next.minimumWidth;
    }
    w[1] = junction.dotSpace;
    w[2] = junction.punctuationSpace;
    w[3] = junction.mixedScriptSpace / 2;
    return w;
}

// What the junctions [t, e) may stretch by, for the badness.
std::int64_t stretchability(LayoutedLogicalLine& line, int t, int e) {
    std::int64_t sum = 0;
    for (int j = t; j < e; ++j) {
        const Weights w = stretchWeights(line, j);
        sum += std::int64_t{w[0]} + w[1] + w[2];
    }
    return sum;
}

// Shares amount out over the junctions [p, q): the kinds in order, each up to
// its total weight, inside a kind in proportion to the weights, with running
// remainders so the shares add up exactly. What no kind takes is dropped.
template <typename WeightsOf>
void distribute(LayoutedLogicalLine& line, int p, int q, std::int64_t amount, int sign, WeightsOf weightsOf) {
    std::array<std::int64_t, 4> total{};
    for (int j = p; j < q; ++j) {
        const Weights w = weightsOf(line, j);
        for (int k = 0; k < 4; ++k) total[k] += std::max(0, w[k]);
    }
    std::array<std::int64_t, 4> taken{};
    std::int64_t rest = amount;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) rest -= taken[k - 1];
        taken[k] = std::min(total[k], rest);
    }
    std::array<std::int64_t, 4> remainder{};
    for (int j = p; j < q; ++j) {
        const Weights w = weightsOf(line, j);
        std::int64_t share = 0;
        for (int k = 0; k < 4; ++k) {
            if (w[k] <= 0 || total[k] <= 0) continue;
            const std::int64_t v = w[k] * taken[k] + remainder[k];
            remainder[k] = v % total[k];
            share += v / total[k];
        }
        line.junctionRaw(j).extra = static_cast<std::int32_t>(sign * share);
    }
}

void setExtra(LayoutedLogicalLine& line, int from, int to, std::int32_t value) {
    for (int j = from; j < to; ++j) line.junctionRaw(j).extra = value;
}

// The junction right after the last tab or indent marker among items
// [s, f), or s.
int afterLastTab(const LayoutedLogicalLine& line, int s, int f) {
    for (int i = f; i > s; --i) {
        if (isTabOrMarker(line.inlineAt(i - 1))) return i;
    }
    return s;
}

// f moved back over trailing spaces, not past s.
int beforeTrailingBlanks(const LayoutedLogicalLine& line, int s, int f) {
    while (f > s && isBlankClass(line.itemRaw(f - 1).breakClass)) --f;
    return f;
}

float badnessOf(LayoutedLogicalLine& line, int s, int r, std::int32_t a) {
    const bool isLast = r == line.tail();
    const int t = afterLastTab(line, s, r);
    const int e = beforeTrailingBlanks(line, s, r);
    if (e == t) return kWorst;
    const LayoutedItem& last = line.item(e - 1);
    const std::int32_t n = last.naturalEnd;
    const std::int32_t m = last.minimumEnd;
    if (m > a) return kWorst;
    if (n > a) {
        const float ratio = static_cast<float>(n - a) / static_cast<float>(n - m);
        return ratio * ratio;
    }
    if (n == a || isLast) return 0.0f;
    const std::int64_t w = stretchability(line, t, e);
    const float d = static_cast<float>(a - n);
    const float c = w < 1 ? d * 10000.0f : d / static_cast<float>(w);
    return 10.0f * c * c;
}

// The junction that ends the visual line starting at s, in available width a;
// horizon: the last item the search depended on.
int findBreak(LayoutedLogicalLine& line, int s, std::int32_t a, int& horizon) {
    const int tail = line.tail();
    line.recomputeFrom(s);
    int r = s + 1;
    for (; r != tail; ++r) {
        const Junction& j = line.junction(r);
        if (j.isBreak) break;
        if (j.breakAllowed && j.prevNaturalEnd >= a && !isBlankClass(line.itemRaw(r - 1).breakClass)) break;
    }
    // Junction r depends on the item after it, and the tail on where the line ends.
    horizon = r;

    int best = -1;
    float bestBadness = kWorst;
    for (;;) {
        line.markBreak(r);
        const float badness = badnessOf(line, s, r, a);
        const bool searchEnds = afterLastTab(line, s, r) == beforeTrailingBlanks(line, s, r);
        line.unmarkBreak(r);
        if (badness < bestBadness) {
            best = r;
            bestBadness = badness;
            if (badness == 0.0f) return best;
        } else if (best >= 0) {
            return best;
        }
        if (searchEnds) break;
        int earlier = r - 1;
        while (earlier > s && !line.junctionRaw(earlier).breakAllowed) --earlier;
        if (earlier <= s) break;
        r = earlier;
    }
    if (best >= 0) return best;

    // Overfull: as many items as fit at their minimum width, at least one.
    line.recomputeFrom(s);
    best = s + 1;
    while (best != tail && line.item(best).minimumEnd <= a) ++best;
    horizon = std::max(horizon, best);
    return best;
}

// The first visual line whose break depends on item `changed` or a later one.
int firstStaleLine(const LayoutedLogicalLine& line, int changed) {
    const int count = static_cast<int>(line.horizons.size());
    for (int k = 0; k < count; ++k) {
        if (line.horizons[k] >= changed) return k;
    }
    return count;
}

}  // namespace

void clearBreaks(LayoutedLogicalLine& line) {
    line.dropBreaksFrom(0);
    line.recomputeFrom(line.head());
    line.arranged = false;
    line.placedLines = 0;
}

void arrangeLine(LayoutedLogicalLine& line, std::int32_t w, std::int32_t carry) {
    const ArrangeKey key{w, carry, line.logicalLine->lineMode, line.logicalLine->tabSet,
                         line.logicalLine->autoIndent};
    line.width = w;
    int from = 0;
    if (line.arranged && line.arrangeKey == key) {
        if (line.changedFrom >= line.itemCount) return;
        from = std::min(firstStaleLine(line, line.changedFrom), static_cast<int>(line.breaks.size()) - 1);
        from = std::max(from, 0);
    }
    if (from == 0) {
        line.junctionRaw(line.head()).lineStartOffset = carry;
        clearBreaks(line);
    } else {
        line.dropBreaksFrom(from);
    }
    line.arranged = true;
    line.arrangeKey = key;
    line.changedFrom = line.itemCount;
    line.placedLines = std::min<std::int32_t>(line.placedLines, from);
    if (line.itemCount == 0) return;

    int s = line.visualLineStart(from);
    for (;;) {
        const std::int32_t a = line.availableWidth(line.startIndent(line.breaks.empty() ? 0 : 1));
        int horizon = s;
        const int best = findBreak(line, s, a, horizon);
        line.markBreak(best);
        line.recomputeFrom(s);
        line.breaks.push_back(best);
        line.horizons.push_back(horizon);
        if (best == line.tail()) break;
        s = best;
    }
}

void justifyVisualLine(LayoutedLogicalLine& line, int k) {
    const int s = line.visualLineStart(k);
    const int f = line.breaks[k];
    const int p = afterLastTab(line, s, f);
    const int q = beforeTrailingBlanks(line, s, f);
    if (p == q) {
        setExtra(line, s, f, 0);
        line.recomputeFrom(s);
        return;
    }
    const LineMode& mode = line.lineMode();
    const std::int32_t c = std::max(0, line.width - mode.endIndent - line.startIndent(k));
    const std::int32_t b = line.item(q - 1).naturalEnd;
    setExtra(line, s, p, 0);
    if (b > c) {
        distribute(line, p, q, b - c, -1, shrinkWeights);
    } else if (b < c) {
        const std::int32_t e = c - b;
        const bool lastLine = f == line.tail();
        switch (mode.align) {
        case 0:
            if (lastLine) {
                setExtra(line, p, q, 0);
            } else {
                distribute(line, p, q, e, 1, stretchWeights);
            }
            break;
        case 4:
            distribute(line, p, q, e, 1, stretchWeights);
            break;
        case 2:
            setExtra(line, p, q, 0);
            line.junctionRaw(p).extra = e;
            break;
        case 3:
            setExtra(line, p, q, 0);
            line.junctionRaw(p).extra = e / 2;
            break;
        default:
            // Start alignment, and the line as broken for values without a
            // meaning: no adjustment left over from an earlier alignment.
            setExtra(line, p, q, 0);
            break;
        }
    } else {
        setExtra(line, p, q, 0);
    }
    setExtra(line, q, f, 0);
    line.recomputeFrom(s);
}

std::int32_t visualLineWidth(LayoutedLogicalLine& line, int k) {
    if (k < 0 || k >= static_cast<int>(line.breaks.size())) return 0;
    const int s = line.visualLineStart(k);
    const int f = line.breaks[k];
    const std::int32_t indent = line.startIndent(k);
    const std::int32_t content = f > s ? line.item(f - 1).naturalEnd : 0;
    const std::int32_t available = line.availableWidth(indent);
    return std::min(line.width, line.lineMode().endIndent + indent + std::min(available, content));
}

}  // namespace lumo::textlayout::detail
