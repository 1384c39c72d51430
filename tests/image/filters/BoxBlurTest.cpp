/*
 * Checks boxBlur, which averages each source box within radius rx, ry of a centre (target position
 * plus offset ox, oy) into a target rectangle. argsFor builds arguments that span two whole
 * planes. referenceBlur recomputes every box by brute force with the same rounding rules, and the
 * tests compare boxBlur with it byte for byte on hand-worked cases, random sweeps, extreme radii
 * and divisors, and a rectangle inside larger images. Pixels outside the source window never
 * count, so boxes near an edge hold fewer pixels while the divisor stays fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "image/filters/BoxBlur.h"
#include "tests/image/kernels/PixelPlane.h"

namespace lumo::image {
namespace {

using resample_test::PixelPlane;

// Fills BoxBlurArgs in its field order: target origin, pitch, rectangle x, y, width, height;
// source origin, pitch, window x, y, width, height; then offsets, radii and divisor. Here the
// rectangle and the window are each a whole plane.
BoxBlurArgs argsFor(const PixelPlane& t, const PixelPlane& s, std::int32_t ox, std::int32_t oy, std::int32_t rx,
                    std::int32_t ry, std::int32_t divisor) {
    return {t.origin(), t.pitch(), 0,        0,  t.width, t.height, s.origin(), s.pitch(), 0,
            0,          s.width,   s.height, ox, oy,      rx,       ry,         divisor};
}

// The result rules applied to boxes summed pixel by pixel.
void referenceBlur(SampleFormat tf, SampleFormat sf, PixelPlane& t, const PixelPlane& s, const BoxBlurArgs& a) {
    // Uses the same predicate as boxBlur, so the reference rounds the way the blur does.
    const bool reciprocal = boxBlurUsesReciprocal(a.rx, a.ry, a.divisor);
    // A divisor of zero or below divides by 1.
    const std::uint64_t div = static_cast<std::uint64_t>(std::max(a.divisor, 1));
    const auto q = [&](std::uint64_t x) -> std::uint8_t {
        if (reciprocal) {
            // The reciprocal path multiplies by the floored 65536 / div and keeps the high 16
            // bits, so it can land one below the true quotient. For div 3 the factor is 21845, and
            // a sum of 3 gives 65535 >> 16 = 0 rather than 1.
            const std::uint64_t p = x * (65536 / div);
            // Products at or above 255 · 65536 saturate to 255 before the shift.
            return p >= 255u * 65536u ? 255 : static_cast<std::uint8_t>(p >> 16);
        }
        // Exact division clamped to 255, so three pixels of 200 with divisor 1 give 255.
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(x / div, 255));
    };
    for (std::int32_t j = 0; j < t.height; ++j)
        for (std::int32_t i = 0; i < t.width; ++i) {
            // One accumulator per channel; in the weighted rule, index 3 holds the alpha sum.
            std::uint64_t sum[4] = {};
            // Centre and bounds are 64-bit because an offset near INT32_MIN plus or minus a radius
            // near INT32_MAX would overflow 32 bits.
            const std::int64_t cx = std::int64_t{a.ox} + i, cy = std::int64_t{a.oy} + j;
            // The box is clipped to the source window; a box wholly outside it runs no iterations
            // and leaves every sum zero.
            for (std::int64_t y = std::max<std::int64_t>(cy - a.ry, 0);
                 y <= std::min<std::int64_t>(cy + a.ry, s.height - 1); ++y)
                for (std::int64_t x = std::max<std::int64_t>(cx - a.rx, 0);
                     x <= std::min<std::int64_t>(cx + a.rx, s.width - 1); ++x) {
                    const std::uint8_t* p = s.at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                    // There are three summing rules: 8-bit sums plainly, 24-bit into 24-bit sums
                    // each channel plainly, and every other pair weights colour by alpha, with a
                    // 24-bit source counting as alpha 255.
                    if (sf == SampleFormat::Bs) {
                        sum[0] += p[0];
                    } else if (tf == SampleFormat::Rgb && sf == SampleFormat::Rgb) {
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    } else {
                        const std::uint64_t alpha = sf == SampleFormat::Argb ? p[3] : 255;
                        sum[3] += alpha;
                        for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
                    }
                }
            std::uint8_t* d = t.at(i, j);
            if (sf == SampleFormat::Bs) {
                d[0] = q(sum[0]);
            } else if (tf == SampleFormat::Rgb && sf == SampleFormat::Rgb) {
                for (int c = 0; c < 3; ++c) d[c] = q(sum[c]);
            } else if (sum[3] / div == 0) {
                for (int c = 0; c < t.bytes; ++c) d[c] = 0;
            } else {
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(std::min<std::uint64_t>(sum[c] / sum[3], 255));
                if (tf == SampleFormat::Argb)
                    d[3] = static_cast<std::uint8_t>(std::min<std::uint64_t>(sum[3] / div, 255));
            }
        }
}

// Radius 0 with divisor 1 makes each box its own pixel, so colours come through unchanged, except
// where alpha is 0, which zeroes the pixel.
TEST(BoxBlur, RadiusZeroWithDivisorOneCopies) {
    PixelPlane s(3, 2, 4);
    const std::uint8_t pixels[6][4] = {{10, 20, 30, 255}, {1, 2, 3, 0}, {40, 50, 60, 128},
                                       {7, 8, 9, 1},      {0, 0, 0, 0}, {255, 255, 255, 255}};
    for (int k = 0; k < 6; ++k) std::copy(pixels[k], pixels[k] + 4, s.at(k % 3, k / 3));
    PixelPlane t(3, 2, 4);
    ASSERT_TRUE(boxBlur(SampleFormat::Argb, SampleFormat::Argb, argsFor(t, s, 0, 0, 0, 0, 1)));
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.at(k % 3, k / 3)[c], pixels[k][3] == 0 ? 0 : pixels[k][c]) << k << " " << c;
}

// The first box loses x = -1, so alpha is 510 / 3 = 170 and blue is (30 + 60) · 255 / 510 = 45.
// The third box averages 60, 90 and 3 to 51.
TEST(BoxBlur, OpaqueRowWithRadiusOneAndDivisorThree) {
    PixelPlane s(4, 1, 4);
    const int blue[4] = {30, 60, 90, 3};
    for (int x = 0; x < 4; ++x) {
        s.at(x, 0)[0] = static_cast<std::uint8_t>(blue[x]);
        s.at(x, 0)[3] = 255;
    }
    PixelPlane t(4, 1, 4);
    ASSERT_TRUE(boxBlur(SampleFormat::Argb, SampleFormat::Argb, argsFor(t, s, 0, 0, 1, 0, 3)));
    EXPECT_EQ(t.at(0, 0)[3], 170);  // 510 / 3
    EXPECT_EQ(t.at(0, 0)[0], 45);   // the mean colour of the two present pixels
    EXPECT_EQ(t.at(1, 0)[3], 255);
    EXPECT_EQ(t.at(1, 0)[0], 60);
    EXPECT_EQ(t.at(2, 0)[0], 51);
    EXPECT_EQ(t.at(3, 0)[3], 170);
}

TEST(BoxBlur, ResultRules) {
    struct Case {
        const char* name;
        SampleFormat tf, sf;
        std::vector<std::uint8_t> source;  // one row
        std::int32_t ox, rx, divisor;
        std::vector<std::uint8_t> first;  // the first target pixel
    };
    // Traces: "the reciprocal is one lower" sums three 1s and gets 3 / 3 = 0; in "the quotient for
    // a large divisor" the channel sums 510, 256 and 255 over 256 give 1, 1, 0; "box wholly
    // outside" has centre 5 minus radius 2 past the one-pixel window, so all four bytes are 0.
    const Case cases[] = {
        {"box wholly outside the window", SampleFormat::Argb, SampleFormat::Rgb, {9, 9, 9}, 5, 2, 1, {0, 0, 0, 0}},
        {"low alpha into 24-bit is black",
         SampleFormat::Rgb,
         SampleFormat::Argb,
         {200, 100, 50, 2},
         0,
         0,
         3,
         {0, 0, 0}},
        {"24-bit from 32-bit is the weighted colour",
         SampleFormat::Rgb,
         SampleFormat::Argb,
         {200, 100, 50, 255, 0, 0, 0, 0},
         0,
         1,
         1,
         {200, 100, 50}},
        {"24-bit source counts alpha 255",
         SampleFormat::Argb,
         SampleFormat::Rgb,
         {90, 60, 30, 30, 60, 90},
         0,
         1,
         2,
         {60, 60, 60, 255}},
        {"the reciprocal is one lower",
         SampleFormat::Rgb,
         SampleFormat::Rgb,
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         1,
         1,
         3,
         {0, 0, 0}},
        {"the quotient for a large divisor",
         SampleFormat::Rgb,
         SampleFormat::Rgb,
         {255, 255, 255, 255, 1, 0},
         0,
         1,
         256,
         {1, 1, 0}},
        {"brightening saturates", SampleFormat::Bs, SampleFormat::Bs, {200, 200, 200}, 1, 1, 1, {255}},
        {"8-bit reciprocal", SampleFormat::Bs, SampleFormat::Bs, {2, 1}, 0, 1, 3, {0}},
    };
    for (const Case& c : cases) {
        const std::int32_t sb = bytesPerSample(c.sf);
        // The source width is the row's byte count over bytes per sample.
        PixelPlane s(static_cast<std::int32_t>(c.source.size()) / sb, 1, sb);
        std::copy(c.source.begin(), c.source.end(), s.block.get());
        PixelPlane t(1, 1, bytesPerSample(c.tf));
        // Presetting 0x77 makes any target byte left unwritten show up in the comparison.
        for (std::size_t i = 0; i < t.size(); ++i) t.block[i] = 0x77;
        ASSERT_TRUE(boxBlur(c.tf, c.sf, argsFor(t, s, c.ox, 0, c.rx, 0, c.divisor))) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(t.block.get(), t.block.get() + t.size()), c.first) << c.name;
    }
}

// Pins the predicate at its edges: radius 7 (a 15 × 15 box) with divisor 255 takes the reciprocal,
// while radius 8, divisor 256, a radius of INT32_MAX and a negative radius do not.
TEST(BoxBlur, ReciprocalThreshold) {
    EXPECT_TRUE(boxBlurUsesReciprocal(7, 7, 255));
    EXPECT_FALSE(boxBlurUsesReciprocal(8, 8, 255));
    EXPECT_FALSE(boxBlurUsesReciprocal(7, 7, 256));
    EXPECT_FALSE(boxBlurUsesReciprocal(std::numeric_limits<std::int32_t>::max(), 0, 1));
    EXPECT_FALSE(boxBlurUsesReciprocal(-1, 0, 1));
}

TEST(BoxBlur, NegativeRadiiClearAndHugeRadiiAverageTheWindow) {
    std::mt19937 rng(7);
    PixelPlane s(5, 4, 3);
    s.fillRandom(rng);
    PixelPlane t(3, 2, 3);
    t.fillRandom(rng);
    // Radius -1 gives every pixel an empty box, so the random target comes out all zero.
    ASSERT_TRUE(boxBlur(SampleFormat::Rgb, SampleFormat::Rgb, argsFor(t, s, 0, 0, -1, 3, 1)));
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t.block[i], 0);
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    const std::int32_t far = std::numeric_limits<std::int32_t>::min();
    // Centred inside: every box holds the whole window.
    ASSERT_TRUE(boxBlur(SampleFormat::Rgb, SampleFormat::Rgb, argsFor(t, s, 0, 0, huge, huge, 20)));
    // Centred far to the upper left: the boxes end just before the target position.
    PixelPlane u(3, 2, 3);
    // For u(2, 1) the box's right edge is INT32_MIN + 2 + INT32_MAX = 1 and its bottom edge is
    // INT32_MIN + 1 + INT32_MAX = 0, so it holds source x 0..1 of row 0 and is divided by 6.
    ASSERT_TRUE(boxBlur(SampleFormat::Rgb, SampleFormat::Rgb, argsFor(u, s, far, far, huge, huge, 6)));
    for (int c = 0; c < 3; ++c) {
        int sum = 0, corner = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                sum += s.at(x, y)[c];
                if (x <= 1 && y <= 0) corner += s.at(x, y)[c];
            }
        // With huge radii centred inside, every pixel of t is the whole 5 × 4 window's sum over
        // 20.
        EXPECT_EQ(t.at(0, 0)[c], sum / 20);
        EXPECT_EQ(t.at(2, 1)[c], sum / 20);
        EXPECT_EQ(u.at(2, 1)[c], corner / 6);
    }
}

// 500 rounds cycle the five served format pairs. Each round uses random sizes (the source may be
// empty), offsets -12..17, and radii mostly 0..4 but one time in four 20..119. Half the time the
// divisor equals the box area.
TEST(BoxBlur, RandomSweepMatchesSummingEveryBox) {
    const SampleFormat pairs[5][2] = {{SampleFormat::Argb, SampleFormat::Argb},
                                      {SampleFormat::Argb, SampleFormat::Rgb},
                                      {SampleFormat::Rgb, SampleFormat::Argb},
                                      {SampleFormat::Rgb, SampleFormat::Rgb},
                                      {SampleFormat::Bs, SampleFormat::Bs}};
    std::mt19937 rng(108);
    for (int round = 0; round < 500; ++round) {
        const SampleFormat tf = pairs[round % 5][0], sf = pairs[round % 5][1];
        PixelPlane s(rng() % 14, rng() % 14, bytesPerSample(sf), rng() % 2);
        PixelPlane t(1 + rng() % 20, 1 + rng() % 20, bytesPerSample(tf), rng() % 2);
        s.fillRandom(rng);
        t.fillRandom(rng);
        const std::int32_t rx = rng() % 4 == 0 ? 20 + rng() % 100 : rng() % 5;
        const std::int32_t ry = rng() % 4 == 0 ? 20 + rng() % 100 : rng() % 5;
        const std::int32_t divisor = rng() % 2 ? (2 * rx + 1) * (2 * ry + 1) : 1 + rng() % 300;
        const BoxBlurArgs a = argsFor(t, s, static_cast<std::int32_t>(rng() % 30) - 12,
                                      static_cast<std::int32_t>(rng() % 30) - 12, rx, ry, divisor);
        // Starting the expected plane as a copy of t keeps any bytes the blur does not write equal
        // in both planes.
        PixelPlane expected = t.copy();
        ASSERT_TRUE(boxBlur(tf, sf, a));
        referenceBlur(tf, sf, expected, s, a);
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], expected.block[i]) << "round " << round;
    }
}

// Sums of whole windows divided by divisors of every size: the quotient is
// exact whatever way it is computed.
TEST(BoxBlur, LargeSumsDivideExactly) {
    // A 96 × 80 window holds 7680 pixels, and radius 1000 around (40, 40) covers all of them. Each
    // channel sum can reach 7680 · 255, and the expected value is the exact quotient clamped to
    // 255 for divisors up to INT32_MAX.
    std::mt19937 rng(64);
    PixelPlane s(96, 80, 3);
    s.fillRandom(rng);
    std::uint64_t sum[3] = {};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += s.at(x, y)[c];
    const std::int32_t divisors[] = {
        1, 2, 3, 7, 255, 256, 4097, 7681, 7683, 9999, 65535, 1 << 20, std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t divisor : divisors) {
        PixelPlane t(1, 1, 3);
        ASSERT_TRUE(boxBlur(SampleFormat::Rgb, SampleFormat::Rgb, argsFor(t, s, 40, 40, 1000, 1000, divisor)));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t.at(0, 0)[c], std::min<std::uint64_t>(sum[c] / divisor, 255)) << divisor;
    }
}

// A target rectangle and a window inside larger images: only the window is
// read and only the rectangle written.
TEST(BoxBlur, RectangleAndWindowInsideLargerImages) {
    std::mt19937 rng(1081);
    PixelPlane s(10, 9, 4, true);
    s.fillRandom(rng);
    PixelPlane t(8, 8, 4);
    t.fillRandom(rng);
    // The target rectangle sits at (3, 2), 4 × 5, in an 8 × 8 plane; the window sits at (2, 3), 5
    // × 4, in a 10 × 9 source. Offsets -1, 1, radii 2, 1 and divisor 5 are taken relative to the
    // window.
    const BoxBlurArgs a{t.origin(), t.pitch(), 3, 2, 4, 5, s.origin(), s.pitch(), 2, 3, 5, 4, -1, 1, 2, 1, 5};
    // The expected result copies the window into its own plane, blurs it with the reference, and
    // pastes it at (3, 2) into a copy of t. Bytes outside the rectangle must keep their random
    // values.
    PixelPlane window(5, 4, 4), expectedBox(4, 5, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x) std::copy(s.at(2 + x, 3 + y), s.at(2 + x, 3 + y) + 4, window.at(x, y));
    referenceBlur(SampleFormat::Argb, SampleFormat::Argb, expectedBox, window,
                  argsFor(expectedBox, window, -1, 1, 2, 1, 5));
    PixelPlane expected = t.copy();
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            std::copy(expectedBox.at(x, y), expectedBox.at(x, y) + 4, expected.at(3 + x, 2 + y));
    ASSERT_TRUE(boxBlur(SampleFormat::Argb, SampleFormat::Argb, a));
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t.block[i], expected.block[i]) << i;
}

// boxBlur returns false for an 8-bit plane paired with a 24-bit one, in either direction.
TEST(BoxBlur, MixedPairsAreNotServed) {
    PixelPlane s(2, 2, 1), t(2, 2, 3);
    EXPECT_FALSE(boxBlur(SampleFormat::Rgb, SampleFormat::Bs, argsFor(t, s, 0, 0, 1, 1, 9)));
    EXPECT_FALSE(boxBlur(SampleFormat::Bs, SampleFormat::Rgb, argsFor(t, s, 0, 0, 1, 1, 9)));
}

}  // namespace
}  // namespace lumo::image
