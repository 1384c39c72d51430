#include <gtest/gtest.h>

#include "image/Angles.h"

// Each rounding pinned to its floats. The rows where they part are why the
// three stay apart: a caller moved to another rounding turns its pictures by
// a different angle.
TEST(AnglesTest, EachRoundingGivesItsOwnFloats) {
    struct Case {
        float degrees;
        float timesPiOver180, byTurns, byFactor;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {30.0f, 0x1.0c1524p-1f, 0x1.0c1524p-1f, 0x1.0c1524p-1f},
        {1.0f, 0x1.1df46ap-6f, 0x1.1df46cp-6f, 0x1.1df46ap-6f},
        {710.0f, 0x1.8c89eep+3f, 0x1.8c89f0p+3f, 0x1.8c89eep+3f},
        {-704.0f, -0x1.893014p+3f, -0x1.893012p+3f, -0x1.893012p+3f},
        {-719.0f, -0x1.9190bcp+3f, -0x1.9190bcp+3f, -0x1.9190bap+3f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lumo::degreesToRadians(c.degrees), c.timesPiOver180) << c.degrees;
        EXPECT_EQ(lumo::degreesToRadiansByTurns(c.degrees), c.byTurns) << c.degrees;
        EXPECT_EQ(lumo::degreesToRadiansByFactor(c.degrees), c.byFactor) << c.degrees;
    }
}

TEST(AnglesTest, DoublesRoundInDouble) {
    EXPECT_EQ(lumo::degreesToRadians(30.0), 0x1.0c152382d7365p-1);
    EXPECT_EQ(lumo::degreesToRadians(-715.0), -0x1.8f54d23ae5e9p+3);
    EXPECT_EQ(lumo::degreesToRadians(180.0), 3.141592653589793);
}
