// The rectangle scaled about a point that colour and adjustment layers share.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "layers/manager/ScaledRect.h"

namespace {

using lumo::Rect;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(ScaledRectTest, OneRuleForEveryEdge) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::int32_t ox, oy;
        double width, height, sx, sy;
        Rect expected;
    };
    const Case cases[] = {
        {0, 0, 30, 20, 1, 1, {0, 0, 30, 20}},
        {50, 10, 100, 40, 2, 0.5, {-50, 5, 200, 20}},         // the origin stays in place
        {-3, 3, 3, 3, 1.5, 1.5, {1, -1, 4, 4}},               // trunc(-4.5) = -4, trunc(4.5) = 4
        {0, 0, 0.9 * 3, 7, 1, 0.1, {0, 0, 2, 0}},             // sizes truncate, 0.7 gives nothing
        {0, 0, -1, 10, 1, -1, {0, 0, 0, 0}},                  // negative size, negative scale
        {0, 0, 4294967295.0, 10, 0.25, 1, {0, 0, 1073741823, 10}},  // a large size scaled into range
        {0, 0, 2147483647.0, 2147483648.0, 1, 1, {0, 0, kMax, 0}},  // the last size that fits
        {0, 0, 2147483647.0, 10, 3, 1, {0, 0, 0, 10}},        // beyond the int32 range: empty
        {0, 0, nan, 10, 1, nan, {0, 0, 0, 0}},
        {0, 0, 10, 10, inf, -inf, {0, 0, 0, 0}},
        {kMin, kMax, 10, 10, 4, 4, {0, 0, 40, 40}},          // the scaled origin saturates
        {kMin, kMax, 10, 10, -1, -1, {kMin, kMax, 0, 0}},     // and so do the edges
        {kMin, 5, 10, 10, nan, nan, {kMin, 5, 0, 0}},         // a NaN scaled origin counts 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tov::rectScaledAbout(c.ox, c.oy, c.width, c.height, c.sx, c.sy), c.expected)
            << c.ox << "," << c.oy << " " << c.width << "x" << c.height << " by " << c.sx << "," << c.sy;
    }
}

}  // namespace
