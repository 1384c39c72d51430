/*
 * Checks transformRows, which walks a fixed-point source position (u, v) across each target row by
 * (dudx, dvdx) and down the rows by (dudy, dvdy), and the float-to-integer helper truncateMapping.
 * setupFor builds a set-up that spans both planes. numbered fills a grey source with distinct
 * non-zero values. drawRgbFromGrey draws that source and reads back one channel, so hand-traced
 * cases can be written as plain numbers. A seeded random sweep then compares the kernel with a
 * per-pixel reference that applies the same sample write only where the position falls inside the
 * source rectangle.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "image/kernels/TransformRows.h"
#include "tests/image/kernels/PixelPlane.h"

namespace lumo::image {
namespace {

using resample_test::PixelPlane;

// One source pixel in the 13-bit fixed-point positions: a position u lies in column u >> 13, so
// kOne / 2 is half a pixel.
constexpr std::int32_t kOne = 8192;

// A set-up over the whole target and the whole source.
TransformBlitSetup setupFor(const PixelPlane& t, const PixelPlane& s, std::int32_t u, std::int32_t v, std::int32_t dudx,
                            std::int32_t dvdx, std::int32_t dudy, std::int32_t dvdy) {
    TransformBlitSetup b;
    b.valid = true;
    b.width = t.width;
    b.height = t.height;
    b.srcLeft = 0;
    b.srcTop = 0;
    // Source bounds use the same fixed-point units as the positions, so a source 4 pixels wide
    // gives srcWidth 4 * 8192 = 32768.
    b.srcWidth = s.width * kOne;
    b.srcHeight = s.height * kOne;
    b.startU = u;
    b.startV = v;
    b.dudx = dudx;
    b.dvdx = dvdx;
    b.dudy = dudy;
    b.dvdy = dvdy;
    b.target = t.origin();
    // Bytes from the end of one target row's pixels to the start of the next; a pitch of 12 with
    // three 3-byte pixels gives 3.
    b.targetRowSkip = t.pitch() - t.width * t.bytes;
    b.source = s.origin();
    b.sourcePitch = s.pitch();
    return b;
}

PixelPlane numbered(std::int32_t w, std::int32_t h) {
    // Row y, column x holds 16 * y + x + 1, so row 0 starts at 1 and row 1 at 17; no pixel is 0,
    // which lets 0 in the target mean not drawn.
    PixelPlane p(w, h, 1);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) *p.at(x, y) = static_cast<std::uint8_t>(16 * y + x + 1);
    return p;
}

// The first channel of every target pixel; 0 where nothing was drawn.
std::vector<int> drawRgbFromGrey(const PixelPlane& s, std::int32_t w, std::int32_t h, std::int32_t u, std::int32_t v,
                                 std::int32_t dudx, std::int32_t dvdx, std::int32_t dudy, std::int32_t dvdy) {
    PixelPlane t(w, h, 3);
    // At full opacity a grey source gives a first channel equal to the source value, so the
    // results can be read against numbered's layout.
    EXPECT_TRUE(transformRows(SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Bs,
                              setupFor(t, s, u, v, dudx, dvdx, dudy, dvdy), 255));
    std::vector<int> out;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) out.push_back(t.at(x, y)[0]);
    return out;
}

TEST(TransformRows, SteppingCases) {
    const PixelPlane s = numbered(4, 2);
    struct Case {
        const char* name;
        std::int32_t w, h, u, v, dudx, dvdx, dudy, dvdy;
        std::vector<int> expected;
    };
    // Trace of "entering from the left": u starts at -16383 and grows by 8192, giving -16383,
    // -8191, 1 and 8193; the first two lie left of the source and stay 0, the last two fall in
    // columns 0 and 1, values 1 and 2. "half steps" gives u = 0, 4096, 8192, 12288, which are
    // columns 0, 0, 1, 1.
    const Case cases[] = {
        {"unit step copies a row from column u >> 13", 3, 1, 1 * kOne + 100, 0, kOne, 0, 0, 0, {2, 3, 4}},
        {"the row runs out of the source", 4, 1, 2 * kOne, kOne, kOne, 0, 0, 0, {19, 20, 0, 0}},
        {"entering from the left", 4, 1, -2 * kOne + 1, 0, kOne, 0, 0, 0, {0, 0, 1, 2}},
        {"stepping backwards", 5, 1, 3 * kOne, kOne, -kOne, 0, 0, 0, {20, 19, 18, 17, 0}},
        {"backwards from beyond the right edge", 3, 1, 4 * kOne + 5, 0, -kOne, 0, 0, 0, {0, 4, 3}},
        {"zero steps repeat one pixel", 3, 2, kOne, kOne, 0, 0, 0, 0, {18, 18, 18, 18, 18, 18}},
        {"zero steps outside leave the row", 2, 1, -1, 0, 0, 0, 0, 0, {0, 0}},
        {"moving away from the source", 3, 2, 5 * kOne, 0, kOne, 0, kOne, 0, {0, 0, 0, 0, 0, 0}},
        {"rows step down", 2, 3, 0, -kOne, kOne, 0, 0, kOne, {0, 0, 1, 2, 17, 18}},
        {"a diagonal leaves through the bottom", 3, 1, 0, 0, kOne, kOne, 0, 0, {1, 18, 0}},
        {"half steps", 4, 1, 0, 0, kOne / 2, 0, 0, 0, {1, 1, 2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawRgbFromGrey(s, c.w, c.h, c.u, c.v, c.dudx, c.dvdx, c.dudy, c.dvdy), c.expected) << c.name;
}

TEST(TransformRows, InvalidSetUpsAndOpacityDrawNothing) {
    const PixelPlane s = numbered(2, 2);
    PixelPlane t(2, 2, 3);
    TransformBlitSetup b = setupFor(t, s, 0, 0, kOne, 0, 0, kOne);
    // Both an invalid set-up and an opacity of 0 return true but must leave the zeroed target
    // untouched, which the loop below checks.
    b.valid = false;
    EXPECT_TRUE(transformRows(SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Bs, b, 255));
    b.valid = true;
    EXPECT_TRUE(transformRows(SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Bs, b, 0));
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t.block[i], 0);
    // Copy from Rgb to Rgb is expected to report false; the target is not checked after this call.
    EXPECT_FALSE(transformRows(SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, b, 255));
}

// Random mappings, including steps of 0 and of either sign and start positions
// far outside, against a per-pixel test of the sample position.
TEST(TransformRows, RandomSweepMatchesPerPixelTesting) {
    const SampleFormat formats[] = {SampleFormat::Rgb, SampleFormat::Argb, SampleFormat::Bs};
    // A fixed seed makes all 600 rounds the same on every run, so a failing round number can be
    // replayed.
    std::mt19937 rng(106);
    // A quarter of the steps are 0, a quarter lie in [-16384, 16383] (up to two pixels either
    // way), and half lie in [-4096, 4096] (up to half a pixel).
    const auto step = [&]() -> std::int32_t {
        switch (rng() % 4) {
            case 0:
                return 0;
            case 1:
                return static_cast<std::int32_t>(rng() % (4 * kOne)) - 2 * kOne;
            default:
                return static_cast<std::int32_t>(rng() % (kOne + 1)) - kOne / 2;
        }
    };
    for (int round = 0; round < 600; ++round) {
        const SampleOp op = rng() % 2 ? SampleOp::Draw : SampleOp::Add;
        const SampleFormat tf = formats[rng() % 2], sf = formats[rng() % 3];
        const std::int32_t opacity = static_cast<std::int32_t>(rng() % 2 ? 255 : 1 + rng() % 254);
        PixelPlane s(1 + rng() % 8, 1 + rng() % 8, bytesPerSample(sf), rng() % 2);
        PixelPlane t(1 + rng() % 16, 1 + rng() % 16, bytesPerSample(tf), rng() % 2);
        s.fillRandom(rng);
        t.fillRandom(rng);
        TransformBlitSetup b = setupFor(t, s, 0, 0, step(), step(), step(), step());
        // A sub-rectangle of the source bounds the samples.
        const std::int32_t sl = rng() % s.width, st = rng() % s.height;
        b.srcLeft = sl * kOne;
        b.srcTop = st * kOne;
        b.srcWidth = (1 + rng() % (s.width - sl)) * kOne;
        b.srcHeight = (1 + rng() % (s.height - st)) * kOne;
        // Start positions lie in [-65536, 131071], up to 8 pixels before and 16 after the source
        // origin, so many rows begin outside or never enter.
        b.startU = static_cast<std::int32_t>(rng() % (24 * kOne)) - 8 * kOne;
        b.startV = static_cast<std::int32_t>(rng() % (24 * kOne)) - 8 * kOne;
        PixelPlane expected = t.copy();
        ASSERT_TRUE(transformRows(op, tf, sf, b, opacity));
        // The reference uses the same write as the kernel for this op, these formats and this
        // opacity. The sweep therefore checks which target pixels are written and from which
        // source pixel, not the blend arithmetic.
        withSampleWrite(op, tf, sf, opacity, [&](const auto& write, auto, auto) {
            for (std::int32_t y = 0; y < t.height; ++y)
                for (std::int32_t x = 0; x < t.width; ++x) {
                    // Each position is computed directly from x and y in 64 bits rather than
                    // stepped, so the reference cannot wrap and does not share the kernel's
                    // stepping.
                    const std::int64_t u = std::int64_t{b.startU} + std::int64_t{y} * b.dudy + std::int64_t{x} * b.dudx;
                    const std::int64_t v = std::int64_t{b.startV} + std::int64_t{y} * b.dvdy + std::int64_t{x} * b.dvdx;
                    // The bounds are half-open: a position equal to srcLeft + srcWidth is outside,
                    // as in the "the row runs out" case above.
                    if (u < b.srcLeft || u >= b.srcLeft + b.srcWidth || v < b.srcTop || v >= b.srcTop + b.srcHeight)
                        continue;
                    write(expected.at(x, y),
                          s.at(static_cast<std::int32_t>(u >> 13), static_cast<std::int32_t>(v >> 13)));
                }
        });
        for (std::size_t i = 0; i < t.size(); ++i) ASSERT_EQ(t.block[i], expected.block[i]) << "round " << round;
    }
}

TEST(TransformRows, MappingValuesTruncateTowardZero) {
    // Covers truncation toward zero for both signs, saturation to the int32 limits for 3e10 and
    // -3e10, and NaN giving 0.
    const float in[9] = {1.9f,    -1.9f, 0.0f, 3e10f, -3e10f, std::numeric_limits<float>::quiet_NaN(),
                         8192.5f, -0.5f, 7.0f};
    std::int32_t out[9];
    truncateMapping(in, out);
    const std::int32_t expected[9] = {1, -1, 0, 2147483647, -2147483647 - 1, 0, 8192, 0, 7};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

}  // namespace
}  // namespace lumo::image
