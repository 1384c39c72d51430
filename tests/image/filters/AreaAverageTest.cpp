#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/filters/AreaAverage.h"
#include "tests/image/kernels/PixelPlane.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::image {
namespace {

using resample_test::PixelPlane;
using resample_test::stretchWhole;

// A one-row grey-ish source: every channel of column x is values[x].
PixelPlane rowOf(const std::vector<int>& values, std::int32_t rows = 2) {
    PixelPlane p(static_cast<std::int32_t>(values.size()), rows, 3);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) p.at(x, y)[c] = static_cast<std::uint8_t>(values[x]);
    return p;
}

TEST(AreaAverage, HalvingAveragesFourPixels) {
    PixelPlane s(4, 4, 3, true);
    const int block[2][2] = {{10, 20}, {30, 40}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) s.at(x, y)[c] = static_cast<std::uint8_t>(block[y % 2][x % 2] + c + x / 2);
    PixelPlane t(2, 2, 3);
    copyStretchedRgbRgb(stretchWhole(t, s), 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(t.at(x, y)[c], 25 + c + x);
}

TEST(AreaAverage, BlocksOfARow) {
    struct Case {
        std::vector<int> source;
        std::int32_t dw, left;
        std::vector<int> expected;  // -1: not written
    };
    const Case cases[] = {
        {{30, 60, 91}, 2, 0, {30, 75}},                            // 3 onto 2: column 0 alone, then 1 and 2
        {{1, 2}, 1, 0, {1}},                                       // truncates
        {{8, 9, 40, 50, 60}, 2, 1, {-1, 50}},                      // left = 1 starts at floor(5 / 2) = 2
        {{0, 255, 255, 255, 255, 255, 0}, 3, 0, {127, 255, 170}},  // blocks of 2, 2 and 3
    };
    for (const Case& c : cases) {
        const PixelPlane s = rowOf(c.source);
        PixelPlane t(c.dw, 1, 3);
        for (std::size_t i = 0; i < t.size(); ++i) t.block[i] = 0xEE;
        copyStretchedRgbRgb(stretchWhole(t, s, c.left), 255);
        std::vector<int> got;
        for (std::int32_t x = 0; x < c.dw; ++x) got.push_back(x < c.left ? -1 : t.at(x, 0)[1]);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AreaAverage, OtherSizesAndOpacitiesTakeTheNearestSample) {
    struct Case {
        std::int32_t sw, sh, dw, dh, opacity;
        int expected;  // first target pixel
    };
    // Source columns 100, 200, 50, 0 (every row alike), target preset to 10.
    const Case cases[] = {
        {4, 2, 2, 1, 255, 150},  // both smaller: the average of 100 and 200
        {4, 2, 4, 1, 255, 100},  // equal width
        {4, 2, 2, 2, 255, 100},  // equal height
        {4, 2, 2, 3, 255, 100},  // shrinking one way, stretching the other
        {4, 2, 2, 1, 254, 99},   // translucent: 10 + (254 * 90 >> 8)
        {4, 2, 2, 1, 0, 10},
    };
    for (const Case& c : cases) {
        PixelPlane s = rowOf({100, 200, 50, 0}, c.sh);
        PixelPlane t(c.dw, c.dh, 3);
        for (std::size_t i = 0; i < t.size(); ++i) t.block[i] = 10;
        copyStretchedRgbRgb(stretchWhole(t, s), c.opacity);
        EXPECT_EQ(t.at(0, 0)[0], c.expected) << c.dw << "x" << c.dh << " opacity " << c.opacity;
    }
}

// The column sums' forms: 2 with AVX2 where the processor has it, 1 SSE2
// only, 0 none.
class ColumnSumForm {
public:
    explicit ColumnSumForm(int form) : simd_(form > 0), avx2_(avx2KernelsEnabled) {
        avx2KernelsEnabled = avx2_ && form == 2;
    }
    ~ColumnSumForm() { avx2KernelsEnabled = avx2_; }

private:
    velmarin::test::SimdSwitch simd_;
    bool avx2_;
};

// Random reductions, clipped, against block sums computed from the mapping,
// with each form of the column sums. Sources up to 80 wide make blocks of a
// few pixels and of several hundred, on either side of the 16-bit form's
// limit of 257 pixels.
TEST(AreaAverage, RandomReductionsMatchTheBlockMeans) {
    for (const int simd : {2, 1, 0}) {
    const ColumnSumForm form(simd);
    std::mt19937 rng(210);
    for (int round = 0; round < 300; ++round) {
        PixelPlane s(2 + rng() % (round % 3 ? 30 : 80), 2 + rng() % 30, 3, rng() % 2);
        s.fillRandom(rng);
        PixelPlane t(1 + rng() % (s.width - 1), 1 + rng() % (s.height - 1), 3, rng() % 2);
        const std::int32_t left = rng() % t.width, top = rng() % t.height;
        const std::int32_t right = rng() % (t.width - left), bottom = rng() % (t.height - top);
        copyStretchedRgbRgb(stretchWhole(t, s, left, top, right, bottom), 255);
        for (std::int32_t y = top; y < t.height - bottom; ++y)
            for (std::int32_t x = left; x < t.width - right; ++x) {
                const std::int32_t x0 = x * s.width / t.width, x1 = (x + 1) * s.width / t.width;
                const std::int32_t y0 = y * s.height / t.height, y1 = (y + 1) * s.height / t.height;
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (std::int32_t v = y0; v < y1; ++v)
                        for (std::int32_t u = x0; u < x1; ++u) sum += s.at(u, v)[c];
                    ASSERT_EQ(t.at(x, y)[c], sum / ((x1 - x0) * (y1 - y0))) << "round " << round << " simd " << simd;
                }
            }
    }
    }
}

// White blocks give white at the largest blocks of the 16-bit form (16 x 16,
// sums of 65,280) and just past them, and a block one level short of white
// truncates to 254.
TEST(AreaAverage, FullBlocksAtTheSixteenBitLimit) {
    struct Case {
        std::int32_t sw, sh, dw, dh;
    };
    const Case cases[] = {{32, 32, 2, 2}, {128, 4, 1, 2}, {34, 32, 2, 2}, {257, 2, 1, 1}, {600, 300, 1, 1}};
    for (const int simd : {2, 1, 0}) {
        const ColumnSumForm form(simd);
        for (const Case& c : cases) {
            PixelPlane s(c.sw, c.sh, 3);
            for (std::size_t i = 0; i < s.size(); ++i) s.block[i] = 255;
            PixelPlane t(c.dw, c.dh, 3);
            copyStretchedRgbRgb(stretchWhole(t, s), 255);
            EXPECT_EQ(t.at(c.dw - 1, c.dh - 1)[2], 255) << c.sw << "x" << c.sh << " simd " << simd;
            s.at(0, 0)[1] = 254;
            copyStretchedRgbRgb(stretchWhole(t, s), 255);
            EXPECT_EQ(t.at(0, 0)[1], 254) << c.sw << "x" << c.sh << " simd " << simd;
        }
    }
}

// A reduction whose rectangles start away from pixel (0, 0): the source
// rectangle's blocks are averaged into the target rectangle.
TEST(AreaAverage, RectanglesAwayFromTheOrigin) {
    std::mt19937 rng(2101);
    PixelPlane s(9, 7, 3, true);
    s.fillRandom(rng);
    PixelPlane t(6, 5, 3);
    const StretchArgs a{t.origin(), t.pitch(), 2, 1, 3, 3, s.origin(), s.pitch(), 2, 3, 7, 4, 1, 0, 0, 1};
    copyStretchedRgbRgb(a, 255);
    for (std::int32_t y = 0; y < t.height; ++y)
        for (std::int32_t x = 0; x < t.width; ++x) {
            const std::int32_t i = x - 2, j = y - 1;
            const bool written = i >= 1 && i < 3 && j >= 0 && j < 2;
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                if (written)
                    for (std::int32_t v = j * 4 / 3; v < (j + 1) * 4 / 3; ++v)
                        for (std::int32_t u = i * 7 / 3; u < (i + 1) * 7 / 3; ++u, ++count)
                            sum += s.at(2 + u, 3 + v)[c];
                EXPECT_EQ(t.at(x, y)[c], written ? sum / count : 0) << x << "," << y;
            }
        }
}

}  // namespace
}  // namespace lumo::image
