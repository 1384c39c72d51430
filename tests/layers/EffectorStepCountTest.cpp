/*
 * Checks the step counts that effect kinds get by default, the cell order of the 8 x 8 spiral, and
 * the numbers the jitter random source gives. Step counts are read in two ways: through an
 * ImageEffector that takes its size from an attached target, and through the free function that is
 * given kind, width and height directly. Kinds that the table does not list report 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "layers/effect/EffectSteps.h"
#include "layers/effect/ImageEffector.h"
#include "layers/effect/JitterRandom.h"
#include "screen/compo/Component.h"

namespace {

struct CountCase {
    std::int32_t kind;
    std::int32_t count;
};

// The effector reports 0 for every kind until a target is attached, so the count follows the
// target's bounds and not the size passed to the constructor.
TEST(EffectorStepCount, TableAt800By600) {
    lumo::imagecompo::Component target;
    target.setBounds(lumo::Rect{0, 0, 800, 600});
    tov::ImageEffector effector(800, 600);
    EXPECT_EQ(effector.defaultStepCount(1), 0) << "no target, no steps";
    ASSERT_TRUE(effector.attachTarget(&target));

    // The table is at 800 x 600. Some kinds expect a count of -1, and unlisted kinds, such as 7,
    // 137, 204 and negative kinds, expect 0. Kind 9 gives 64, one step per cell of the spiral
    // checked below.
    const std::vector<CountCase> cases = {
        {1, 15},   {2, 15},   {3, 15},   {101, 15}, {103, 15}, {5, 399},   {105, 399}, {6, 299},  {106, 299},
        {9, 64},   {109, 64}, {33, 65},  {34, 65},  {133, 65}, {134, 65},  {35, 52},   {36, 52},  {136, 52},
        {200, 2},  {201, 2},  {202, 6},  {4, -1},   {104, -1}, {8, -1},    {108, -1},  {10, -1},  {21, -1},
        {32, -1},  {110, -1}, {121, -1}, {132, -1}, {203, -1}, {300, -1},  {0, 0},     {7, 0},    {37, 0},
        {99, 0},   {100, 0},  {107, 0},  {133 + 4, 0}, {199, 0}, {204, 0}, {250, 0},   {299, 0},  {301, 0},
        {-5, 0},   {-1, 0},
    };
    for (const CountCase& c : cases) EXPECT_EQ(effector.defaultStepCount(c.kind), c.count) << "kind " << c.kind;
    effector.releaseTarget();
}

// Kind 5 varies with width and kind 6 with height. Widths of 2 and 3 give 0 and a width of 5 gives
// 1, while width 800 gives 399.
TEST(EffectorStepCount, NarrowTargets) {
    // Kinds 5 and 6 need three pixels; truncating divisions.
    EXPECT_EQ(tov::effect::defaultStepCount(5, 2, 600), 0);
    EXPECT_EQ(tov::effect::defaultStepCount(5, 3, 600), 0);
    EXPECT_EQ(tov::effect::defaultStepCount(5, 5, 600), 1);
    EXPECT_EQ(tov::effect::defaultStepCount(6, 800, 2), 0);
    EXPECT_EQ(tov::effect::defaultStepCount(6, 800, 7), 2);
    // Kind 33 at 15 x 1 gives 15, where 800 x 600 gives 65.
    EXPECT_EQ(tov::effect::defaultStepCount(33, 15, 1), 15);
    EXPECT_EQ(tov::effect::defaultStepCount(36, 1, 31), 16);
}

TEST(EffectorStepCount, SpiralVisitsEveryCellClockwise) {
    // Each cell records the index that first reached it, and -1 means not yet visited, so a second
    // visit or an out-of-range cell fails.
    std::vector<int> seen(64, -1);
    for (std::int32_t n = 0; n < 64; ++n) {
        const tov::effect::GridCell cell = tov::effect::spiralCell(n);
        ASSERT_TRUE(cell.column >= 0 && cell.column < 8 && cell.row >= 0 && cell.row < 8) << n;
        EXPECT_EQ(seen[static_cast<std::size_t>(cell.row * 8 + cell.column)], -1) << "cell visited twice at " << n;
        seen[static_cast<std::size_t>(cell.row * 8 + cell.column)] = n;
    }
    // Rings start at their top-left cell: 0, 28, 48, 60.
    EXPECT_EQ(seen[0], 0);
    // Ring k has 28 - 8k cells (28, 20, 12, 4), so the rings start at the running sums 0, 28, 48
    // and 60.
    EXPECT_EQ(seen[1 * 8 + 1], 28);
    EXPECT_EQ(seen[2 * 8 + 2], 48);
    EXPECT_EQ(seen[3 * 8 + 3], 60);
    // Corners of ring 0: top-right, bottom-right, bottom-left; the last cell under the first.
    EXPECT_EQ(seen[7], 7);
    EXPECT_EQ(seen[7 * 8 + 7], 14);
    EXPECT_EQ(seen[7 * 8 + 0], 21);
    EXPECT_EQ(seen[1 * 8 + 0], 27);
    // The inner ring runs 60 (3,3), 61 (3,4), 62 (4,4), 63 (4,3), so the spiral ends one row below
    // where that ring began.
    EXPECT_EQ(seen[4 * 8 + 3], 63);
}

TEST(EffectorJitterRandom, SequenceFromOne) {
    tov::JitterRandom random;
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
    EXPECT_EQ(random.next(), 26500);
    // The state wraps modulo 2^32 and numbers stay within 15 bits.
    tov::JitterRandom high(0xFFFFFFFFu);
    EXPECT_EQ(high.next(), static_cast<std::int32_t>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
    EXPECT_EQ(high.state(), 0xFFFFFFFFu * 214013u + 2531011u);
}

}  // namespace
