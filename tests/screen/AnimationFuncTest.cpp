/*
 * Tests how AnimationParams lays out key times and what values discrete, linear and spline
 * functions give, with every time in nanoseconds. makeFunction builds a function from explicit key
 * lists. bezierReference computes spline values independently for comparison. The cases cover
 * degenerate key lists, time ranges that overflow, out-of-order calls and replacing the first
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "screen/animation/AnimationFunc.h"
#include "screen/animation/AnimationParams.h"

using namespace lumo::animation;

namespace {

// Nanoseconds per millisecond.
constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;

// Splines are handed over only when create returned a spline function; other types ignore the
// argument.
std::unique_ptr<AnimationFuncMultiInterval> makeFunction(std::int32_t type, std::vector<double> values,
                                                         std::vector<std::int64_t> times,
                                                         std::vector<KeySpline> splines = {}) {
    auto function = AnimationFuncMultiInterval::create(type);
    function->setKeys(std::move(values), std::move(times));
    if (auto* spline = dynamic_cast<AnimationFuncSpline*>(function.get())) spline->setSplines(std::move(splines));
    return function;
}

// The Bezier value at time t by bisection on the curve parameter: a reference
// that shares nothing with the Newton solver.
double bezierReference(const KeySpline& k, double from, double to, std::int64_t t0, std::int64_t t1,
                       std::int64_t t) {
    // One coordinate of a cubic Bezier whose end points are 0 and 1.
    auto cubic = [](double p1, double p2, double s) {
        const double r = 1.0 - s;
        return 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s;
    };
    // The time as a fraction of the interval; 375 ms into a 750 ms interval gives 0.5.
    const double x = static_cast<double>(t - t0) / static_cast<double>(t1 - t0);
    double lo = 0.0, hi = 1.0;
    // Two hundred halvings shrink the bracket below double precision. Bisection needs the x curve
    // to rise with s, which holds for the control x values in [0, 1] used here.
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (cubic(k.x1, k.x2, mid) < x ? lo : hi) = mid;
    }
    return from + (to - from) * cubic(k.y1, k.y2, 0.5 * (lo + hi));
}

TEST(AnimationParamsTest, KeyTimesAreSpreadOverTheDuration) {
    struct Case {
        std::int32_t type;
        std::size_t values;
        std::int64_t duration;
        std::vector<std::int64_t> times;
    };
    // Half the int64 range, so index times duration overflows 64 bits while every expected time
    // still fits.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 2;
    // Interpolating types put times at i*duration/(n-1), truncated, so 4 values over 1000 give 0,
    // 333, 666, 1000. Discrete puts them at i*duration/n, so each value starts one share later.
    const Case cases[] = {
        {AnimationParams::kLinear, 1, 900, {900}},
        {AnimationParams::kLinear, 2, 900, {0, 900}},
        {AnimationParams::kLinear, 4, 1000, {0, 333, 666, 1000}},
        {AnimationParams::kSpline, 3, 1001, {0, 500, 1001}},
        {7, 3, 1000, {0, 500, 1000}},  // any type but discrete spaces like an interpolating one
        {AnimationParams::kDiscrete, 3, 3 * kSecond, {0, kSecond, 2 * kSecond}},
        {AnimationParams::kDiscrete, 1, 500, {0}},
        {AnimationParams::kLinear, 0, 500, {}},
        // The products overflow 64 bits; the times must not.
        {AnimationParams::kLinear, 3, huge, {0, huge / 2, huge}},
        {AnimationParams::kDiscrete, 4, huge, {0, huge / 4, huge / 2, static_cast<std::int64_t>(
                                                                          static_cast<__int128>(huge) * 3 / 4)}},
    };
    for (const Case& c : cases) {
        AnimationParams params;
        params.functionType = c.type;
        params.duration = c.duration;
        params.keyValues.assign(c.values, 1.0);
        // One more time than values, filled with 42, so the counts differ and computeKeyTimes must
        // replace them.
        params.keyTimes.assign(c.values + 1, 42);
        params.computeKeyTimes();
        EXPECT_EQ(params.keyTimes, c.times) << "type " << c.type << ", " << c.values << " values";
    }

    // When the counts already match, the given times stay even though they do not span the
    // duration.
    AnimationParams kept;
    kept.duration = 100;
    kept.keyValues = {1, 2};
    kept.keyTimes = {0, 7};
    kept.computeKeyTimes();
    EXPECT_EQ(kept.keyTimes, (std::vector<std::int64_t>{0, 7})) << "matching counts are left alone";
}

TEST(AnimationParamsTest, FromToAndRelativeClearTheTimes) {
    AnimationParams params;
    params.keyTimes = {0, 1, 2};
    params.setFromTo(3.0, 4.0);
    EXPECT_EQ(params.keyValues, (std::vector<double>{3.0, 4.0}));
    EXPECT_TRUE(params.keyTimes.empty());
    EXPECT_EQ(params.absolute, 1);

    params.keyTimes = {5};
    params.setRelativeTo(10.0);
    EXPECT_EQ(params.keyValues, (std::vector<double>{0.0, 10.0}));
    EXPECT_TRUE(params.keyTimes.empty());
    EXPECT_EQ(params.absolute, 0);
}

TEST(AnimationFuncTest, DiscreteHoldsEachValueFromItsKeyTime) {
    AnimationParams params;
    params.functionType = AnimationParams::kDiscrete;
    params.duration = 3 * kSecond;
    params.keyValues = {10.0, 20.0, 30.0};
    params.computeKeyTimes();
    // The computed times are 0, 1 s and 2 s. Each value holds until the next key, times before 0
    // take the first value and times past the last key take the last.
    auto f = makeFunction(params.functionType, params.keyValues, params.keyTimes);
    const std::pair<std::int64_t, double> table[] = {
        {0, 10.0},           {kSecond - 1, 10.0},     {kSecond, 20.0}, {2 * kSecond - 1, 20.0},
        {2 * kSecond, 30.0}, {3 * kSecond, 30.0},     {-5, 10.0},      {kSecond / 2, 10.0},
        {2500 * kMs, 30.0},  {1500 * kMs, 20.0},
    };
    for (const auto& [t, expected] : table) EXPECT_EQ(f->value(t), expected) << "at " << t << " ns";
}

TEST(AnimationFuncTest, LinearInterpolatesBetweenKeysInAnyOrderOfCalls) {
    // Keys are 0 at 1000, 100 at 2000 and 50 at 4000. At 3999 the value is 100 + (50 - 100) * 1999
    // / 2000 = 50.025.
    auto f = makeFunction(AnimationParams::kLinear, {0.0, 100.0, 50.0}, {1000, 2000, 4000});
    // Forward, backward and jumping calls must all find the right interval.
    const std::pair<std::int64_t, double> table[] = {
        {0, 0.0},    {1500, 50.0}, {3000, 75.0}, {1000, 0.0},  {4000, 50.0}, {9999, 50.0},
        {1999, 99.9}, {2000, 100.0}, {500, 0.0}, {3999, 50.025}, {1250, 25.0},
    };
    for (const auto& [t, expected] : table) EXPECT_NEAR(f->value(t), expected, 1e-9) << "at " << t << " ns";
}

TEST(AnimationFuncTest, DegenerateKeyListsStayInBounds) {
    // No values: 0.0 everywhere.
    auto empty = makeFunction(AnimationParams::kLinear, {}, {0, 100});
    EXPECT_EQ(empty->value(50), 0.0);
    EXPECT_EQ(empty->value(500), 0.0);

    // More times than values, and more values than times: past the shorter
    // list the function holds the last value and never reads past either list.
    auto shortValues = makeFunction(AnimationParams::kSpline, {1.0, 2.0}, {0, 10, 20, 30}, {{0, 0, 1, 1}});
    // Only the 0..10 interval has both values, so 25 and 35 fall past it and hold 2.0.
    EXPECT_EQ(shortValues->value(25), 2.0);
    EXPECT_EQ(shortValues->value(35), 2.0);
    EXPECT_NEAR(shortValues->value(5), 1.5, 1e-6);
    auto shortTimes = makeFunction(AnimationParams::kLinear, {1.0, 2.0, 3.0, 4.0}, {0, 10});
    EXPECT_NEAR(shortTimes->value(5), 1.5, 1e-12);
    // Only 0..10 has two times. At or past its end, the last of the four values, 4.0, is held.
    EXPECT_EQ(shortTimes->value(10), 4.0);
    EXPECT_EQ(shortTimes->value(1000), 4.0);

    // Times that are not in order: only intervals with t inside them are used.
    auto unordered = makeFunction(AnimationParams::kLinear, {0.0, 10.0, 20.0}, {0, 100, 50});
    // 50 lies in the 0..100 interval, halfway from 0 to 10. The backward 100..50 interval is
    // checked only to give a finite value.
    EXPECT_NEAR(unordered->value(50), 5.0, 1e-12);
    EXPECT_TRUE(std::isfinite(unordered->value(75)));

    // Extreme times: the interval length does not overflow.
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // hi - lo does not fit in int64. Time 0 lies just past the midpoint, so it gives about 1.0.
    auto wide = makeFunction(AnimationParams::kLinear, {0.0, 2.0}, {lo, hi});
    EXPECT_NEAR(wide->value(0), 1.0, 1e-9);
    auto wideSpline = makeFunction(AnimationParams::kSpline, {0.0, 2.0}, {lo, hi}, {{0, 0, 1, 1}});
    EXPECT_NEAR(wideSpline->value(0), 1.0, 1e-6);
}

TEST(AnimationFuncTest, SplineZeroZeroOneOneMatchesLinear) {
    const std::vector<double> values{5.0, 105.0, -20.0};
    const std::vector<std::int64_t> times{0, kSecond, 3 * kSecond};
    auto linear = makeFunction(AnimationParams::kLinear, values, times);
    // Control points (0,0) and (1,1) lie on the straight line, so the curve equals linear
    // interpolation.
    auto spline = makeFunction(AnimationParams::kSpline, values, times, {{0, 0, 1, 1}, {0, 0, 1, 1}});
    // The odd step lands off the round key times, and the range reaches a second beyond both ends.
    for (std::int64_t t = -kSecond; t <= 4 * kSecond; t += 7 * kMs + 13) {
        EXPECT_NEAR(spline->value(t), linear->value(t), 1e-6) << "at " << t << " ns";
    }
}

TEST(AnimationFuncTest, SplineFollowsTheBezierCurve) {
    const KeySpline curves[] = {
        {0.42, 0.0, 0.58, 1.0},   // ease in and out
        {0.25, 0.1, 0.25, 1.0},   // ease
        {0.0, 0.0, 1.0 / 3.0, 1.0},  // x2 - x1 = 1/3: the time curve has no cubic term
        {1.0 / 3.0, 0.0, 2.0 / 3.0, 1.0},  // x2 - x1 = 1/3 with linear timing
        {0.5, 0.8, 0.5 + 1.0 / 3.0, 0.2},
        {0.1, -0.6, 0.9, 1.6},  // overshooting values
    };
    const std::int64_t t0 = 2 * kSecond, t1 = 2 * kSecond + 750 * kMs;
    for (const KeySpline& k : curves) {
        auto spline = makeFunction(AnimationParams::kSpline, {10.0, 30.0}, {t0, t1}, {k});
        for (std::int64_t t = t0; t < t1; t += 5 * kMs + 1) {
            const double v = spline->value(t);
            ASSERT_TRUE(std::isfinite(v)) << "x1 " << k.x1 << " x2 " << k.x2 << " at " << t;
            EXPECT_NEAR(v, bezierReference(k, 10.0, 30.0, t0, t1, t), 1e-5)
                << "x1 " << k.x1 << " x2 " << k.x2 << " at " << t;
        }
        EXPECT_EQ(spline->value(t1), 30.0);
    }
}

TEST(AnimationFuncTest, SplineWithoutARecordHoldsTheLastValue) {
    // Two intervals share one spline record: the first follows it, and the second holds the last
    // value.
    auto spline = makeFunction(AnimationParams::kSpline, {0.0, 10.0, 20.0}, {0, 100, 200}, {{0, 0, 1, 1}});
    EXPECT_NEAR(spline->value(50), 5.0, 1e-6);
    EXPECT_EQ(spline->value(150), 20.0);
}

TEST(AnimationFuncTest, ReplacingTheFirstValueReadiesTheFirstIntervalAgain) {
    auto f = makeFunction(AnimationParams::kLinear, {0.0, 100.0, 200.0}, {0, 100, 200});
    EXPECT_NEAR(f->value(50), 50.0, 1e-12);
    // The cached first interval resets to -1, and value(50) becomes 60 + (100 - 60) * 0.5 = 80.
    f->setFirstValue(60.0);
    EXPECT_EQ(f->interval(), -1);
    EXPECT_NEAR(f->value(50), 80.0, 1e-12);

    // An interval past the first keeps its place.
    EXPECT_NEAR(f->value(150), 150.0, 1e-12);
    // After value(150) the cached interval is 1, which does not use the first value, so it stays
    // and value(50) must move back to interval 0.
    f->setFirstValue(0.0);
    EXPECT_EQ(f->interval(), 1);
    EXPECT_NEAR(f->value(50), 50.0, 1e-12);
}

}  // namespace
