#pragma once
// The description of one animation: which property of which target moves,
// along which key values and times, with which function. It is copied into a
// task when the task is added to a manager.

#include <cstdint>
#include <vector>

namespace lumo::animation {

class AnimationTargetElement;

// The inner control points of one interval's cubic Bezier curve from (0, 0) to
// (1, 1): x is normalised time, y normalised value.
struct KeySpline {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 1.0;
};

struct AnimationParams {
    enum FunctionType : std::int32_t { kDiscrete = 0, kLinear = 1, kSpline = 2 };

    std::int64_t delay = 0;     // ns after the start before the curve begins
    std::int64_t duration = 0;  // ns the curve runs
    // 1: once the duration has passed the property returns to its value at the
    // start; any other value holds the curve's end value.
    std::int32_t endMode = 0;
    // 0: every value of the curve is added to the property's value at the start.
    std::int32_t absolute = 1;
    // kDiscrete, kLinear or kSpline; any other value is discrete.
    std::int32_t functionType = kLinear;
    AnimationTargetElement* target = nullptr;  // not owned
    std::int32_t channel = 0;                  // the property index on the target
    std::vector<double> keyValues;
    std::vector<std::int64_t> keyTimes;  // ns, counted from the end of the delay
    std::vector<KeySpline> keySplines;   // one per interval, for the spline function

    void setFromTo(double from, double to);
    void setRelativeTo(double delta);
    // Spreads the key times evenly over the duration when their count differs
    // from the count of key values.
    void computeKeyTimes();

    // Key times and a lone key value treat every type but kDiscrete as one that
    // interpolates, even where the function built for it is discrete.
    bool interpolates() const { return functionType != kDiscrete; }
};

}  // namespace lumo::animation
