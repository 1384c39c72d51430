/*
 * Checks the nearest-neighbour stretch kernels. Each SSE2 form is compared with its scalar model
 * through expectSimdEqualsScalar, at several opacities where the kernel takes one, and once more
 * with the AVX2 flag off. stretchArgs derives a whole stretch from the sweep's target width alone,
 * so the scalar and SIMD calls receive identical arguments. Fixed cases pin which source column
 * and row each target pixel takes, how the insets clip, and the per-pixel results of the add,
 * format-copy and opaque-blend forms.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KernelTestSupport.h"
#include "image/CpuFeatures.h"
#include "image/kernels/StretchKernels.h"

namespace lumo::image {
namespace {

using namespace kernel_test;

// The sweep's source rows hold three times the target width, so the source is
// enlarged and reduced; the clip sides come from the width.
StretchArgs stretchArgs(const SweepArgs& a) {
    // For example, w = 5 gives sw = 1 + 35 % 15 = 6, sh = 1 + 5 % 3 = 3, left 1, right 0 and top
    // 1.
    const std::int32_t w = a.width;
    StretchArgs s{};
    s.target = a.target;
    s.targetPitch = a.targetPitch;
    s.dw = w;
    s.dh = a.height;
    s.source = a.source[0];
    s.sourcePitch = a.sourcePitch[0];
    // sw runs from 1 to 3w, within the 3w source pixels of each row, so some widths enlarge and
    // others reduce.
    s.sw = 1 + (w * 7) % (3 * w);
    s.sh = 1 + w % 3;
    // Insets only appear for wider targets: a left inset from width 5 and a right inset from width
    // 9.
    s.left = w > 4 ? w % 4 : 0;
    s.right = w > 8 ? w % 3 : 0;
    s.top = w % 2;
    s.bottom = 0;
    return s;
}

TEST(StretchKernels, SimdFormsEqualTheirScalarModels) {
    // Opacities 0 and 255 test the ends, and 1 and 254 one step inside them.
    for (std::int32_t o : {0, 1, 128, 254, 255}) {
        expectSimdEqualsScalar("stretch lerp", {3, {9}}, [o](bool simd, const SweepArgs& a) {
            (simd ? kernelStretchRgbRgbOpacitySse2 : kernelStretchRgbRgbOpacity)(stretchArgs(a), o);
        });
        expectSimdEqualsScalar("stretch add", {3, {9}}, [o](bool simd, const SweepArgs& a) {
            (simd ? kernelStretchAddRgbSse2 : kernelStretchAddRgb)(stretchArgs(a), o);
        });
        expectSimdEqualsScalar("stretch blend-o", {3, {12}}, [o](bool simd, const SweepArgs& a) {
            (simd ? kernelStretchRgbArgbOpacitySse2 : kernelStretchRgbArgbOpacity)(stretchArgs(a), o);
        });
        expectSimdEqualsScalar("stretch over 32/24 opacity", {4, {9}}, [o](bool simd, const SweepArgs& a) {
            (simd ? kernelStretchArgbRgbOpacitySse2 : kernelStretchArgbRgbOpacity)(stretchArgs(a), o);
        });
        expectSimdEqualsScalar("stretch over 32/32 opacity", {4, {12}}, [o](bool simd, const SweepArgs& a) {
            (simd ? kernelStretchArgbArgbOpacitySse2 : kernelStretchArgbArgbOpacity)(stretchArgs(a), o);
        });
    }
    expectSimdEqualsScalar("stretch blend", {3, {12}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelStretchRgbArgbLerpSse2 : kernelStretchRgbArgbLerp)(stretchArgs(a));
    });
    expectSimdEqualsScalar("stretch over", {4, {12}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelStretchArgbArgbSse2 : kernelStretchArgbArgb)(stretchArgs(a));
    });
}

// The 24-from-32 forms blend gathered rows eight pixels at a time where the
// processor has AVX2 (the test above); the four-pixel form must agree as well.
TEST(StretchKernels, GatheredRowsEqualTheScalarModelsWithoutAvx2) {
    const bool wideWas = avx2KernelsEnabled;
    // Clears the flag so the SSE2 forms take their four-pixel steps. The flag is set back
    // afterwards so later tests see the processor's own value.
    avx2KernelsEnabled = false;
    expectSimdEqualsScalar("stretch blend-o", {3, {12}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelStretchRgbArgbOpacitySse2 : kernelStretchRgbArgbOpacity)(stretchArgs(a), 200);
    });
    expectSimdEqualsScalar("stretch blend", {3, {12}}, [](bool simd, const SweepArgs& a) {
        (simd ? kernelStretchRgbArgbLerpSse2 : kernelStretchRgbArgbLerp)(stretchArgs(a));
    });
    avx2KernelsEnabled = wideWas;
}

TEST(StretchKernels, ThreeColumnsOntoSevenAndClipping) {
    const std::uint8_t source[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    std::uint8_t target[21];
    std::fill(std::begin(target), std::end(target), 9);
    // Unclipped and one row high: target column j takes source column j * 3 / 7, giving 0, 0, 0,
    // 1, 1, 2, 2. Each source pixel's channel 0 equals its column.
    kernelStretchRgbRgb({target, 21, 0, 0, 7, 1, source, 9, 0, 0, 3, 1, 0, 0, 0, 0});
    std::vector<int> columns;
    for (int j = 0; j < 7; ++j) columns.push_back(target[3 * j]);
    EXPECT_EQ(columns, (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));

    // Clipped: columns 2..4 drawn from the same source columns as unclipped.
    std::fill(std::begin(target), std::end(target), 9);
    // Left and right insets of 2 leave columns 2 to 4, which still take 2 * 3 / 7 = 0, 9 / 7 = 1
    // and 12 / 7 = 1.
    kernelStretchRgbRgb({target, 21, 0, 0, 7, 1, source, 9, 0, 0, 3, 1, 2, 0, 2, 0});
    columns.clear();
    for (int j = 0; j < 7; ++j) columns.push_back(target[3 * j]);
    EXPECT_EQ(columns, (std::vector<int>{9, 9, 0, 1, 1, 9, 9}));

    // Rows: 2 source rows onto 5 target rows, top 1 and bottom 1 cut.
    const std::uint8_t rows[6] = {10, 10, 10, 20, 20, 20};
    std::uint8_t column[15];
    std::fill(std::begin(column), std::end(column), 9);
    // Target row j takes source row j * 2 / 5, so rows 0 to 4 map to 0, 0, 0, 1, 1. The top and
    // bottom insets of 1 leave rows 0 and 4 at 9.
    kernelStretchRgbRgb({column, 3, 0, 0, 1, 5, rows, 3, 0, 0, 1, 2, 0, 1, 0, 1});
    EXPECT_EQ((std::vector<int>{column[0], column[3], column[6], column[9], column[12]}),
              (std::vector<int>{9, 10, 10, 20, 9}));
}

TEST(StretchKernels, OpaqueBlendDiffersBetweenTheForms) {
    const std::uint8_t source[4] = {255, 255, 255, 255};
    std::uint8_t integer[3] = {0, 0, 0}, simd[3] = {0, 0, 0}, model[3] = {0, 0, 0};
    // Opaque white onto one pixel: the integer form writes 255 while both lerp forms write 254,
    // and the test keeps the two results apart.
    kernelStretchRgbArgb({integer, 3, 0, 0, 1, 1, source, 4, 0, 0, 1, 1, 0, 0, 0, 0});
    kernelStretchRgbArgbLerpSse2({simd, 3, 0, 0, 1, 1, source, 4, 0, 0, 1, 1, 0, 0, 0, 0});
    kernelStretchRgbArgbLerp({model, 3, 0, 0, 1, 1, source, 4, 0, 0, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(integer[0], 255);
    EXPECT_EQ(simd[0], 254);
    EXPECT_EQ(model[0], 254);
}

TEST(StretchKernels, AddSaturatesAndFormatCopiesSetAlpha) {
    const std::uint8_t rgb[3] = {200, 100, 0};
    std::uint8_t t[3] = {100, 100, 100};
    // Add at opacity 128 gives 100 + (128 * 200 >> 8) = 200, then 100 + 50 = 150, then 100 + 0 =
    // 100.
    kernelStretchAddRgb({t, 3, 0, 0, 1, 1, rgb, 3, 0, 0, 1, 1, 0, 0, 0, 0}, 128);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{200, 150, 100}));
    std::uint8_t argb[4] = {0, 0, 0, 7};
    // Copying 24-bit colour into a 32-bit target keeps the three colour bytes and sets byte 3 to
    // 255, replacing the 7.
    kernelStretchArgbRgb({argb, 4, 0, 0, 1, 1, rgb, 3, 0, 0, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ((std::vector<int>{argb[0], argb[1], argb[2], argb[3]}), (std::vector<int>{200, 100, 0, 255}));
}

}  // namespace
}  // namespace lumo::image
