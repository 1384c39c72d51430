#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "image/Matrix3x3.h"
#include "image/Rect.h"

using lumo::Matrix3x3;
using lumo::Matrix3x3Inverse;
using lumo::Rect;

TEST(RectTest, Intersect) {
    struct Case {
        Rect a, b, out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, -10, 5}},  // apart: width comes out negative
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{-5, -5, 100, 100}, {0, 0, 20, 30}, {0, 0, 20, 30}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 20, 20}, {0, 0, -1, -1}},
        {{INT_MAX, 0, INT_MAX, 10}, {0, 0, INT_MAX, 10}, {INT_MAX, 0, 0, 10}},
        {{-10, -10, INT_MAX, INT_MAX}, {-20, -20, INT_MAX, INT_MAX}, {-10, -10, INT_MAX - 10, INT_MAX - 10}},
    };
    for (const Case& c : cases) {
        Rect out;
        EXPECT_EQ(lumo::intersectRects(out, c.a, c.b), c.out);
        Rect aliased = c.a;
        EXPECT_EQ(lumo::intersectRects(aliased, aliased, c.b), c.out);
    }
}

TEST(RectTest, UniteIgnoresEmptyRectangles) {
    struct Case {
        Rect a, b, out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 0, 10}, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {5, 5, 10, -1}, {0, 0, 10, 10}},
        {{1, 1, 0, 0}, {2, 2, -1, 3}, {2, 2, -1, 3}},  // both empty: b
        {{INT_MIN, 0, 10, 1}, {INT_MAX - 1, 0, 1, 1}, {INT_MIN, 0, INT_MAX, 1}},  // saturates
    };
    for (const Case& c : cases) {
        Rect out;
        EXPECT_EQ(lumo::uniteRects(out, c.a, c.b), c.out);
        Rect self;
        self.setUnion(c.a, c.b);
        EXPECT_EQ(self, c.out);
    }
}

TEST(RectTest, InvertMatrix) {
    Matrix3x3Inverse inverse;
    ASSERT_TRUE(lumo::invertMatrix3x3(inverse, {2, 0, 0, 0, 4, 0, 6, 8, 1}));
    EXPECT_EQ(inverse.m, (Matrix3x3{0.5f, 0, 0, 0, 0.25f, 0, -3, -2, 1}));
    ASSERT_TRUE(lumo::invertMatrix3x3(inverse, {0, 1, 0, -1, 0, 0, 10, 0, 1}));
    EXPECT_EQ(inverse.m, (Matrix3x3{0, -1, 0, 1, 0, 0, 0, 10, 1}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Matrix3x3& singular : {Matrix3x3{1, 2, 3, 2, 4, 6, 0, 0, 1}, Matrix3x3{}, Matrix3x3{nan, 0, 0, 0, 1, 0, 0, 0, 1}}) {
        Matrix3x3Inverse out;
        out.m[0] = 42;
        out.valid = true;
        EXPECT_FALSE(lumo::invertMatrix3x3(out, singular));
        EXPECT_FALSE(out.valid);
        EXPECT_EQ(out.m[0], 42);  // nothing else is set
    }
}
