/*
 * Checks the wave displacement. waveShift gives each row's or column's shift as a sine of
 * amplitude, period and phase; clipSpan trims a span to bounds; and the row and column drawers
 * copy a source into a band of the target at that shift. Inside the band, target pixels the source
 * does not cover are zeroed, and outside it nothing is written. 24-bit sources are drawn with
 * alpha 255.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/filters/Wave.h"

namespace lumo::image {
namespace {

// Every other field stays zero from value-initialisation.
WaveParams waveOf(std::int32_t amplitude, std::int32_t period, std::int32_t phase, std::int32_t offset = 0) {
    WaveParams p{};
    p.amplitude = amplitude;
    p.period = period;
    p.phase = phase;
    p.offset = offset;
    return p;
}

TEST(Wave, Shifts) {
    struct Case {
        const char* name;
        WaveParams params;
        // Shifts are 64-bit because the trough of amplitude INT32_MIN is -INT32_MIN, which does
        // not fit in 32 bits.
        std::vector<std::int64_t> shifts;
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // Period 4 samples the sine at quarter turns: 0, 5, 0, -5. A negative amplitude or a negative
    // period mirrors the wave, and period 0 gives no shift whatever the phase.
    const Case cases[] = {
        {"period 4", waveOf(5, 4, 0), {0, 5, 0, -5, 0}},
        {"phase 90 starts at the crest", waveOf(7, 360, 90), {7}},
        {"a negative amplitude flips the wave", waveOf(-3, 4, 0), {0, -3, 0, 3}},
        {"a negative period runs backwards", waveOf(3, -4, 0), {0, -3, 0, 3}},
        {"period 0 displaces nothing", waveOf(9, 0, 45), {0, 0, 0}},
        {"amplitude 0", waveOf(0, 4, 90), {0, 0, 0}},
        {"the largest amplitudes", waveOf(least, 4, 0), {0, least, 0, -std::int64_t{least}}},
        {"the largest period", waveOf(most, most, 90), {most}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.shifts.size(); ++i)
            EXPECT_EQ(waveShift(c.params, static_cast<std::int32_t>(i)), c.shifts[i]) << c.name << " row " << i;
}

// The offset k moves the row index: the shift with offset k at row i equals the plain shift at row
// k + i.
TEST(Wave, AnOffsetContinuesTheUnclippedWave) {
    for (std::int32_t k = 0; k < 20; ++k)
        for (std::int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(waveShift(waveOf(40, 13, 17, k), i), waveShift(waveOf(40, 13, 17), k + i));
}

// One source row (or column) of three pixels 1, 2, 3 (blue) drawn into a band
// of a 7-pixel target row preset to 0xEE; returns the blue and alpha bytes.
struct Line {
    // Blue and alpha bytes of the seven target pixels, in order.
    std::vector<int> blue, alpha;
};

template <class SourceImage>
Line drawLine(bool vertical, bool fromRgb, std::int32_t start, std::int32_t bandStart, std::int32_t bandLength) {
    std::unique_ptr<ImageBitmap> source;
    if (fromRgb)
        source = ImageBRGB::create(vertical ? 1 : 3, vertical ? 3 : 1, 4, true);
    else
        source = ImageBARGB::create(vertical ? 1 : 3, vertical ? 3 : 1, true);
    for (std::int32_t k = 0; k < 3; ++k) {
        std::uint8_t* p = source->getPixelAddress(vertical ? 0 : k, vertical ? k : 0);
        p[0] = static_cast<std::uint8_t>(k + 1);
        // A 24-bit source has no alpha byte; the drawn alpha is expected to be 255.
        if (!fromRgb) p[3] = static_cast<std::uint8_t>(100 + k);
    }
    auto target = ImageBARGB::create(vertical ? 1 : 7, vertical ? 7 : 1, true);
    for (std::int32_t k = 0; k < 7; ++k)
        for (int c = 0; c < 4; ++c) target->getPixelAddress(vertical ? 0 : k, vertical ? k : 0)[c] = 0xEE;
    // Amplitude 0 leaves start, passed as dx or dy, as the only displacement.
    WaveParams p = waveOf(0, 4, 0);
    p.dx = vertical ? 0 : start;
    p.dy = vertical ? start : 0;
    p.width = vertical ? 1 : 3;
    p.height = vertical ? 3 : 1;
    p.bandStart = bandStart;
    p.bandLength = bandLength;
    // The same parameters drive the column drawer or the row drawer, chosen by vertical.
    if (vertical)
        (fromRgb ? waveColumnsRgb : waveColumnsArgb)(*target, *source, p);
    else
        (fromRgb ? waveRowsRgb : waveRowsArgb)(*target, *source, p);
    Line line;
    for (std::int32_t k = 0; k < 7; ++k) {
        const std::uint8_t* q = target->getPixelAddress(vertical ? 0 : k, vertical ? k : 0);
        line.blue.push_back(q[0]);
        line.alpha.push_back(q[3]);
    }
    return line;
}

TEST(Wave, BandsOfRowsAndColumns) {
    struct Case {
        const char* name;
        bool fromRgb;
        std::int32_t start, bandStart, bandLength;
        std::vector<int> blue, alpha;
    };
    const int E = 0xEE;
    // Trace of "cut at the band's start": start -1 puts pixel 1 off the target, 2 and 3 land at 0
    // and 1, 2..3 are zeroed, and 4..6 lie outside the band and keep 0xEE.
    const Case cases[] = {
        {"zeros on both sides", false, 2, 0, 7, {0, 0, 1, 2, 3, 0, 0}, {0, 0, 100, 101, 102, 0, 0}},
        {"24-bit source is opaque", true, 2, 1, 5, {E, 0, 1, 2, 3, 0, E}, {E, 0, 255, 255, 255, 0, E}},
        {"cut at the band's start", false, -1, 0, 4, {2, 3, 0, 0, E, E, E}, {101, 102, 0, 0, E, E, E}},
        {"cut at the band's end", false, 4, 2, 4, {E, E, 0, 0, 1, 2, E}, {E, E, 0, 0, 100, 101, E}},
        {"wholly before the band", false, -3, 0, 7, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {"wholly after the band", true, 5, 1, 3, {E, 0, 0, 0, E, E, E}, {E, 0, 0, 0, E, E, E}},
        {"an empty band", false, 0, 3, 0, {E, E, E, E, E, E, E}, {E, E, E, E, E, E, E}},
    };
    for (const Case& c : cases)
        for (const bool vertical : {false, true}) {
            // Each case must give the same line drawn as a row and as a column.
            const Line line = drawLine<void>(vertical, c.fromRgb, c.start, c.bandStart, c.bandLength);
            EXPECT_EQ(line.blue, c.blue) << c.name << (vertical ? " (columns)" : " (rows)");
            EXPECT_EQ(line.alpha, c.alpha) << c.name << (vertical ? " (columns)" : " (rows)");
        }
}

TEST(Wave, RowsMoveByTheirShift) {
    auto source = ImageBARGB::create(2, 4, true);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            source->getPixelAddress(x, y)[0] = static_cast<std::uint8_t>(10 * y + x + 1);
    auto target = ImageBARGB::create(6, 4, true);
    // Amplitude 2 with period 4 gives row shifts 0, 2, 0, -2 on top of dx 2, so row 1 lands at x
    // 4..5 and row 3 at 0..1. The band spans the whole width, so every other pixel is zeroed.
    WaveParams p = waveOf(2, 4, 0);
    p.dx = 2;
    p.width = 2;
    p.height = 4;
    p.bandStart = 0;
    p.bandLength = 6;
    waveRowsArgb(*target, *source, p);
    const int expected[4][6] = {{0, 0, 1, 2, 0, 0}, {0, 0, 0, 0, 11, 12}, {0, 0, 21, 22, 0, 0}, {31, 32, 0, 0, 0, 0}};
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target->getPixelAddress(x, y)[0], expected[y][x]) << x << "," << y;
}

TEST(Wave, ClipSpan) {
    struct Case {
        std::int32_t lo, hi, pos, len;
        std::int32_t pos2, len2, result, other;  // other starts at 50
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // clipSpan trims pos, len to [lo, hi), moves both other values forward by the amount cut from
    // the start, and returns the unclipped end minus hi. For example, -5 + 20 - 100 = -85, with 5
    // cut so other becomes 55 and len 15. In the last case the cut 0 - INT32_MIN saturates other
    // to INT32_MAX, and INT32_MIN + 10 - 100 saturates to INT32_MIN.
    const Case cases[] = {
        {0, 100, -5, 20, 0, 15, -85, 55},
        {0, 100, 90, 20, 90, 10, 10, 50},
        {0, 100, 10, 20, 10, 20, -70, 50},
        {10, 20, 0, 40, 10, 10, 20, 60},
        {0, 100, least, 10, 0, least + 10, least, most},  // saturates
    };
    for (const Case& c : cases) {
        std::int32_t pos = c.pos, len = c.len, other = 50, other2 = 50;
        EXPECT_EQ(clipSpan(c.lo, c.hi, &pos, &len, &other, &other2), c.result) << c.pos << "+" << c.len;
        EXPECT_EQ(pos, c.pos2);
        EXPECT_EQ(len, c.len2);
        EXPECT_EQ(other, c.other);
        EXPECT_EQ(other2, c.other);
    }
    std::int32_t pos = -5, len = 20;
    // Null other pointers are skipped and the result is unchanged.
    EXPECT_EQ(clipSpan(0, 100, &pos, &len, nullptr, nullptr), -85);
    // A null pos or len makes clipSpan return 0.
    EXPECT_EQ(clipSpan(0, 100, nullptr, &len, nullptr, nullptr), 0);
    EXPECT_EQ(clipSpan(0, 100, &pos, nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace lumo::image
