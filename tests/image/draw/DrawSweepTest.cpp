// Every entry point with random rectangles, offsets and clip rectangles, on
// every pairing of formats and both SIMD settings: nothing outside the clip
// rectangle changes, and (under AddressSanitizer) nothing outside the images
// is read or written.

#include <gtest/gtest.h>

#include <functional>
#include <cstdint>
#include <random>

#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;
using draw_test::pixelsOf;

// One draw of random arguments that any entry point in the list can use. Each lambda takes the
// members it needs, so a given index of v stands for different parameters in different calls.
struct Args {
    std::int32_t v[12];
    std::int32_t opacity;
    double d[8];
};

using Call = std::function<void(ImageBitmap&, const Image*, const Image*, const Image&, const Args&)>;

// Each lambda runs one or more ImageBitmap entry points on the same target. When a lambda makes
// several calls, later calls draw over the output of earlier ones. The test picks a lambda by
// index and prints that index on failure, so adding a lambda at the end keeps the existing
// indices.
std::vector<Call> calls() {
    return {
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.drawImageOpacity(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.addImageOpacity(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.copyImage(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5]);
            // Swaps the members of each pair of arguments, so the second call gets different
            // geometry from the same random values.
            t.copyImageKeepAlpha(s, a.v[1], a.v[0], a.v[3], a.v[2], a.v[5], a.v[4]);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.copyImageScaleAlpha(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            // The pattern, tint and ramp-limit arguments are fixed constants, so only the geometry
            // and the last two ramp arguments vary.
            t.copyImagePatterned(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0x5AA5C33Cu);
            t.drawImageTinted(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0x80406080u);
            t.drawThresholdRamp(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0, 255, a.v[6], a.v[7]);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image& m, const Args& a) {
            t.copyImageMasked(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], &m, a.opacity, a.v[6], a.v[7]);
        },
        [](ImageBitmap& t, const Image*, const Image*, const Image& m, const Args& a) {
            // The same masked area is filled twice, first with a translucent colour and then with
            // an opaque one.
            t.fillMasked(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0xC0FF8040u, &m);
            t.fillMasked(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0xFF10E020u, &m);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            // v[4] and v[5], which the test raises by 8, go ahead of v[2] and v[3], so these
            // argument positions usually get positive values.
            t.drawImageStretched(s, a.v[0], a.v[1], a.v[4], a.v[5], a.v[2], a.v[3], a.v[6], a.v[7], a.opacity);
            t.addImageStretched(s, a.v[0], a.v[1], a.v[4], a.v[5], a.v[2], a.v[3], a.v[6], a.v[7], a.opacity);
            t.copyImageStretched(s, a.v[0], a.v[1], a.v[4], a.v[5], a.v[2], a.v[3], a.v[6], a.v[7]);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.drawImageScaled(s, a.d[0], a.d[1], a.d[2], a.d[3], a.d[4], a.d[5], a.d[6], a.d[7], a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            // d[2] and d[3] are raised by 8 before use, so the diagonal is usually around 2. For
            // example, d[2] = 8.5 gives 2.125, while d[0] / 8 and -d[1] / 8 add a small shear and
            // d[4], d[5] form the last row.
            const Matrix3x3 m{static_cast<float>(a.d[2] / 4),  static_cast<float>(a.d[0] / 8), 0,
                              static_cast<float>(-a.d[1] / 8), static_cast<float>(a.d[3] / 4), 0,
                              static_cast<float>(a.d[4]),      static_cast<float>(a.d[5]),     1};
            t.drawImageTransformed(s, m, a.v[2], a.v[3], a.v[4], a.v[5], a.opacity);
            t.addImageTransformed(s, m, a.v[2], a.v[3], a.v[4], a.v[5], a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            // Masking with & 3 keeps these two arguments in 0..3 even when the value is negative
            // or extreme. For example, -5 & 3 is 3.
            t.boxBlur(s, a.v[0], a.v[1], a.v[4], a.v[5], a.v[2], a.v[3], a.v[6], a.v[7], a.v[8], a.v[9], a.v[10] & 3,
                      a.v[11] & 3, a.opacity);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            // (v[6] % 100) * 100 stays bounded even for the extreme values. INT32_MIN % 100 is
            // -48, which gives -4800. Ordinary values of -12..17 give -1200..1700, and opacity * 4
            // reaches -120..1156.
            t.adjustHsl(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], (a.v[6] % 100) * 100, a.opacity * 4, a.v[7]);
            t.colorize(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], (a.v[6] % 100) * 100, a.opacity, a.v[7]);
            t.applyToneTable(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], 0x804080u);
        },
        [](ImageBitmap& t, const Image* s, const Image*, const Image&, const Args& a) {
            t.drawHorizontalWave(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.v[6], a.v[7], a.v[8], a.v[9],
                                 a.v[10]);
            t.drawVerticalWave(s, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.v[6], a.v[7], a.v[8], a.v[9],
                               a.v[10]);
        },
        [](ImageBitmap& t, const Image* s, const Image* s2, const Image& m, const Args& a) {
            // v[6] and v[7] are passed ahead of v[4] and v[5], giving the four cross-fade calls an
            // argument order that differs from the others.
            t.drawImagesCrossFade(s, s2, a.v[0], a.v[1], a.v[2], a.v[3], a.v[6], a.v[7], a.v[4], a.v[5], a.opacity);
            t.drawImagesCrossFadeMasked(s, s2, a.v[0], a.v[1], a.v[2], a.v[3], a.v[6], a.v[7], a.v[4], a.v[5], &m);
            t.crossFadeImages(s, s2, a.v[0], a.v[1], a.v[2], a.v[3], a.v[6], a.v[7], a.v[4], a.v[5], a.opacity);
            t.crossFadeImagesPadded(s, s2, a.v[0], a.v[1], a.v[2], a.v[3], a.v[6], a.v[7], a.v[4], a.v[5], a.opacity);
        },
        [](ImageBitmap& t, const Image*, const Image*, const Image&, const Args& a) {
            // & 31 keeps the mode in 0..31, so both the mode numbers FillModeTest checks and ones
            // it expects to draw nothing are reached.
            t.fillRectMode(a.v[0], a.v[1], a.v[4], a.v[5], 0x80A0B0C0u, a.v[6] & 31);
            t.fillRectKeepAlpha(a.v[0], a.v[1], a.v[4], a.v[5], 0xFF102030u);
            t.fillNoiseMode(a.v[0], a.v[1], a.v[4], a.v[5], 0x80FFFFFFu, NoiseSelectors{0, 8, 16, 24}, 9, a.v[7] & 31);
            t.invertRect(a.v[0], a.v[1], a.v[4], a.v[5]);
        },
    };
}

// Each round builds random images, clip and offsets, runs one random entry point, then requires
// every byte outside the clip to be unchanged.
TEST(DrawSweep, NothingOutsideTheClipRectangleChanges) {
    // The fixed seed makes every round reproducible; a failure message gives the round and the
    // call index to replay.
    std::mt19937 rng(2024);
    // rng() % 30 is 0..29, so small() returns -12..17 and produces both negative and positive
    // values.
    const auto small = [&] { return static_cast<std::int32_t>(rng() % 30) - 12; };
    const auto list = calls();
    for (int round = 0; round < 5000; ++round) {
        // Odd rounds run with SIMD on and even rounds with it off, so both paths see the same
        // spread of cases.
        const draw_test::SimdSwitch simd((round & 1) != 0);
        // Only types 0..3 are chosen; the cast to ImageBitmap& below relies on these being the
        // bitmap formats.
        const std::int32_t targetType = static_cast<std::int32_t>(rng() % 4);  // the bitmap formats
        auto target = makeImage(targetType, 1 + rng() % 12, 1 + rng() % 12, rng());
        // Source types 0..5 include the run-coded formats, which makeImage builds for any
        // non-bitmap type.
        auto source = makeImage(static_cast<std::int32_t>(rng() % 6), 1 + rng() % 10, 1 + rng() % 10, rng());
        auto second = makeImage(static_cast<std::int32_t>(rng() % 6), 1 + rng() % 10, 1 + rng() % 10, rng());
        auto mask = makeImage(kImageTypeBS, 1 + rng() % 10, 1 + rng() % 10, rng());
        auto& t = static_cast<ImageBitmap&>(*target);
        // x and y come from small() / 3, in -4..5, and the sides are 2..11. On a target of 1..12
        // pixels, the clip can therefore stick out past any edge or lie entirely outside.
        const Rect clip{small() / 3, small() / 3, 2 + static_cast<std::int32_t>(rng() % 10),
                        2 + static_cast<std::int32_t>(rng() % 10)};
        t.setClipRect(clip);
        // Offsets are small() / 4, in -3..4, for both target and source.
        t.setOffset(small() / 4, small() / 4);
        source->setOffset(small() / 4, small() / 4);
        Args a{};
        for (auto& v : a.v) v = small();
        // Raising v[4] and v[5] to -4..25 makes them mostly positive, so calls that take them as
        // sizes usually draw something.
        a.v[4] += 8;
        a.v[5] += 8;
        // Now and then a coordinate or size at the ends of the int32 range.
        if (round % 7 == 0) {
            constexpr std::int32_t kEnds[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX};
            // One integer argument, chosen at random, is replaced by an int32 extreme.
            a.v[rng() % 12] = kEnds[rng() % 4];
            a.d[rng() % 8] = (rng() & 1) ? 3e9 : -3e9;
        }
        // Opacity ranges over -30..289, beyond 0..255 at both ends.
        a.opacity = static_cast<std::int32_t>(rng() % 320) - 30;
        // Each double is small() plus a fraction in steps of 0.01, in -12..17.99; the four members
        // raised by 8 below serve as scales or sizes.
        for (auto& d : a.d) d = static_cast<double>(small()) + static_cast<double>(rng() % 100) / 100.0;
        a.d[2] += 8;
        a.d[3] += 8;
        a.d[6] += 8;
        a.d[7] += 8;
        // Packed visible bytes from before the call; indexing matches the after snapshot.
        const auto before = pixelsOf(t);
        const std::size_t which = rng() % list.size();
        list[which](t, source.get(), second.get(), *mask, a);
        const auto after = pixelsOf(t);
        const std::int32_t bpp = t.getBytesPerPixel();
        // The clip is tested in the same pixel coordinates as x and y, without the target offset.
        for (std::int32_t y = 0; y < t.getHeight(); ++y) {
            for (std::int32_t x = 0; x < t.getWidth(); ++x) {
                // right() and bottom() are exclusive ends, so pixels inside the clip are skipped
                // and only the outside is checked.
                if (x >= clip.x && x < clip.right() && y >= clip.y && y < clip.bottom()) continue;
                for (std::int32_t c = 0; c < bpp; ++c) {
                    // Index into pixelsOf's packed layout. For example, with width 5 and 4 bytes
                    // per pixel, pixel (2, 1) channel 3 is at (1 * 5 + 2) * 4 + 3 = 31.
                    const auto i = static_cast<std::size_t>((y * t.getWidth() + x) * bpp + c);
                    // ASSERT_EQ stops the test at the first changed byte, so one failing round
                    // does not flood the output.
                    ASSERT_EQ(after[i], before[i])
                        << "round " << round << " call " << which << " at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumo::image
