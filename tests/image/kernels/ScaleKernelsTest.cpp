/*
 * Checks the scale kernels against each other: each SSE2 form must write the same bytes as its
 * scalar model, and each buffered form the same bytes as its direct form, through
 * expectSimdEqualsScalar over a range of target widths. Positions gives every call 16.16 column
 * and row tables and two scratch rows. They are rebuilt for each call from a generator seeded by
 * the width, so both forms of a pair see identical positions. Two hand-built cases pin the reads
 * at the source's last column and row, and the flooring of the interpolation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/kernels/ScaleKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

// Positions for a target of width columns over a source of 3 * width columns
// and 3 rows: every fourth column an exact one (the last column among them),
// rows sorted so that the buffered forms see repeats, steps and jumps.
struct Positions {
    std::vector<std::int32_t> xs, ys;
    std::vector<std::uint32_t> buffer0, buffer1;

    // Seeding by the width alone matters: the sweep lambda builds a fresh Positions for the scalar
    // call and again for the SIMD call, and only a repeatable seed makes their tables equal.
    Positions(std::int32_t width, std::int32_t height) : buffer0(width), buffer1(width) {
        std::mt19937 rng(static_cast<std::uint32_t>(width));
        const std::int32_t lastColumn = 3 * width - 1;
        for (std::int32_t x = 0; x < width; ++x) {
            if (x % 4 == 0) {
                // These are whole positions, since a column shifted left 16 bits has no fraction.
                // For width 4 the last column is 11, so xs[0] = 11 << 16 = 720896.
                xs.push_back((x == 0 ? lastColumn : static_cast<std::int32_t>(rng() % (lastColumn + 1))) << 16);
            } else {
                // The bound lastColumn << 16 keeps the integer part at most lastColumn - 1, so a
                // fractional position's right neighbour is still a source column.
                xs.push_back(static_cast<std::int32_t>(rng() % (static_cast<std::uint32_t>(lastColumn) << 16)));
            }
        }
        // Every third row is exactly row 2 (131072) and the others fall below it, in row 0 or 1.
        // Sorting puts equal and adjacent row indices next to each other.
        for (std::int32_t y = 0; y < height; ++y)
            ys.push_back(y % 3 == 2 ? 2 << 16 : static_cast<std::int32_t>(rng() % (2u << 16)));
        std::sort(ys.begin(), ys.end());
    }
    ScaleArgs args(const SweepArgs& a) {
        return {a.target,         a.targetPitch, a.width,   a.height,       a.source[0],
                a.sourcePitch[0], xs.data(),     ys.data(), buffer0.data(), buffer1.data()};
    }
};

using Plain = void (*)(const ScaleArgs&);
using WithOpacity = void (*)(const ScaleArgs&, std::int32_t);

// The plain overload: the scalar kernel fills the reference target and the SIMD kernel fills the
// target compared with it.
void sweep(const char* name, Shape shape, Plain scalar, Plain simd) {
    expectSimdEqualsScalar(name, shape, [=](bool useSimd, const SweepArgs& a) {
        Positions p(a.width, a.height);
        (useSimd ? simd : scalar)(p.args(a));
    });
}

void sweep(const char* name, Shape shape, WithOpacity scalar, WithOpacity simd) {
    // Opacities at both ends, one step inside each end, and the middle.
    for (std::int32_t o : {0, 1, 128, 254, 255})
        expectSimdEqualsScalar(name, shape, [=](bool useSimd, const SweepArgs& a) {
            Positions p(a.width, a.height);
            (useSimd ? simd : scalar)(p.args(a), o);
        });
}

TEST(ScaleKernels, SimdFormsEqualTheirScalarModels) {
    // In each Shape the first number is the target bytes per pixel and the second the source bytes
    // per target pixel. 9 and 12 are three 24-bit or three 32-bit source pixels, matching the 3 *
    // width source columns.
    sweep("scale 24/24", {3, {9}}, kernelScaleRgbRgb, kernelScaleRgbRgbSse2);
    sweep("scale 24/24 buffered", {3, {9}}, kernelScaleRgbRgbBuffered, kernelScaleRgbRgbBufferedSse2);
    sweep("scale 24/24 lerp", {3, {9}}, kernelScaleRgbRgbOpacity, kernelScaleRgbRgbOpacitySse2);
    sweep("scale 24/24 lerp buffered", {3, {9}}, kernelScaleRgbRgbOpacityBuffered,
          kernelScaleRgbRgbOpacityBufferedSse2);
    sweep("scale 24/32", {3, {12}}, kernelScaleRgbArgb, kernelScaleRgbArgbSse2);
    sweep("scale 24/32 buffered", {3, {12}}, kernelScaleRgbArgbBuffered, kernelScaleRgbArgbBufferedSse2);
    sweep("scale 24/32 opacity", {3, {12}}, kernelScaleRgbArgbOpacity, kernelScaleRgbArgbOpacitySse2);
    sweep("scale 24/32 opacity buffered", {3, {12}}, kernelScaleRgbArgbOpacityBuffered,
          kernelScaleRgbArgbOpacityBufferedSse2);
    sweep("scale 32/24 opacity", {4, {9}}, kernelScaleArgbRgbOpacity, kernelScaleArgbRgbOpacitySse2);
    sweep("scale 32/32", {4, {12}}, kernelScaleArgbArgb, kernelScaleArgbArgbSse2);
    sweep("scale 32/32 opacity", {4, {12}}, kernelScaleArgbArgbOpacity, kernelScaleArgbArgbOpacitySse2);
}

// The direct form goes in the scalar slot, so each buffered form is compared byte for byte against
// its direct form.
TEST(ScaleKernels, BufferedFormsEqualTheDirectForms) {
    sweep("24/24", {3, {9}}, kernelScaleRgbRgb, kernelScaleRgbRgbBuffered);
    sweep("24/24 lerp", {3, {9}}, kernelScaleRgbRgbOpacity, kernelScaleRgbRgbOpacityBuffered);
    sweep("24/32", {3, {12}}, kernelScaleRgbArgb, kernelScaleRgbArgbBuffered);
    sweep("24/32 opacity", {3, {12}}, kernelScaleRgbArgbOpacity, kernelScaleRgbArgbOpacityBuffered);
}

// The last column and row of an exact-size source, at positions without a
// fraction: nothing beyond them is read (the sanitizer watches the block).
TEST(ScaleKernels, ExactPositionsReadNothingPastTheEdge) {
    const std::vector<std::uint8_t> source = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};  // 2 x 2, 24-bit
    // Column 1 exactly, half-way between columns 0 and 1, and column 0.
    const std::int32_t xs[3] = {1 << 16, 0x8000, 0};
    const std::int32_t ys[2] = {1 << 16, 0x8000};
    std::vector<std::uint8_t> target(9 * 2, 0);
    ScaleArgs a{target.data(), 9, 3, 2, source.data(), 6, xs, ys};
    kernelScaleRgbRgb(a);
    // Target row 0 samples y = 1 and x = 1 exactly, which is source pixel (1, 1) with bytes 100,
    // 110, 120 and no neighbour read.
    EXPECT_EQ(std::vector<int>(target.begin(), target.begin() + 3), (std::vector<int>{100, 110, 120}));
    // Half-way horizontally on the last row: 70 + floor(30 * 0.5) = 85.
    EXPECT_EQ(target[3], 85);
    // On row 0: 25, then half-way down to 85.
    EXPECT_EQ(target[9 + 3], 55);
    for (Plain simd : {kernelScaleRgbRgbSse2}) {
        std::vector<std::uint8_t> again(target.size(), 0);
        // Only the target is redirected, so the SIMD form reads the same source and position
        // tables.
        ScaleArgs b = a;
        b.target = again.data();
        simd(b);
        EXPECT_EQ(again, target);
    }
}

// The alpha difference is negative, so a division rounding toward zero would give 255 - 127 = 128
// instead of 127.
TEST(ScaleKernels, InterpolationFloorsTowardMinusInfinity) {
    const std::uint8_t source[8] = {0, 0, 0, 255, 255, 255, 255, 0};  // two 32-bit pixels
    const std::int32_t xs[1] = {0x8000};
    const std::int32_t ys[1] = {0};
    std::uint8_t target[3] = {0, 0, 0};
    kernelScaleRgbArgb({target, 3, 1, 1, source, 8, xs, ys});
    // Colour 0 + floor(255 / 2) = 127, alpha 255 + floor(-255 / 2) = 127; then 0 + (127 * 127 >> 8) = 63.
    EXPECT_EQ(target[0], 63);
}

}  // namespace
}  // namespace lumo::image
