/*
 * Collects the operands of an animation definition and finishes them into a LayerAnimationRequest.
 * complete first turns the four control-point lists into key splines, for the spline function
 * only, and then repeats a stretch of keys. Only after that does it check the ids, so those two
 * steps change the request even when complete returns false. Key values given directly win over
 * the from, to and by shortcuts.
 */
#include "layers/commands/AnimationDefinition.h"

#include <algorithm>
#include <limits>

namespace tov {
namespace {

using lumo::animation::AnimationParams;
using lumo::animation::KeySpline;

void addLimited(std::vector<double>& list, double v) {
    if (list.size() < AnimationDefinition::kMaxControlEntries) list.push_back(v);
}

double unit(double v) { return std::clamp(v, 0.0, 1.0); }

// On overflow the sum sticks at the bound in the direction of b; for example, INT64_MAX + 1 gives
// INT64_MAX.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// a - b can overflow upward only when b is negative, so that case gives the maximum and the other
// case the minimum.
std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

void AnimationDefinition::addX1(double v) { addLimited(x1, unit(v)); }
void AnimationDefinition::addY1(double v) { addLimited(y1, v); }
void AnimationDefinition::addX2(double v) { addLimited(x2, unit(v)); }
void AnimationDefinition::addY2(double v) { addLimited(y2, v); }

void AnimationDefinition::addQuad(const std::array<double, 4>& v) {
    addX1(v[0]);
    addY1(v[1]);
    addX2(v[2]);
    addY2(v[3]);
}

bool AnimationDefinition::complete() {
    buildSplines();
    repeatStretch();
    if (!id || !layerId || !channel) return false;
    return completeKeys();
}

void AnimationDefinition::buildSplines() {
    AnimationParams& params = request.params;
    if (params.functionType != AnimationParams::kSpline) return;
    // The shortest list decides the count. With three x1 values and two y1 values only two records
    // are made, and they are appended to any records already present.
    const std::size_t n = std::min({x1.size(), y1.size(), x2.size(), y2.size()});
    for (std::size_t i = 0; i < n; ++i) params.keySplines.push_back(KeySpline{x1[i], y1[i], x2[i], y2[i]});
}

void AnimationDefinition::repeatStretch() {
    if (repeatCount < 1) return;
    AnimationParams& params = request.params;
    std::vector<double>& values = params.keyValues;
    std::vector<std::int64_t>& times = params.keyTimes;
    std::vector<KeySpline>& splines = params.keySplines;
    const auto n = static_cast<std::int64_t>(values.size());
    const std::int64_t first = repeatFirst;
    // The value is widened before one is added, so a repeatLast of INT32_MAX cannot overflow.
    const std::int64_t lastEnd = std::int64_t{repeatLast} + 1;
    const std::int64_t start = first < 0 ? 0 : std::min(first, n);
    // The range is [start, end) over the key values, and the defaults (-1, 0x7FFFFFFE) cover every
    // key. For example, values a, b, c with first 1, last 1 and count 2 give [1, 2), and the
    // values become a, b, c, b, b.
    const std::int64_t end = lastEnd >= first ? std::min(lastEnd, n) : first;
    if (start >= end) return;
    const auto s = static_cast<std::size_t>(start);
    const auto e = static_cast<std::size_t>(end);
    for (std::int32_t r = 0; r < repeatCount; ++r) {
        bool added = false;
        if (e <= values.size()) {
            for (std::size_t i = s; i < e && values.size() < kMaxRepeatedKeys; ++i, added = true)
                values.push_back(values[i]);
        }
        if (e <= times.size()) {
            for (std::size_t i = s; i < e && times.size() < kMaxRepeatedKeys; ++i, added = true) {
                // Each copied time keeps its original gap to the previous key (the first key's gap
                // is its own time) and is added to the current last time. Times 0, 100, 300 with
                // stretch [1, 2) append 400, then 500 on the next repeat.
                const std::int64_t step = saturatingSub(times[i], i == 0 ? 0 : times[i - 1]);
                times.push_back(saturatingAdd(times.back(), step));
            }
        }
        // Record i joins keys i and i + 1, so keys [s, e) carry records s - 1 to e - 2. A stretch
        // starting at key 0 copies no record.
        if (s >= 1 && e - 1 <= splines.size() && s - 1 < e - 1) {
            for (std::size_t i = s - 1; i < e - 1 && splines.size() < kMaxRepeatedKeys; ++i, added = true)
                splines.push_back(splines[i]);
        }
        // Once every list is full (or nothing applies), further repeats add nothing.
        if (!added) break;
    }
}

bool AnimationDefinition::completeKeys() {
    request.layerId = *layerId;
    AnimationParams& params = request.params;
    // Key values already present, whether given or repeated, leave the request as it is.
    if (!params.keyValues.empty()) return true;
    if (from && to) {
        params.setFromTo(*from, *to);
    } else if (from && by) {
        // A from of 2 and a by of 3 become the pair 2 to 5.
        params.setFromTo(*from, *from + *by);
    } else if (by) {
        params.setRelativeTo(*by);
    } else if (to) {
        // A to alone becomes one absolute key value with no key times.
        params.keyValues = {*to};
        params.absolute = 1;
        params.keyTimes.clear();
    } else {
        return false;
    }
    return true;
}

}  // namespace tov
