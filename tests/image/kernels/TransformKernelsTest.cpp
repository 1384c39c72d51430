/*
 * Tests the affine transform kernels. Each walks a source position (u, v) along every target row,
 * stepping by dudx and dvdx per pixel and by dudy and dvdy per row. A pixel is drawn only where
 * its position lies in the half-open source rectangle left to right by top to bottom. Positions
 * carry 13 fraction bits, so 8192 is one pixel and u >> 13 is the source column. randomWalk builds
 * a walk from the sweep width alone, SIMD forms are compared with their scalar models, a direct
 * per-pixel check pins the copy kernel, and TransformArgs::from is checked for its pitch and the
 * rectangle's far edges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/TransformBlitSetup.h"
#include "image/kernels/TransformKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

// A random affine walk over a source of 3 * width columns and 3 rows, fixed by
// the width so that both forms see the same one.
TransformArgs randomWalk(const SweepArgs& a, std::int32_t sourceBytes) {
    // Seeded from the width only, so the scalar and SIMD calls for one width get the same walk.
    std::mt19937 rng(static_cast<std::uint32_t>(a.width) * 7919u);
    // Returns a uniform integer in [lo, hi], with both ends included.
    const auto between = [&](std::int32_t lo, std::int32_t hi) {
        return lo + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
    };
    const std::int32_t columns = 3 * a.width;
    TransformArgs t{};
    t.target = a.target;
    t.width = a.width;
    t.height = a.height;
    t.targetPitch = a.targetPitch;
    t.source = a.source[0];
    t.sourcePitch = a.sourcePitch[0];
    // The rectangle's left edge lies within the first width pixels, its right edge anywhere up to
    // the 3 * width source columns, and it spans at most three rows.
    t.left = between(0, 8192 * a.width);
    t.right = between(t.left + 1, 8192 * columns);
    t.top = between(0, 8192);
    t.bottom = between(t.top + 1, 3 * 8192);
    // Most rows start inside and run out of either side; every fourth walk
    // starts outside and has to skip its way in.
    const bool outside = a.width % 4 == 0;
    // An outside walk starts up to width pixels left of column 0 and may step up to two pixels per
    // target pixel, in either direction.
    t.startU = outside ? between(-8192 * a.width, 0) : between(t.left, t.right - 1);
    t.startV = between(t.top, t.bottom - 1);
    t.dudx = between(-8192, 8192) * (outside ? 2 : 1);
    // Vertical drift per pixel is at most 1/8 of a row, and is divided further by 1, 2 or 3
    // depending on the width.
    t.dvdx = between(-1024, 1024) / (a.width % 3 + 1);
    t.dudy = between(-4096, 4096);
    t.dvdy = between(-4096, 4096);
    // Widths divisible by 5 get dudx = 0, so every pixel of a row samples the same source column.
    if (a.width % 5 == 0) t.dudx = 0;
    (void)sourceBytes;
    return t;
}

using PlainKernel = void (*)(const TransformArgs&);
using OpacityKernel = void (*)(const TransformArgs&, std::int32_t);

TEST(TransformKernels, SimdFormsEqualTheirScalarModels) {
    struct PlainCase {
        const char* name;
        Shape shape;
        PlainKernel scalar, simd;
    };
    // The plain forms run once each; the opacity forms run at 1, 128 and 255.
    for (const PlainCase& c : {PlainCase{"24/32", {3, {12}}, kernelTransformRgbArgb, kernelTransformRgbArgbSse2},
                               PlainCase{"32/32", {4, {12}}, kernelTransformArgbArgb, kernelTransformArgbArgbSse2}})
        expectSimdEqualsScalar(c.name, c.shape, [&](bool simd, const SweepArgs& a) {
            (simd ? c.simd : c.scalar)(randomWalk(a, c.shape.sourceBytes[0]));
        });
    struct OpacityCase {
        const char* name;
        Shape shape;
        OpacityKernel scalar, simd;
    };
    for (const OpacityCase& c :
         {OpacityCase{"24/24 lerp", {3, {9}}, kernelTransformRgbRgbOpacity, kernelTransformRgbRgbOpacitySse2},
          OpacityCase{"24/32 blend-o", {3, {12}}, kernelTransformRgbArgbOpacity, kernelTransformRgbArgbOpacitySse2},
          OpacityCase{"32/24 over", {4, {9}}, kernelTransformArgbRgbOpacity, kernelTransformArgbRgbOpacitySse2},
          OpacityCase{"32/32 over", {4, {12}}, kernelTransformArgbArgbOpacity, kernelTransformArgbArgbOpacitySse2}})
        for (std::int32_t o : {1, 128, 255})
            expectSimdEqualsScalar(c.name, c.shape, [&](bool simd, const SweepArgs& a) {
                (simd ? c.simd : c.scalar)(randomWalk(a, c.shape.sourceBytes[0]), o);
            });
}

// Pixel by pixel: a target pixel is drawn exactly when its sample lies in the
// source rectangle, from source pixel (u >> 13, v >> 13).
TEST(TransformKernels, CopyDrawsExactlyTheSamplesInsideTheSourceRectangle) {
    // For widths 1 to 40 the copy kernel runs on its random walk, and then every target pixel is
    // recomputed from startU + y * dudy + x * dudx.
    std::mt19937 rng(4);
    int drawn = 0, kept = 0;
    for (std::int32_t width = 1; width <= 40; ++width) {
        Plane target(width * 3, 3, 0, width % 2 == 0, rng);
        Plane source(width * 9, 3, 3, width % 3 == 0, rng);
        SweepArgs sweep{target.first(), target.pitch(), {source.first()}, {source.pitch()}, width, 3};
        const TransformArgs t = randomWalk(sweep, 9);
        const auto before = target.storage;
        kernelTransformRgbRgb(t);
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                // Computed in 64 bits so the products and sums cannot wrap before the range test.
                const std::int64_t u = std::int64_t{t.startU} + std::int64_t{y} * t.dudy + std::int64_t{x} * t.dudx;
                const std::int64_t v = std::int64_t{t.startV} + std::int64_t{y} * t.dvdy + std::int64_t{x} * t.dvdx;
                // The test is half-open on both axes: u equal to right, or v equal to bottom,
                // counts as outside.
                const bool inside = u >= t.left && u < t.right && v >= t.top && v < t.bottom;
                (inside ? drawn : kept) += 1;
                const std::size_t at = target.rowOffset(y) + 3 * static_cast<std::size_t>(x);
                // An inside pixel must equal source pixel (u >> 13, v >> 13), and an outside pixel
                // must keep its earlier bytes.
                const std::uint8_t* want =
                    inside
                        ? source.storage.data() + source.rowOffset(static_cast<std::int32_t>(v >> 13)) + 3 * (u >> 13)
                        : before.data() + at;
                ASSERT_EQ(std::vector<int>(target.storage.begin() + at, target.storage.begin() + at + 3),
                          std::vector<int>(want, want + 3))
                    << "width " << width << " pixel " << x << "," << y;
            }
    }
    // The walks both enter and miss the source.
    EXPECT_GT(drawn, 200);
    // Both counts above 200 show that the walks neither always hit nor always miss the source.
    EXPECT_GT(kept, 200);
}

TEST(TransformKernels, RowsThatNeverEnterTheSourceAreUntouched) {
    // A 4 by 4 32-bit source of 200s and one 8-pixel 32-bit target row of 7s. The rectangle is the
    // whole source, startU is -1 pixel, startV is half a row, and dudx is -100.
    std::vector<std::uint8_t> source(4 * 4 * 4, 200), target(8 * 4, 7);
    // Walking left from u = -1 pixel never reaches column 0.
    TransformArgs t{target.data(), 8, 1, 32, source.data(), 16, 0, 0, 4 * 8192, 4 * 8192, -8192, 4096, -100, 0, 0, 0};
    // u only falls further below 0, so neither form may write anything.
    kernelTransformArgbArgb(t);
    kernelTransformArgbArgbSse2(t);
    EXPECT_EQ(target, std::vector<std::uint8_t>(32, 7));
    // Walking right from u = -1 pixel enters at target column 1 and leaves after column 4.
    t.dudx = 8192;
    // With dudx set to one pixel, target column x samples source column x - 1, which is inside for
    // x from 1 to 4. Byte 3 of those target pixels becomes 255, while the other pixels keep 7.
    kernelTransformArgbRgb(t);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(target[4 * x + 3], x >= 1 && x <= 4 ? 255 : 7) << x;
}

TEST(TransformKernels, ArgumentsFromASetUp) {
    TransformBlitSetup s;
    s.width = 10;
    s.height = 2;
    s.targetRowSkip = 8;
    s.srcLeft = 8192;
    s.srcWidth = 2147483647;
    s.srcTop = 0;
    s.srcHeight = 3 * 8192;
    // With 3 bytes per target pixel, the pitch is 10 * 3 + 8 = 38.
    const TransformArgs a = TransformArgs::from(s, 3);
    EXPECT_EQ(a.targetPitch, 38);
    // srcLeft + srcWidth exceeds the int32 range, and the right edge is held at 2147483647.
    EXPECT_EQ(a.right, 2147483647);
    // bottom is srcTop + srcHeight, which is 3 rows.
    EXPECT_EQ(a.bottom, 3 * 8192);
}

}  // namespace
}  // namespace lumo::image
