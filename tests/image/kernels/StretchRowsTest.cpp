/*
 * Tests stretchRows, which stretches a source onto a target by nearest neighbour. It takes a write
 * operation, a target format, a source format and an opacity, draws only inside the target's
 * insets, and returns false for pairings it has no kernel for. Grey sources numbered by column
 * show which source column each target pixel takes, and fixed cases pin the write rules of the
 * 24-bit pairs. Two random sweeps compare stretchRows against the direct mapping floor(i * sn /
 * dn). The second sweep uses rectangles that start outside both images, with insets computed by
 * cutAxis.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/kernels/StretchRows.h"
#include "tests/image/kernels/PixelPlane.h"

namespace lumo::image {
namespace {

using resample_test::PixelPlane;
using resample_test::stretchWhole;

// Grey sources whose value is the source column (or row * 16 + column).
PixelPlane numberedRow(std::int32_t n) {
    // One byte per pixel, so channel 0 of a stretched pixel equals its source column.
    PixelPlane p(n, 1, 1);
    for (std::int32_t x = 0; x < n; ++x) *p.at(x, 0) = static_cast<std::uint8_t>(x);
    return p;
}

std::vector<int> drawnColumns(std::int32_t sw, std::int32_t dw, std::int32_t left) {
    const PixelPlane s = numberedRow(sw);
    PixelPlane t(dw, 1, 3);
    // 0xEE marks pixels that are not drawn; the source columns in these cases stay far below it.
    for (std::int32_t x = 0; x < dw; ++x) t.at(x, 0)[0] = 0xEE;
    EXPECT_TRUE(stretchRows(SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Bs, stretchWhole(t, s, left), 255));
    std::vector<int> out;
    // Pixels that were not drawn read back as -1.
    for (std::int32_t x = 0; x < dw; ++x) out.push_back(t.at(x, 0)[0] == 0xEE ? -1 : t.at(x, 0)[0]);
    return out;
}

TEST(StretchRows, SourceColumnsOfAStretchedRow) {
    struct Case {
        std::int32_t sw, dw, left;
        std::vector<int> columns;  // -1: not drawn
    };
    // 4 onto 2 gives 0 * 4 / 2 = 0 and 1 * 4 / 2 = 2. 7 onto 3 skipping 1 leaves columns 1 and 2,
    // which take 7 / 3 = 2 and 14 / 3 = 4.
    const Case cases[] = {
        {4, 2, 0, {0, 2}},
        {3, 7, 0, {0, 0, 0, 1, 1, 2, 2}},
        {3, 9, 3, {-1, -1, -1, 1, 1, 1, 2, 2, 2}},
        {5, 5, 0, {0, 1, 2, 3, 4}},
        {7, 3, 1, {-1, 2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnColumns(c.sw, c.dw, c.left), c.columns) << c.sw << " onto " << c.dw << " skip " << c.left;
}

TEST(StretchRows, TwoByTwoOntoFourByFourRepeatsBlocks) {
    // Channel 0 holds 10, 20, 30 and 40 across the four pixels. Alpha 255 makes every pixel
    // opaque, so Draw stores channel 0 unchanged.
    PixelPlane s(2, 2, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = s.at(x, y);
            p[0] = static_cast<std::uint8_t>(10 * (y * 2 + x + 1));
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    PixelPlane t(4, 4, 4, true);
    ASSERT_TRUE(stretchRows(SampleOp::Draw, SampleFormat::Argb, SampleFormat::Argb, stretchWhole(t, s), 255));
    // Each 2 by 2 block of the target repeats one source pixel, (x / 2, y / 2).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(t.at(x, y)[0], 10 * ((y / 2) * 2 + x / 2 + 1)) << x << "," << y;
}

TEST(StretchRows, InsetsLimitTheWrittenRectangle) {
    PixelPlane s(3, 3, 3);
    std::mt19937 rng(5);
    s.fillRandom(rng);
    PixelPlane t(6, 6, 3);
    for (std::size_t i = 0; i < t.size(); ++i) t.block[i] = 0x5A;
    // Insets of left 1, top 2, right 3 and bottom 1 leave columns 1 and 2 and rows 2 to 4 of the 6
    // by 6 target. Mapping 3 onto 6 sends each of them to source (x / 2, y / 2).
    ASSERT_TRUE(stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, stretchWhole(t, s, 1, 2, 3, 1), 255));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 2 && y < 5;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(t.at(x, y)[c], inside ? s.at(x / 2, y / 2)[c] : 0x5A) << x << "," << y;
        }
}

TEST(StretchRows, WriteRulesOfTheTwentyFourBitPairs) {
    struct Case {
        SampleOp op;
        std::int32_t opacity;
        std::uint8_t d, s, expected;
    };
    // Copy at partial opacity moves d toward s by opacity * (s - d) >> 8; at opacity 1 that is
    // -200 >> 8 = -1, giving 199. Add at 255 saturates 300 to 255. Draw at opacity 0 or below
    // leaves the target as it was.
    const Case cases[] = {
        {SampleOp::Copy, 255, 10, 200, 200}, {SampleOp::Copy, 128, 200, 0, 100},   // 200 + (128 * -200 >> 8)
        {SampleOp::Copy, 1, 200, 0, 199},                                          // the shift floors
        {SampleOp::Add, 255, 200, 100, 255}, {SampleOp::Add, 128, 100, 101, 150},  // 100 + (128 * 101 >> 8)
        {SampleOp::Draw, 255, 10, 200, 200}, {SampleOp::Draw, 0, 10, 200, 10},    {SampleOp::Draw, -3, 10, 200, 10},
    };
    for (const Case& c : cases) {
        PixelPlane s(1, 1, 3), t(1, 1, 3);
        s.at(0, 0)[0] = c.s;
        t.at(0, 0)[0] = c.d;
        EXPECT_TRUE(stretchRows(c.op, SampleFormat::Rgb, SampleFormat::Rgb, stretchWhole(t, s), c.opacity));
        EXPECT_EQ(t.at(0, 0)[0], c.expected) << static_cast<int>(c.op) << " opacity " << c.opacity;
    }
}

TEST(StretchRows, CombinationsWithoutAKernelDrawNothing) {
    PixelPlane s(2, 2, 4), t(2, 2, 3);
    // An Rgb target with an Argb source under Draw, Argb onto Argb under Copy, and grey onto grey
    // under Draw all report false.
    EXPECT_FALSE(stretchRows(SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Argb, stretchWhole(t, s), 255));
    EXPECT_FALSE(stretchRows(SampleOp::Copy, SampleFormat::Argb, SampleFormat::Argb, stretchWhole(t, s), 255));
    EXPECT_FALSE(stretchRows(SampleOp::Draw, SampleFormat::Bs, SampleFormat::Bs, stretchWhole(t, s), 255));
    // Insets can only be cut off, never added.
    PixelPlane u(2, 2, 3);
    // A negative left inset with a right inset of 1 still reports success, and the target must
    // stay zero.
    EXPECT_TRUE(
        stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, stretchWhole(u, s, -1, 0, 1, 0), 255));
    for (std::size_t i = 0; i < u.size(); ++i) EXPECT_EQ(u.block[i], 0);
}

// Every served combination against the direct formula, over random sizes and
// insets, with sources that end where their allocation ends.
TEST(StretchRows, RandomSweepMatchesTheDirectMapping) {
    const SampleFormat formats[] = {SampleFormat::Rgb, SampleFormat::Argb, SampleFormat::Bs};
    std::mt19937 rng(19);
    for (int round = 0; round < 400; ++round) {
        // Casting 0, 1 or 2 picks one of three operations.
        const SampleOp op = static_cast<SampleOp>(rng() % 3);
        const SampleFormat tf = formats[rng() % 2], sf = formats[rng() % 3];
        // Opacity is 255 about half the time and otherwise any value from 0 to 255, including 0.
        const std::int32_t opacity = static_cast<std::int32_t>(rng() % 2 ? 255 : rng() % 256);
        PixelPlane s(1 + rng() % 9, 1 + rng() % 9, bytesPerSample(sf), rng() % 2);
        PixelPlane t(1 + rng() % 17, 1 + rng() % 17, bytesPerSample(tf), rng() % 2);
        s.fillRandom(rng);
        t.fillRandom(rng);
        const std::int32_t left = rng() % t.width, top = rng() % t.height;
        // right is below width - left and bottom is below height - top, so at least one column and
        // one row remain inside the insets.
        const std::int32_t right = rng() % (t.width - left), bottom = rng() % (t.height - top);
        PixelPlane expected = t.copy();
        const bool served = stretchRows(op, tf, sf, stretchWhole(t, s, left, top, right, bottom), opacity);
        withSampleWrite(op, tf, sf, opacity, [&](const auto& write, auto, auto) {
            // For a pairing without a kernel the expectation stays the untouched copy, so the
            // comparison proves that nothing was written.
            if (!served) return;
            // Target pixel (x, y) takes source pixel (x * sw / tw, y * sh / th), floored by
            // integer division.
            for (std::int32_t y = top; y < t.height - bottom; ++y)
                for (std::int32_t x = left; x < t.width - right; ++x)
                    write(expected.at(x, y), s.at(x * s.width / t.width, y * s.height / t.height));
        });
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], expected.block[i]) << "round " << round;
    }
}

// The cut of one axis: the drawn indices i of the unclipped run are those whose
// target d + i and source s + floor(i * sn / dn) both lie in their images.
bool cutAxis(std::int32_t d, std::int32_t dn, std::int32_t s, std::int32_t sn, std::int32_t targetExtent,
             std::int32_t sourceExtent, std::int32_t& first, std::int32_t& last) {
    // first starts at -1, meaning nothing has been found yet. last is only meaningful when the
    // function returns true.
    first = -1;
    for (std::int32_t i = 0; i < dn; ++i) {
        // The source index never falls as i rises, and the target test is an interval, so the
        // indices inside both images form one run. first is the start of that run and last the
        // inset after its end. For example, d = -2, dn = 5, s = 0, sn = 5 and target extent 2 put
        // i = 2 and 3 inside, giving first 2 and last 5 - 1 - 3 = 1.
        const std::int32_t source = s + i * sn / dn;
        if (d + i < 0 || d + i >= targetExtent || source < 0 || source >= sourceExtent) continue;
        if (first < 0) first = i;
        last = dn - 1 - i;
    }
    return first >= 0;
}

// Rectangles that start outside both images, cut by insets: only the pixels
// inside are addressed (ASan watches the source's allocation).
TEST(StretchRows, RectanglesStartingOutsideTheImages) {
    // Runs 1500 rounds. Target origins range from -6 to 9 and source origins from -4 to 7; run
    // lengths range from 1 to 20 in the target and 1 to 12 in the source.
    std::mt19937 rng(1070);
    int drawn = 0;
    for (int round = 0; round < 1500; ++round) {
        PixelPlane s(1 + rng() % 8, 1 + rng() % 8, 3, rng() % 2);
        PixelPlane t(1 + rng() % 12, 1 + rng() % 12, 3, rng() % 2);
        s.fillRandom(rng);
        t.fillRandom(rng);
        StretchArgs a{t.origin(),
                         t.pitch(),
                         static_cast<std::int32_t>(rng() % 16) - 6,
                         static_cast<std::int32_t>(rng() % 16) - 6,
                         1 + static_cast<std::int32_t>(rng() % 20),
                         1 + static_cast<std::int32_t>(rng() % 20),
                         s.origin(),
                         s.pitch(),
                         static_cast<std::int32_t>(rng() % 12) - 4,
                         static_cast<std::int32_t>(rng() % 12) - 4,
                         1 + static_cast<std::int32_t>(rng() % 12),
                         1 + static_cast<std::int32_t>(rng() % 12),
                         0,
                         0,
                         0,
                         0};
        // Rounds where no pixel lies inside both images on one of the axes would draw nothing, so
        // they are skipped.
        if (!cutAxis(a.dx, a.dw, a.sx, a.sw, t.width, s.width, a.left, a.right) ||
            !cutAxis(a.dy, a.dh, a.sy, a.sh, t.height, s.height, a.top, a.bottom))
            continue;
        ++drawn;
        PixelPlane expected = t.copy();
        ASSERT_TRUE(stretchRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, a, 255));
        // Each remaining index maps to target d + i and source s + floor(i * sn / dn), the same
        // mapping cutAxis assumed.
        for (std::int32_t j = a.top; j < a.dh - a.bottom; ++j)
            for (std::int32_t i = a.left; i < a.dw - a.right; ++i)
                for (int c = 0; c < 3; ++c)
                    expected.at(a.dx + i, a.dy + j)[c] = s.at(a.sx + i * a.sw / a.dw, a.sy + j * a.sh / a.dh)[c];
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], expected.block[i]) << "round " << round;
    }
    // Requires enough rounds to have drawn something, so the sweep cannot pass without testing
    // anything.
    EXPECT_GT(drawn, 100);
}

}  // namespace
}  // namespace lumo::image
