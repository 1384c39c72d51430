/*
 * Tests Matrix4 and Matrix4f: the rotation, translation, scale and 3x3 builders; the order and
 * precision of point transforms for float, double and two-dimensional points; products against a
 * double reference, including products written into an operand; inverses, and the cases that have
 * none; and that Matrix4f keeps the same record and gives the same product bit for bit. Random
 * matrices come from mt19937 with fixed seeds, so every run sees the same values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "render3d/math/Matrix4.h"
#include "render3d/math/Matrix4f.h"

using lumo::gl::Matrix4;

namespace {

// Entries are uniform in [-4, 4), written in storage order.
Matrix4 randomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    Matrix4 m;
    for (float& e : m.m) e = value(rng);
    return m;
}

// The product in double, for comparison with the float one.
Matrix4 referenceProduct(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            // Element (r, c) sits at m[4 * r + c]; each term is widened to double so the float
            // product's rounding shows against it.
            for (int k = 0; k < 4; ++k) sum += double{a.m[4 * r + k]} * b.m[4 * k + c];
            out.m[4 * r + c] = static_cast<float>(sum);
        }
    }
    return out;
}

void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

}  // namespace

TEST(Matrix4Test, RotationsTurnTheAxesTheRightWay) {
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    struct Case {
        const char* name;
        Matrix4 matrix;
        std::array<float, 3> in;
        std::array<float, 3> out;
    } cases[] = {
        {"Z", Matrix4::makeRotationZ(quarter), {1, 0, 0}, {0, 1, 0}},
        {"X", Matrix4::makeRotationX(quarter), {0, 1, 0}, {0, 0, 1}},
        {"Y", Matrix4::makeRotationY(quarter), {1, 0, 0}, {0, 0, -1}},
        {"Z back", Matrix4::makeRotationZ(-quarter), {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Points are row vectors: a quarter turn about Z takes the x axis to y, one about Y takes
        // x to -z.
        const auto p = c.matrix.transformPoint(c.in[0], c.in[1], c.in[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.out[i], 1e-6f) << c.name << " coordinate " << i;
        EXPECT_EQ(p[3], 1.0f) << c.name;
    }
}

TEST(Matrix4Test, RotationsRoundTheDoubleSineAndCosine) {
    for (float angle : {0.1f, 1.0f, 2.5f, -3.0f, 1000.0f}) {
        const float s = static_cast<float>(std::sin(double{angle}));
        const float c = static_cast<float>(std::cos(double{angle}));
        Matrix4 x, y, z;
        // The expected matrices take sine and cosine in double and round them once to float; exact
        // equality makes makeRotation do the same, the angle 1000 included.
        x.m = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        y.m = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        z.m = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(Matrix4::makeRotationX(angle), x) << angle;
        EXPECT_EQ(Matrix4::makeRotationY(angle), y) << angle;
        EXPECT_EQ(Matrix4::makeRotationZ(angle), z) << angle;
    }
}

TEST(Matrix4Test, TranslationScaleAndTheEmbeddedThreeByThree) {
    const auto p = Matrix4::makeTranslation(10, 20, 30).transformPoint(1, 2, 3);
    EXPECT_EQ(p, (std::array<float, 4>{11, 22, 33, 1}));

    // The fourth scale factor multiplies w: (1, 1, 1, 1) becomes (2, 3, 4, 5).
    const auto q = Matrix4::makeScale(2, 3, 4, 5).transformPoint(1, 1, 1);
    EXPECT_EQ(q, (std::array<float, 4>{2, 3, 4, 5}));

    Matrix4 embedded;
    embedded.m = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    EXPECT_EQ(Matrix4::fromMatrix3({1, 2, 3, 4, 5, 6, 7, 8, 9}), embedded);
    EXPECT_EQ(Matrix4::identity(), Matrix4::makeScale(1, 1, 1, 1));
}

TEST(Matrix4Test, PointsSumTheirTermsInOrderWithTheTranslationLast) {
    // 1e8 - 1e8 + 1 is 1 only when the first two terms meet first: 1 is lost
    // against 1e8 in float.
    Matrix4 m = Matrix4::identity();
    m.m[0] = 1e8f;
    m.m[4] = -1e8f;
    m.m[12] = 1.0f;
    EXPECT_EQ(m.transformPoint(1, 1, 0)[0], 1.0f);
    EXPECT_EQ(m.transformPoint(std::array{1.0f, 1.0f})[0], 1.0f);
    // The overload for three coordinates and both two-dimensional overloads must all keep this
    // order of summation.
    EXPECT_EQ(m.transformPoint(std::array{1.0, 1.0})[0], 1.0);
}

TEST(Matrix4Test, APointOfThePlaneLeavesTheZRowOut) {
    Matrix4 m = Matrix4::makeTranslation(5, 6, 7);
    // m[8] is the x term of the z row and m[11] its w term, so only a z coordinate reaches them.
    m.m[8] = std::numeric_limits<float>::infinity();
    m.m[11] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(m.transformPoint(std::array{1.0f, 2.0f}), (std::array<float, 4>{6, 8, 7, 1}));
    EXPECT_EQ(m.transformPoint(std::array{1.0, 2.0}), (std::array<double, 4>{6, 8, 7, 1}));
    // Given as a z of 0, the same point meets 0 x infinity.
    const auto withZ = m.transformPoint(1, 2, 0);
    EXPECT_TRUE(std::isnan(withZ[0]));
    EXPECT_TRUE(std::isnan(withZ[3]));
}

TEST(Matrix4Test, ADoublePointStaysInDouble) {
    // 2^24 + 1 and the half added to it have no float.
    const Matrix4 m = Matrix4::makeTranslation(0.5f, 0, 0);
    EXPECT_EQ(m.transformPoint(std::array{16777217.0, 3.0, 1.0}), (std::array<double, 4>{16777217.5, 3, 1, 1}));
    // In float, 16777216 + 0.5 rounds back to 16777216 (a tie, rounded to even).
    EXPECT_EQ(m.transformPoint(16777216.0f, 3, 1), (std::array<float, 4>{16777216.0f, 3, 1, 1}));
}

TEST(Matrix4Test, ProductAppliesTheLeftMatrixFirst) {
    Matrix4 moveThenScale;
    // The translation row comes first: (0, 0, 0) moves to (1, 2, 3) and then doubles to (2, 4, 6).
    moveThenScale.multiply(Matrix4::makeTranslation(1, 2, 3), Matrix4::makeScale(2, 2, 2, 1));
    EXPECT_EQ(moveThenScale.transformPoint(0, 0, 0), (std::array<float, 4>{2, 4, 6, 1}));

    std::mt19937 rng(4102);
    for (int i = 0; i < 200; ++i) {
        const Matrix4 a = randomMatrix(rng);
        const Matrix4 b = randomMatrix(rng);
        Matrix4 product;
        product.multiply(a, b);
        // Entries reach at most 4 times 4 times 4, that is 64, so 1e-4 leaves room only for float
        // rounding.
        expectNear(product, referenceProduct(a, b), 1e-4f);
    }
}

TEST(Matrix4Test, ProductIntoAnOperandEqualsAFreshResult) {
    std::mt19937 rng(17);
    for (int i = 0; i < 100; ++i) {
        const Matrix4 a = randomMatrix(rng);
        const Matrix4 b = randomMatrix(rng);
        Matrix4 fresh;
        fresh.multiply(a, b);

        Matrix4 left = a;
        // Exact equality with a fresh product means multiply reads both operands in full before
        // writing into either.
        left.multiply(left, b);
        EXPECT_EQ(left, fresh);
        Matrix4 right = b;
        right.multiply(a, right);
        EXPECT_EQ(right, fresh);

        Matrix4 square;
        square.multiply(a, a);
        Matrix4 both = a;
        both.multiply(both, both);
        EXPECT_EQ(both, square);
    }
}

TEST(Matrix4Test, InverseOfAScaleIsTheReciprocalScale) {
    const auto inverse = Matrix4::makeScale(2, 4, 8, 1).inverse();
    ASSERT_TRUE(inverse.has_value());
    // The reciprocals of powers of two are exact in float, so equality holds bit for bit.
    EXPECT_EQ(*inverse, Matrix4::makeScale(0.5f, 0.25f, 0.125f, 1));
}

TEST(Matrix4Test, InverseTimesTheMatrixIsTheIdentity) {
    std::mt19937 rng(99);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        const Matrix4 m = randomMatrix(rng);
        const auto inverse = m.inverse();
        ASSERT_TRUE(inverse.has_value());
        // Nearly singular matrices lose too much precision to compare.
        float largest = 0;
        for (float e : inverse->m) largest = std::max(largest, std::fabs(e));
        // Such matrices are skipped, but more than 200 of the 300 must still be checked.
        if (largest > 50) continue;
        Matrix4 left, right;
        left.multiply(m, *inverse);
        right.multiply(*inverse, m);
        expectNear(left, Matrix4::identity(), 1e-3f);
        expectNear(right, Matrix4::identity(), 1e-3f);
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST(Matrix4Test, NoInverseWithoutADeterminant) {
    std::mt19937 rng(5);
    const Matrix4 m = randomMatrix(rng);
    ASSERT_TRUE(m.inverse().has_value());
    for (int row = 0; row < 4; ++row) {
        Matrix4 zeroRow = m;
        for (int c = 0; c < 4; ++c) zeroRow.m[4 * row + c] = 0;
        EXPECT_FALSE(zeroRow.inverse().has_value()) << "row " << row;
    }
    Matrix4 twoEqualColumns = m;
    // Column 3 is made a copy of column 1, so the determinant is zero.
    for (int r = 0; r < 4; ++r) twoEqualColumns.m[4 * r + 3] = twoEqualColumns.m[4 * r + 1];
    EXPECT_FALSE(twoEqualColumns.inverse().has_value());

    Matrix4 notANumber = Matrix4::identity();
    notANumber.m[6] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(notANumber.inverse().has_value());
    // A default Matrix4 is all zeros, as the Matrix4f test below compares setZero with it, so it
    // has no inverse.
    EXPECT_FALSE(Matrix4().inverse().has_value());
}

TEST(Matrix4fTest, SameRecordAndSameProductAsMatrix4) {
    tov::Matrix4f m;
    // Filling with 3 first makes setIdentity write every element, not only the diagonal.
    m.m.fill(3);
    m.setIdentity();
    EXPECT_EQ(m.m, Matrix4::identity().m);
    m.setZero();
    EXPECT_EQ(m.m, Matrix4().m);

    std::mt19937 rng(912);
    for (int i = 0; i < 100; ++i) {
        const Matrix4 a = randomMatrix(rng);
        const Matrix4 b = randomMatrix(rng);
        Matrix4 expected;
        expected.multiply(a, b);

        tov::Matrix4f product;
        product.multiply(tov::Matrix4f{a.m}, tov::Matrix4f{b.m});
        // Equal bit for bit: both products must round the same terms in the same order.
        EXPECT_EQ(product.m, expected.m);

        tov::Matrix4f inPlace{a.m};
        inPlace.multiply(inPlace, tov::Matrix4f{b.m});
        EXPECT_EQ(inPlace.m, expected.m);
    }
}
