/*
 * Checks rectangle arithmetic where it meets the int32 ends: intersection, union, point and
 * rectangle containment, overlap, and translation. Rects are {x, y, width, height}. Near INT_MIN
 * and INT_MAX, results must come out as in exact arithmetic, clamped back into int32. Empty
 * rectangles have their own rules in each operation. The matrix test checks that inversion of a
 * 3x3 matrix succeeds, and that on failure it only clears the valid flag.
 */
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
    // The result runs from the larger near edge to the smaller far edge. For a = {0, 0, 10, 10}
    // and b at x 20, the width is 10 - 20 = -10. A rectangle at INT_MIN with width INT_MAX ends at
    // -1, so against b at 0 the width is -1.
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
        // Passing the same object as output and first input must give the same result.
        Rect aliased = c.a;
        EXPECT_EQ(lumo::intersectRects(aliased, aliased, c.b), c.out);
    }
}

TEST(RectTest, UniteIgnoresEmptyRectangles) {
    struct Case {
        Rect a, b, out;
    };
    // The last case spans INT_MIN to INT_MAX in exact arithmetic, a width of 2^32 - 1, which
    // clamps to INT_MAX.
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
        // The member setUnion must agree with the free uniteRects.
        self.setUnion(c.a, c.b);
        EXPECT_EQ(self, c.out);
    }
}

TEST(RectTest, ContainmentAndOverlap) {
    // Edges are compared in 64 bits, so rectangles that reach past INT_MAX
    // answer as they would in exact arithmetic.
    const Rect nearMax{INT_MAX - 10, INT_MAX - 10, 100, 100};
    const Rect nearMin{INT_MIN, INT_MIN, 20, 20};
    struct PointCase {
        Rect r;
        std::int32_t px, py;
        bool inside;
    };
    // nearMax reaches INT_MAX + 89 in exact arithmetic, so the point at INT_MAX is inside it.
    // {INT_MIN, INT_MIN, INT_MAX, INT_MAX} ends before -1, so -2 is inside and -1 is not.
    const PointCase points[] = {
        {{0, 0, 10, 10}, 0, 0, true},
        {{0, 0, 10, 10}, 9, 9, true},
        {{0, 0, 10, 10}, 10, 5, false},
        {{0, 0, 10, 10}, -1, 5, false},
        {{0, 0, 0, 10}, 0, 5, false},
        {nearMax, INT_MAX, INT_MAX, true},
        {nearMax, INT_MAX - 11, INT_MAX, false},
        {nearMin, INT_MIN, INT_MIN + 19, true},
        {nearMin, INT_MIN + 20, INT_MIN, false},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, -2, -2, true},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, -1, -1, false},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(c.r.containsPoint(c.px, c.py), c.inside) << c.px << "," << c.py;
    }

    struct PairCase {
        Rect outer, inner;
        bool contains, overlap;
    };
    // An empty inner rectangle counts as contained when its position lies inside the outer one,
    // but it never overlaps. {INT_MIN, 0, INT_MAX, 10} ends before x = -1, so an inner at -1 lies
    // outside it.
    const PairCase pairs[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, true},
        {{0, 0, 10, 10}, {5, 5, 6, 5}, false, true},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, false},  // touching edges share no area
        {{0, 0, 10, 10}, {-5, -5, 5, 20}, false, false},
        {{0, 0, 10, 10}, {3, 3, 0, 4}, true, false},  // empty inner: inside, but no area in common
        {{0, 0, 10, 10}, {10, 10, 0, 0}, false, false},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false, false},
        {nearMax, {INT_MAX - 1, INT_MAX - 1, 1, 1}, true, true},
        {nearMax, {INT_MAX - 1, INT_MAX - 1, 90, 90}, true, true},
        {nearMax, {INT_MAX - 1, INT_MAX - 1, 100, 1}, false, true},
        {nearMin, {INT_MIN, INT_MIN, 20, 20}, true, true},
        {nearMin, {INT_MAX - 5, 0, 10, 10}, false, false},
        {{INT_MIN, 0, INT_MAX, 10}, {-1, 0, 1, 1}, false, false},
        {{INT_MIN, 0, INT_MAX, 10}, {-2, 0, 1, 1}, true, true},
    };
    for (const PairCase& c : pairs) {
        EXPECT_EQ(c.outer.containsRect(c.inner), c.contains) << c.inner.x << "," << c.inner.y;
        // Overlap is checked in both argument orders, so it must be symmetric.
        EXPECT_EQ(lumo::intersects(c.outer, c.inner), c.overlap) << c.inner.x << "," << c.inner.y;
        EXPECT_EQ(lumo::intersects(c.inner, c.outer), c.overlap) << c.inner.x << "," << c.inner.y;
    }
}

TEST(RectTest, TranslatedSaturatesAtTheInt32Ends) {
    struct Case {
        Rect r;
        std::int64_t dx, dy;
        Rect out;
    };
    // Each edge is moved in 64 bits and then clamped. For {INT_MAX - 10, 0, 100, 5} + 5: x =
    // INT_MAX - 5, and the far edge INT_MAX + 95 clamps to INT_MAX, giving width 5. For INT_MIN +
    // 2 * INT_MAX: x = INT_MAX - 1, and the far edge clamps, giving width 1.
    const Case cases[] = {
        {{1, 2, 3, 4}, 10, -20, {11, -18, 3, 4}},
        {{INT_MAX - 10, 0, 100, 5}, 5, 0, {INT_MAX - 5, 0, 5, 5}},  // the far edge stops at INT_MAX
        {{INT_MAX - 10, 0, 100, 5}, 20, 0, {INT_MAX, 0, 0, 5}},     // wholly beyond: nothing left
        {{INT_MIN + 5, 0, 10, 5}, -10, 0, {INT_MIN, 0, 5, 5}},
        {{0, 0, INT_MAX, INT_MAX}, INT_MIN, INT_MIN, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {{INT_MIN, INT_MIN, INT_MAX, 10}, std::int64_t{INT_MAX} * 2, 0, {INT_MAX - 1, INT_MIN, 1, 10}},
        {{5, 5, -3, 0}, INT_MAX, INT_MAX, {INT_MAX, INT_MAX, -3, 0}},  // empty stays empty
        {{-10, -10, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, {INT_MAX - 10, INT_MAX - 10, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.translated(c.dx, c.dy), c.out) << c.r.x << "+" << c.dx;
    }
}

TEST(RectTest, InvertMatrix) {
    Matrix3x3Inverse inverse;
    // The inverse of a scale plus translation in elements 6 and 7 scales the translation by the
    // inverse: 6 * 0.5 = 3 gives -3, and 8 * 0.25 = 2 gives -2.
    ASSERT_TRUE(lumo::invertMatrix3x3(inverse, {2, 0, 0, 0, 4, 0, 6, 8, 1}));
    EXPECT_EQ(inverse.m, (Matrix3x3{0.5f, 0, 0, 0, 0.25f, 0, -3, -2, 1}));
    ASSERT_TRUE(lumo::invertMatrix3x3(inverse, {0, 1, 0, -1, 0, 0, 10, 0, 1}));
    EXPECT_EQ(inverse.m, (Matrix3x3{0, -1, 0, 1, 0, 0, 0, 10, 1}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A matrix whose second row is twice its first, a value-initialized matrix, and one holding
    // NaN must all be refused.
    for (const Matrix3x3& singular : {Matrix3x3{1, 2, 3, 2, 4, 6, 0, 0, 1}, Matrix3x3{}, Matrix3x3{nan, 0, 0, 0, 1, 0, 0, 0, 1}}) {
        Matrix3x3Inverse out;
        out.m[0] = 42;
        out.valid = true;
        EXPECT_FALSE(lumo::invertMatrix3x3(out, singular));
        EXPECT_FALSE(out.valid);
        EXPECT_EQ(out.m[0], 42);  // nothing else is set
    }
}
