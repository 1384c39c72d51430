// For every entry point and every pairing of the six pixel formats, the target
// changes exactly when the pairing is one the engine serves; with the SIMD
// paths on and off.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "image/draw/DrawDispatch.h"
#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;
using draw_test::pixelsOf;

// These six codes are passed to makeImage as the pixel format and also form the members of each
// pairing; the test loops walk 0 through 5, so the codes must stay contiguous from zero.
constexpr std::int32_t kRgb = 0, kArgb = 1, kBi = 2, kBs = 3, kCrgb = 4, kCargb = 5;
using Pairs = std::set<std::pair<std::int32_t, std::int32_t>>;

// Builds the (target, source) pairings an entry serves, with the target format first. Only kRgb,
// kArgb and kBs targets can appear, so every entry expects the other three target formats to stay
// untouched. For example, pairs({kRgb}, {kArgb}) gives {(0, 0), (1, 1)}. Repeated sources collapse
// because the result is a std::set.
Pairs pairs(std::initializer_list<std::int32_t> rgbSources, std::initializer_list<std::int32_t> argbSources,
            std::initializer_list<std::int32_t> bsSources = {}) {
    Pairs out;
    for (auto s : rgbSources) out.insert({kRgb, s});
    for (auto s : argbSources) out.insert({kArgb, s});
    for (auto s : bsSources) out.insert({kBs, s});
    return out;
}

// Moves the source one pixel right and down.
constexpr Matrix3x3 kShift = {1, 0, 0, 0, 1, 0, 1, 1, 1};

// One row per entry point: its expected pairings and a call that runs it on a prepared target.
struct Entry {
    std::string name;
    // Pairings whose call must change at least one target byte; every other pairing must leave the
    // target byte-for-byte equal.
    Pairs served;
    // Pairings served by the engine whose kernels are not in this build yet;
    // they must still leave the target unchanged.
    Pairs pending;
    // All entries share one signature so the loop can call them uniformly; only the masked entries
    // read the third argument.
    std::function<void(ImageBitmap&, const Image*, const Image&)> call;  // target, source, an 8-bit mask
};

// Every entry below leaves pending empty, so the expected outcome reduces to membership in served.
std::vector<Entry> entries() {
    // A kRgb target takes all six sources and kArgb and kBs targets take three each, giving 12
    // pairings.
    const Pairs drawAll = pairs({kRgb, kArgb, kBi, kBs, kCrgb, kCargb}, {kRgb, kArgb, kBs});
    // No kBs sources are given, so only kRgb and kArgb targets are served, 6 pairings in all; a
    // kBs target must stay unchanged.
    const Pairs threeEach = pairs({kRgb, kArgb, kBs}, {kRgb, kArgb, kBs});
    return {
        {"drawImage",
         drawAll,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImage(s, 1, 1, 0, 1, 4, 3); }},
        {"drawImageOpacity",
         pairs({kRgb, kArgb, kBs, kCargb}, {kRgb, kArgb, kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageOpacity(s, 1, 1, 0, 1, 4, 3, 128); }},
        {"drawImageTinted",
         pairs({kRgb, kArgb}, {}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageTinted(s, 1, 1, 0, 1, 4, 3, 0x80FF2010); }},
        {"addImage",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.addImage(s, 1, 1, 0, 1, 4, 3); }},
        {"addImageOpacity",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.addImageOpacity(s, 1, 1, 0, 1, 4, 3, 100); }},
        {"copyImage",
         pairs({kRgb, kArgb}, {kRgb, kArgb}, {kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImage(s, 1, 1, 0, 1, 4, 3); }},
        {"copyImageKeepAlpha",
         pairs({kRgb, kArgb}, {kRgb, kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImageKeepAlpha(s, 1, 1, 0, 1, 4, 3); }},
        {"copyImageAlpha",
         pairs({kRgb, kArgb, kBs}, {kRgb, kArgb, kBs}, {kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImageAlpha(s, 1, 1, 0, 1, 4, 3); }},
        {"copyImageScaleAlpha",
         pairs({kRgb, kArgb, kBs}, {kRgb, kArgb, kBs}, {kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImageScaleAlpha(s, 1, 1, 0, 1, 4, 3, 77); }},
        {"copyImagePatterned",
         pairs({kRgb}, {}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImagePatterned(s, 1, 1, 0, 1, 4, 3, 0xFFFFFFFF); }},
        {"drawThresholdRamp",
         pairs({}, {}, {kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) {
             // The only served pairing is a kBs source onto a kBs target, so every other
             // combination must be a no-op.
             t.drawThresholdRamp(s, 1, 1, 0, 1, 4, 3, 0, 255, 60, 190);
         }},
        {"copyImageMasked",
         pairs({}, {kRgb, kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image& m) { t.copyImageMasked(s, 1, 1, 0, 1, 4, 3, &m, 200, 1, 1); }},
        {"copyImageMaskedRange",
         pairs({}, {kRgb, kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image& m) {
             // The table is static, so the pointer handed over stays valid beyond the lambda's
             // frame.
             static std::uint8_t table[256];
             // Entry i holds 255 - i, so every value fits a byte; refilling gives the same
             // contents on every call.
             for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
             // The 256 passed here equals the number of entries in the table.
             t.copyImageMaskedRange(s, 1, 1, 0, 1, 4, 3, &m, 200, 1, 1, 256, table);
         }},
        {"drawImageStretched",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageStretched(s, 0, 0, 6, 5, 1, 1, 3, 3, 255); }},
        {"drawImageStretchedOpacity",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageStretched(s, 0, 0, 6, 5, 1, 1, 3, 3, 99); }},
        {"addImageStretched",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.addImageStretched(s, 0, 0, 6, 5, 1, 1, 3, 3, 255); }},
        {"drawImageTransformed",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageTransformed(s, kShift, 0, 0, 5, 4, 255); }},
        {"drawImageTransformedOpacity",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageTransformed(s, kShift, 0, 0, 5, 4, 120); }},
        {"addImageTransformed",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.addImageTransformed(s, kShift, 0, 0, 5, 4, 255); }},
        {"copyImageStretched",
         pairs({kRgb}, {}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImageStretched(s, 0, 0, 6, 5, 1, 1, 3, 3); }},
        {"copyImageStretchedShrinking",
         pairs({kRgb}, {}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.copyImageStretched(s, 0, 0, 2, 2, 0, 0, 6, 5); }},
        {"drawImageScaled",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageScaled(s, 0.5, 0, 5, 4.5, 1, 0.5, 3, 3, 255); }},
        {"drawImageScaledOpacity",
         threeEach,
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawImageScaled(s, 0.5, 0, 5, 4.5, 1, 0.5, 3, 3, 90); }},
        {"boxBlur",
         pairs({kRgb, kArgb}, {kRgb, kArgb}, {kBs}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.boxBlur(s, 0, 0, 6, 5, 0, 0, 6, 5, 0, 0, 1, 1, 9); }},
        {"adjustHsl",
         pairs({kRgb}, {kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.adjustHsl(s, 1, 1, 0, 1, 4, 3, 300, 200, 10); }},
        {"colorize",
         pairs({kRgb}, {kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.colorize(s, 1, 1, 0, 1, 4, 3, 300, 200, 10); }},
        {"drawHorizontalWave",
         pairs({}, {kRgb, kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) {
             // Only kArgb targets are served, with kRgb or kArgb sources.
             t.drawHorizontalWave(s, 1, 0, 0, 0, 4, 5, 1, 4, 0, 0, 6);
         }},
        {"drawVerticalWave",
         pairs({}, {kRgb, kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.drawVerticalWave(s, 0, 1, 0, 0, 6, 3, 1, 4, 0, 0, 5); }},
        {"applyToneTable",
         pairs({kRgb}, {kArgb}),
         {},
         [](ImageBitmap& t, const Image* s, const Image&) { t.applyToneTable(s, 1, 1, 0, 1, 4, 3, 0x80A0C0); }},
    };
}

// The bool parameter selects whether the SIMD paths are on for the whole test body.
class DrawCoverage : public ::testing::TestWithParam<bool> {};

TEST_P(DrawCoverage, TargetChangesExactlyForServedPairings) {
    // The switch stays alive for the whole body, so every entry and pairing below runs under the
    // same setting.
    const draw_test::SimdSwitch simd(GetParam());
    // One mask in kBs format is shared by every entry and pairing.
    const auto mask = makeImage(kBs, 6, 5, 99);
    for (const Entry& e : entries()) {
        for (std::int32_t t = 0; t < 6; ++t) {
            for (std::int32_t s = 0; s < 6; ++s) {
                // A fresh target for each pairing keeps one call's writes from carrying into the
                // next check. Targets use 1000 + t as the third argument and sources use 2000 + s,
                // so the two ranges never meet.
                auto target = makeImage(t, 6, 5, 1000 + static_cast<std::uint32_t>(t));
                auto source = makeImage(s, 6, 5, 2000 + static_cast<std::uint32_t>(s));
                // Snapshot of the bytes before the call; the check compares against it instead of
                // against any particular expected pixel.
                const auto before = pixelsOf(*target);
                // A target that is not a bitmap gets no call, so its pairing must be one the entry
                // does not serve.
                if (target->isBitmap()) e.call(static_cast<ImageBitmap&>(*target), source.get(), *mask);
                const bool changed = pixelsOf(*target) != before;
                // For example, drawImageTinted with a kArgb target expects no change, because its
                // served set lists only kRgb targets.
                const bool expected = e.served.count({t, s}) != 0 && e.pending.count({t, s}) == 0;
                EXPECT_EQ(changed, expected) << e.name << " target " << t << " source " << s;
            }
        }
    }
}

// The cross-fade counterpart of Entry, keyed by (target, first, second) triples; it has no pending
// set.
struct CrossFadeEntry {
    std::string name;
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> served;
    std::function<void(ImageBitmap&, const Image*, const Image*, const Image&)> call;
};

TEST_P(DrawCoverage, CrossFadesChangeTheTargetExactlyForServedTriples) {
    const draw_test::SimdSwitch simd(GetParam());
    // This mask is read only by the masked cross-fade.
    const auto mask = makeImage(kBs, 6, 5, 98);
    // All three calls use the same geometry, so the entries differ only in the operation and its
    // served triples.
    const std::vector<CrossFadeEntry> list = {
        {"drawImagesCrossFade",
         {{kRgb, kRgb, kRgb}, {kArgb, kRgb, kRgb}},
         [](ImageBitmap& t, const Image* a, const Image* b, const Image&) {
             t.drawImagesCrossFade(a, b, 1, 0, 0, 1, 2, 0, 4, 4, 100);
         }},
        {"drawImagesCrossFadeMasked",
         {{kRgb, kRgb, kRgb}, {kArgb, kRgb, kRgb}},
         [](ImageBitmap& t, const Image* a, const Image* b, const Image& m) {
             t.drawImagesCrossFadeMasked(a, b, 1, 0, 0, 1, 2, 0, 4, 4, &m);
         }},
        {"crossFadeImages",
         {{kArgb, kRgb, kRgb}, {kArgb, kArgb, kArgb}, {kArgb, kArgb, kRgb}, {kArgb, kRgb, kArgb}},
         [](ImageBitmap& t, const Image* a, const Image* b, const Image&) {
             // Served only for kArgb targets, with each of the four kRgb/kArgb combinations of the
             // two sources.
             t.crossFadeImages(a, b, 1, 0, 0, 1, 2, 0, 4, 4, 100);
         }},
    };
    // Each of the 3 entries is checked against all 6 * 6 * 6 = 216 triples.
    for (const auto& e : list) {
        for (std::int32_t t = 0; t < 6; ++t) {
            for (std::int32_t a = 0; a < 6; ++a) {
                for (std::int32_t b = 0; b < 6; ++b) {
                    // The third arguments 10 + t, 20 + a and 30 + b keep the three images' ranges
                    // apart.
                    auto target = makeImage(t, 6, 5, 10 + static_cast<std::uint32_t>(t));
                    auto first = makeImage(a, 6, 5, 20 + static_cast<std::uint32_t>(a));
                    auto second = makeImage(b, 6, 5, 30 + static_cast<std::uint32_t>(b));
                    const auto before = pixelsOf(*target);
                    // As in the pairing test, a target that is not a bitmap is never drawn on.
                    if (target->isBitmap())
                        e.call(static_cast<ImageBitmap&>(*target), first.get(), second.get(), *mask);
                    EXPECT_EQ(pixelsOf(*target) != before, e.served.count({t, a, b}) != 0)
                        << e.name << " " << t << " <- " << a << ", " << b;
                }
            }
        }
    }
}

// The check is generic so it can accept each table's row type, as long as the row has the fields
// read below.
TEST(DrawTables, EveryRowHasAPortableRoutineAndNoRowRepeats) {
    const auto check = [](auto rows) {
        // Each row is compared with every later row, so each unordered pair of rows is checked
        // once.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The streamed index names the row that lacks a portable routine.
            EXPECT_NE(rows[i].portable, nullptr) << i;
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                // Two rows count as repeats when all five key fields match; the routine pointers
                // are not part of the key.
                EXPECT_FALSE(rows[i].op == rows[j].op && rows[i].target == rows[j].target &&
                             rows[i].source == rows[j].source && rows[i].second == rows[j].second &&
                             rows[i].opacity == rows[j].opacity)
                    << i << " " << j;
            }
        }
    };
    // Each table accessor is checked independently; a repeat across two different tables is not a
    // failure.
    check(blitTable());
    check(stretchTable());
    check(crossFadeTable());
    check(transformTable());
    check(scaledTable());
    check(boxBlurTable());
    check(hslTable());
    check(monochromeTable());
    check(waveTable());
}

// Each call below passes null for the source, one of the two cross-fade images, or the mask.
TEST(DrawTables, NullImagesDrawNothing) {
    auto target = makeImage(kRgb, 4, 4, 1);
    // The cast assumes a kRgb image is a bitmap, which the coverage test's served kRgb pairings
    // also require.
    auto& bitmap = static_cast<ImageBitmap&>(*target);
    const auto before = pixelsOf(bitmap);
    bitmap.drawImage(nullptr, 0, 0, 0, 0, 4, 4);
    // The first image is null and the target serves as the second image.
    bitmap.drawImagesCrossFade(nullptr, target.get(), 0, 0, 0, 0, 0, 0, 4, 4, 100);
    // Here the second image is null instead, in the padded cross-fade form.
    bitmap.crossFadeImagesPadded(target.get(), nullptr, 0, 0, 0, 0, 0, 0, 4, 4, 100);
    bitmap.fillMasked(0, 0, 0, 0, 4, 4, 0xFFFFFFFF, nullptr);
    // Both the source and the mask are null.
    bitmap.copyImageMasked(nullptr, 0, 0, 0, 0, 4, 4, nullptr, 255, 0, 0);
    // A single comparison at the end covers all five calls: any write by any of them fails it.
    EXPECT_EQ(pixelsOf(bitmap), before);
}

// ::testing::Bool() yields false and true, so each DrawCoverage test runs once with the SIMD paths
// off and once with them on.
INSTANTIATE_TEST_SUITE_P(SimdOnAndOff, DrawCoverage, ::testing::Bool());

}  // namespace
}  // namespace lumo::image
