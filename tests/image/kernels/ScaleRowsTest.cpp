/*
 * Tests the bilinear row scaler. buildScaleCoordinates turns a target run, a source run, a range
 * of target indices and a source clamp into 16.16 source positions. scaleRows draws a source onto
 * a target through such tables for a target format, a source format and an opacity, and returns
 * false for a pairing it has no kernel for. Fixed cases pin the tables and small pictures. A
 * random sweep compares scaleRows, with and without the AVX2 steps, against referenceScale, which
 * samples the same tables pixel by pixel and writes through the rule that withSampleWrite
 * supplies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "image/CpuFeatures.h"
#include "image/kernels/ScaleRows.h"
#include "tests/image/kernels/PixelPlane.h"

namespace lumo::image {
namespace {

using resample_test::PixelPlane;

// The target clip is passed as absolute edges left, top, right and bottom. The source clamp always
// covers the whole plane, from (0, 0) to (width, height).
ScaleRowArgs argsFor(const PixelPlane& t, const PixelPlane& s, double dx, double dy, double dw, double dh, double sx,
                     double sy, double sw, double sh, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom) {
    return {t.origin(), t.pitch(), dx, dy, dw, dh, left, top, right,   bottom,
            s.origin(), s.pitch(), sx, sy, sw, sh, 0,    0,   s.width, s.height};
}

// The whole source onto the whole target.
ScaleRowArgs wholeOnto(const PixelPlane& t, const PixelPlane& s) {
    return argsFor(t, s, 0, 0, t.width, t.height, 0, 0, s.width, s.height, 0, 0, t.width, t.height);
}

TEST(ScaleRows, CoordinateTables) {
    // d and dw place the target run and s and sw the source run. first and end are the target
    // indices wanted, and lo and hi are the source columns a position may reach. expected holds
    // one 16.16 position per index.
    struct Case {
        double d, dw, s, sw;
        std::int32_t first, end, lo, hi;
        std::vector<std::int32_t> expected;
    };
    // Empty tables come from a target under one pixel, a source under one pixel, an empty index
    // range, an empty clamp and a NaN width. In the -1e12 case the position overflows 16.16,
    // saturates, and then clamps to hi - 1 = 1.
    const Case cases[] = {
        // 2 onto 4: -0.25 clamped to 0, 0.25, 0.75, 1.25 clamped to 1.0
        {0, 4, 0, 2, 0, 4, 0, 2, {0, 16384, 49152, 65536}},
        {0, 3, 0, 3, 0, 3, 0, 3, {0, 65536, 131072}},
        {0, 3, 0, 3, 1, 2, 0, 3, {65536}},
        {0, 0.5, 0, 2, 0, 1, 0, 2, {}},  // target narrower than a pixel
        {0, 4, 0, 0.5, 0, 4, 0, 2, {}},
        {0, 4, 0, 2, 2, 2, 0, 2, {}},
        {0, 4, 0, 2, 0, 4, 2, 2, {}},
        {0, std::nan(""), 0, 2, 0, 4, 0, 2, {}},
        {-1e12, 4, 0, 2, 0, 2, 0, 2, {65536, 65536}},  // past the 16.16 range: saturates, then clamps
        // Scale 1: whole origins move by whole pixels and clamp at both ends;
        // a half-pixel origin lands between two.
        {3, 5, 10, 5, 0, 4, 0, 20, {7 * 65536, 8 * 65536, 9 * 65536, 10 * 65536}},
        {-4, 6, -6, 6, 0, 4, 0, 3, {0, 0, 0, 65536}},
        {0, 4, 0, 4, 0, 4, 0, 2, {0, 65536, 65536, 65536}},
        {0.5, 4, 0, 4, 1, 3, 0, 4, {32768, 98304}},
        {-3e9, 2, 0, 2, 0, 2, 0, 4, {196608, 196608}},  // past the whole-origin range
    };
    for (const Case& c : cases) {
        auto t = buildScaleCoordinates(c.d, c.dw, c.s, c.sw, c.first, c.end, c.lo, c.hi);
        // The streamed values identify the failing case.
        EXPECT_EQ(t, c.expected) << c.dw << " " << c.sw << " " << c.first;
    }
    // A source wider than 16.16 can address: the top of the clamp saturates
    // and still reads only inside.
    const auto wide = buildScaleCoordinates(0, 1, 0, 1, 0, 1, 0, 40000);
    ASSERT_EQ(wide.size(), 1u);
    // Origin 0 at scale 1 gives position 0, far below the saturation point.
    EXPECT_EQ(wide[0], 0);
    const auto far = buildScaleCoordinates(0, 1, 39999, 1, 0, 1, 0, 40000);
    // Position 39999 would be 39999 * 65536, which is past the int32 range. The table holds
    // 2147483647, whose integer part 32767 lies inside the 40000 columns.
    EXPECT_EQ(far[0], 2147483647);
}

TEST(ScaleRows, TwoPixelsOntoFourMixThreeToOne) {
    PixelPlane s(2, 1, 3), t(4, 1, 3);
    s.at(0, 0)[0] = 0;
    s.at(1, 0)[0] = 200;
    // The table for 2 onto 4 is 0, 0.25, 0.75 and 1.0, so channel 0 becomes 0, 200 / 4 = 50, 200 *
    // 3 / 4 = 150 and 200.
    ASSERT_TRUE(scaleRows(SampleFormat::Rgb, SampleFormat::Rgb, wholeOnto(t, s), 255));
    EXPECT_EQ(t.at(0, 0)[0], 0);
    EXPECT_EQ(t.at(1, 0)[0], 50);
    EXPECT_EQ(t.at(2, 0)[0], 150);
    EXPECT_EQ(t.at(3, 0)[0], 200);
}

TEST(ScaleRows, ScaleOneCopiesExactly) {
    std::mt19937 rng(3);
    PixelPlane s(7, 5, 4);
    s.fillRandom(rng);
    // Byte 3 of each of the 35 pixels is alpha. Forcing it to 255 makes every source pixel opaque,
    // so drawing over the random target must reproduce the source bytes exactly.
    for (int i = 0; i < 35; ++i) s.block[i * 4 + 3] = 255;
    PixelPlane t(7, 5, 4, true);
    t.fillRandom(rng);
    ASSERT_TRUE(scaleRows(SampleFormat::Argb, SampleFormat::Argb, wholeOnto(t, s), 255));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(t.at(x, y)[c], s.at(x, y)[c]);
}

TEST(ScaleRows, ColourAndAlphaInterpolateSeparately) {
    PixelPlane s(1, 2, 4);
    const std::uint8_t red[4] = {0, 0, 255, 255};
    for (int c = 0; c < 4; ++c) s.at(0, 0)[c] = red[c];
    // Scaling 2 rows onto 4: row 1 lies a quarter of the way from the red row.
    PixelPlane u(1, 4, 4);
    ASSERT_TRUE(scaleRows(SampleFormat::Argb, SampleFormat::Argb, wholeOnto(u, s), 255));
    // Onto a transparent target the composite stores the sample as it is.
    EXPECT_EQ(u.at(0, 1)[2], 191);
    EXPECT_EQ(u.at(0, 1)[3], 191);
    EXPECT_EQ(u.at(0, 2)[2], 63);
    EXPECT_EQ(u.at(0, 2)[3], 63);
    EXPECT_EQ(u.at(0, 2)[0], 0);
}

// The cases are a target width of 0.5 pixels, a clip right edge of 0, opacity 0 and opacity -1.
// Each call still reports success but must leave every target byte at 0.
TEST(ScaleRows, NothingIsDrawnForEmptyRectanglesOrOpacity) {
    PixelPlane s(2, 2, 3), t(2, 2, 3);
    for (std::size_t i = 0; i < s.size(); ++i) s.block[i] = 99;
    struct Case {
        double dw;
        std::int32_t right, opacity;
    };
    const Case cases[] = {{0.5, 1, 255}, {2, 0, 255}, {2, 2, 0}, {2, 2, -1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(scaleRows(SampleFormat::Rgb, SampleFormat::Rgb,
                              argsFor(t, s, 0, 0, c.dw, 2, 0, 0, 2, 2, 0, 0, c.right, 2), c.opacity));
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], 0);
    }
    // Grey onto grey has no kernel, so scaleRows reports false.
    EXPECT_FALSE(scaleRows(SampleFormat::Bs, SampleFormat::Bs, wholeOnto(t, s), 255));
}

// Direct bilinear sampling at the table positions, per target pixel.
template <class Write>
void referenceScale(const Write& write, const PixelPlane& t, const PixelPlane& s, const std::vector<std::int32_t>& cols,
                    const std::vector<std::int32_t>& rows, std::int32_t left, std::int32_t top) {
    // n is the number of bytes per source sample, and each channel is interpolated on its own.
    const int n = s.bytes;
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < cols.size(); ++i) {
            // Splits each 16.16 position into its integer column or row and its 16-bit fraction.
            const std::int32_t c = cols[i] >> 16, fx = cols[i] & 0xFFFF, r = rows[j] >> 16, fy = rows[j] & 0xFFFF;
            std::uint8_t out[4];
            for (int k = 0; k < n; ++k) {
                const auto at = [&](std::int32_t x, std::int32_t y) { return int{s.at(x, y)[k]}; };
                const auto horizontal = [&](std::int32_t y) {
                    // The neighbour at c + 1 is read only when the fraction is nonzero, so an
                    // exact position on the last column reads nothing beyond it. The arithmetic
                    // shift floors, as the kernels do.
                    return fx == 0 ? at(c, y) : at(c, y) + (((at(c + 1, y) - at(c, y)) * fx) >> 16);
                };
                const int top = horizontal(r);
                // The vertical step uses the same floor on the two horizontal results, and reads
                // row r + 1 only when fy is nonzero.
                out[k] = static_cast<std::uint8_t>(fy == 0 ? top : top + (((horizontal(r + 1) - top) * fy) >> 16));
            }
            // The write rule receives the target pixel at the clip's corner plus the table
            // indices, together with the n interpolated bytes.
            write(t.at(left + static_cast<std::int32_t>(i), top + static_cast<std::int32_t>(j)), out);
        }
}

// Switches the AVX2 steps on or off for its lifetime.
class SimdWidth {
public:
    // Saves the global flag and restores it in the destructor, so a round that stops on a failed
    // ASSERT still leaves the AVX2 steps as they were.
    explicit SimdWidth(bool wide) : was_(avx2KernelsEnabled) { avx2KernelsEnabled = wide; }
    ~SimdWidth() { avx2KernelsEnabled = was_; }
    SimdWidth(const SimdWidth&) = delete;
    SimdWidth& operator=(const SimdWidth&) = delete;

private:
    bool was_;
};

// Runs 400 rounds. The target format is Rgb or Argb and the source may be any of the three.
// Opacity is 255 in about half the rounds and otherwise 1 to 254.
TEST(ScaleRows, RandomSweepMatchesDirectSampling) {
    const SampleFormat formats[] = {SampleFormat::Rgb, SampleFormat::Argb, SampleFormat::Bs};
    std::mt19937 rng(103);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 400; ++round) {
        const SampleFormat tf = formats[rng() % 2], sf = formats[rng() % 3];
        const std::int32_t opacity = static_cast<std::int32_t>(rng() % 2 ? 255 : 1 + rng() % 254);
        PixelPlane s(1 + rng() % 12, 1 + rng() % 12, bytesPerSample(sf), rng() % 2);
        PixelPlane t(1 + rng() % 40, 1 + rng() % 24, bytesPerSample(tf), rng() % 2);
        s.fillRandom(rng);
        t.fillRandom(rng);
        // Sets byte 3 of an Argb source to alternating runs of 0 and 255. The runs are 3 pixels
        // wide on rounds divisible by 4 and 10 wide on the other even rounds.
        if (sf == SampleFormat::Argb && round % 2 == 0) {
            // Opaque and clear runs, so that whole groups of four (or eight)
            // skip or copy.
            const std::int32_t run = round % 4 == 0 ? 3 : 10;
            for (std::int32_t y = 0; y < s.height; ++y)
                for (std::int32_t x = 0; x < s.width; ++x) s.at(x, y)[3] = ((x + y * round) / run) % 2 ? 255 : 0;
        }
        // Some rounds without the AVX2 steps.
        SimdWidth width(round % 3 != 0);
        // Source runs start up to one pixel before the plane and target runs up to two. Widths
        // range from 0.5 to 0.5 plus 1.5 times the plane, so both enlarging and reducing occur.
        double sx = unit(rng) * s.width - 1, sy = unit(rng) * s.height - 1;
        double sw = 0.5 + unit(rng) * s.width * 1.5, sh = 0.5 + unit(rng) * s.height * 1.5;
        double dx = unit(rng) * t.width - 2, dy = unit(rng) * t.height - 2;
        double dw = 0.5 + unit(rng) * t.width * 1.5, dh = 0.5 + unit(rng) * t.height * 1.5;
        if (round % 4 == 1) {
            // Unscaled across at whole positions (rows scaled or not): the
            // source rows are read in place.
            sx = std::floor(sx);
            dx = std::floor(dx);
            // Equal whole widths make the horizontal scale exactly 1.
            dw = sw = std::ceil(sw);
            if (round % 8 == 1) {
                sy = std::floor(sy);
                dy = std::floor(dy);
                dh = sh = std::ceil(sh);
            }
        }
        const std::int32_t left = rng() % t.width, top = rng() % t.height;
        // right is at most the width and may equal left, so empty clips are drawn as well.
        const std::int32_t right = left + rng() % (t.width - left + 1), bottom = top + rng() % (t.height - top + 1);
        PixelPlane expected = t.copy();
        ASSERT_TRUE(
            scaleRows(tf, sf, argsFor(t, s, dx, dy, dw, dh, sx, sy, sw, sh, left, top, right, bottom), opacity));
        // The tables are rebuilt with the same arguments and the same source clamp, so the
        // reference samples at exactly the positions the kernels should use.
        const auto cols = buildScaleCoordinates(dx, dw, sx, sw, left, right, 0, s.width);
        const auto rows = buildScaleCoordinates(dy, dh, sy, sh, top, bottom, 0, s.height);
        // With an empty table, expected stays the untouched copy, and the comparison below then
        // requires the target to be untouched too.
        if (!cols.empty() && !rows.empty())
            withSampleWrite(SampleOp::Draw, tf, sf, opacity, [&](const auto& write, auto, auto) {
                referenceScale(write, expected, s, cols, rows, left, top);
            });
        // Every byte of the block is compared, so writes outside the clip are caught as well.
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], expected.block[i]) << "round " << round;
    }
}

}  // namespace
}  // namespace lumo::image
