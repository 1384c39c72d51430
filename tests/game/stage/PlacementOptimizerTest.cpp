#include "game/stage/PlacementOptimizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using tov5stage::PlacementOptimizer;
using Point = lumo::imagecompo::Point;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(PlacementOptimizerTest, WithoutObstaclesTheTargetWinsClampedWhenAsked) {
    struct Case {
        lumo::Rect area;
        Point boxOffset;
        std::int32_t width, height;
        Point target;
        bool clamp;
        Point expected;
    };
    const Case cases[] = {
        // Inside the area either way.
        {{0, 0, 640, 480}, {0, 0}, 200, 100, {100, 50}, true, {100, 50}},
        // Past the right and bottom edges: pulled in, or left alone.
        {{0, 0, 640, 480}, {0, 0}, 200, 100, {600, 470}, true, {440, 380}},
        {{0, 0, 640, 480}, {0, 0}, 200, 100, {600, 470}, false, {600, 470}},
        // A centred box (offset -100, -50) before the left and top edges.
        {{0, 0, 640, 480}, {-100, -50}, 200, 100, {20, 10}, true, {100, 50}},
        // A box wider and taller than the area: its near edges on the area's.
        {{10, 20, 100, 50}, {-30, -5}, 300, 200, {500, 500}, true, {40, 25}},
        {{10, 20, 100, 50}, {-30, -5}, 300, 200, {-500, -500}, true, {40, 25}},
    };
    for (const Case& c : cases) {
        PlacementOptimizer optimizer(c.area, c.boxOffset, c.width, c.height, c.target, c.clamp);
        EXPECT_EQ(optimizer.run(), c.expected) << c.target.x << "," << c.target.y << " clamp " << c.clamp;
        EXPECT_EQ(optimizer.gridXs(), (std::vector<std::int64_t>{c.area.x, c.area.right()}));
        EXPECT_EQ(optimizer.gridYs(), (std::vector<std::int64_t>{c.area.y, c.area.bottom()}));
    }
}

TEST(PlacementOptimizerTest, GridTakesTheEdgesOfObstaclesClippedToTheArea) {
    PlacementOptimizer optimizer({0, 0, 300, 200}, {0, 0}, 50, 50, {0, 0}, false);
    optimizer.addObstacle({100, 50, 50, 50}, 1);
    optimizer.addObstacle({250, -40, 100, 60}, 1);  // sticks out right and above
    optimizer.addObstacle({400, 0, 10, 10}, 1);     // outside: no lines
    optimizer.addObstacle({100, 50, 0, 20}, 1);     // empty: no lines
    optimizer.run();
    EXPECT_EQ(optimizer.gridXs(), (std::vector<std::int64_t>{0, 100, 150, 250, 300}));
    EXPECT_EQ(optimizer.gridYs(), (std::vector<std::int64_t>{0, 20, 50, 100, 200}));
}

TEST(PlacementOptimizerTest, MovesOffAnObstacleAndKeepsTheFirstOfEqualCosts) {
    // The box at the target covers the obstacle whole (cost 4000); one box
    // to the left or to the right costs its distance 100 and nothing else.
    // The left one is tried first and stays.
    for (const bool clamp : {false, true}) {
        PlacementOptimizer optimizer({0, 0, 300, 100}, {0, 0}, 100, 100, {100, 0}, clamp);
        optimizer.addObstacle({100, 0, 100, 100}, 4000);
        EXPECT_EQ(optimizer.cost(100, 0, std::numeric_limits<std::int64_t>::max()), 4000);
        EXPECT_EQ(optimizer.cost(0, 0, std::numeric_limits<std::int64_t>::max()), 100);
        EXPECT_EQ(optimizer.cost(200, 0, std::numeric_limits<std::int64_t>::max()), 100);
        EXPECT_EQ(optimizer.run(), (Point{0, 0})) << clamp;
    }
    // A light obstacle is not worth moving for: covering it costs 10.
    PlacementOptimizer light({0, 0, 300, 100}, {0, 0}, 100, 100, {100, 0}, true);
    light.addObstacle({100, 0, 100, 100}, 10);
    EXPECT_EQ(light.run(), (Point{100, 0}));
}

TEST(PlacementOptimizerTest, CostWeighsTheCoveredShareOfTheBox) {
    PlacementOptimizer optimizer({0, 0, 1000, 1000}, {-50, -50}, 100, 100, {500, 500}, false);
    optimizer.addObstacle({500, 500, 100, 100}, 4000);  // a quarter of the box at the target
    optimizer.addObstacle({0, 0, 10, 10}, 7);           // far away
    const std::int64_t none = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(optimizer.cost(500, 500, none), 1000);
    // Moved 3, 4: distance 5, overlap 53 x 54.
    EXPECT_EQ(optimizer.cost(503, 504, none), 5 + 53 * 54 * 4000 / 10000);
    // Past the lowest cost so far the distance alone is returned.
    EXPECT_EQ(optimizer.cost(503, 504, 4), 5);
}

TEST(PlacementOptimizerTest, LargeBoxesWeightsAndDistancesGiveExactFiniteCosts) {
    const std::int64_t none = std::numeric_limits<std::int64_t>::max();
    // 1280 x 720 covered whole at weight 4000: the weighted area exceeds
    // 32 bits, the cost is the weight.
    PlacementOptimizer screen({0, 0, 1280, 720}, {0, 0}, 1280, 720, {0, 0}, true);
    screen.addObstacle({0, 0, 1280, 720}, 4000);
    EXPECT_EQ(screen.cost(0, 0, none), 4000);
    EXPECT_EQ(screen.run(), (Point{0, 0}));

    // The largest weights over the largest boxes.
    PlacementOptimizer huge({kMin, kMin, kMax, kMax}, {0, 0}, kMax, kMax, {0, 0}, false);
    for (int i = 0; i < 4; ++i) huge.addObstacle({kMin, kMin, kMax, kMax}, kMax);
    const std::int64_t covered = huge.cost(kMin, kMin, none);
    EXPECT_GT(covered, 0);
    EXPECT_LT(covered, none);

    // A distance beyond 32 bits.
    PlacementOptimizer far({0, 0, 10, 10}, {0, 0}, 10, 10, {kMax, kMax}, false);
    EXPECT_EQ(far.cost(kMin + 1, kMin + 1, none), 6074000997);
    EXPECT_EQ(far.cost(kMin, kMin, none), 6074000998);

    // A box without width or height costs its distance, never a division by zero.
    for (const auto& [width, height] : {std::pair{0, 50}, std::pair{50, 0}, std::pair{0, 0}}) {
        PlacementOptimizer flat({0, 0, 100, 100}, {0, 0}, width, height, {10, 10}, false);
        flat.addObstacle({0, 0, 100, 100}, 4000);
        EXPECT_EQ(flat.cost(13, 14, none), 5);
        EXPECT_EQ(flat.run(), (Point{10, 10}));
    }
}

}  // namespace
