/*
 * Checks the plain span fillers, and their depth twins into an empty depth buffer, on a table of
 * stated one-row cases, each naming the form it must take and the bytes it must leave, then checks
 * the shape of the filler tables. Most cases sample grid(), whose texels carry their own
 * coordinates, so expected rows are written with fromGrid() and repeat(). Each case builds a fresh
 * SpanCanvas sized from its own bytes, draws once with genericSpanFiller, restores the target and
 * draws again with genericSpanFillerDepth, and both must agree with the case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "render3d/raster/SpanFillers.h"
#include "tests/render3d/raster/SpanTestSupport.h"

namespace lumo::gl {
namespace {

using testing::SpanCanvas;
using testing::spanEnd;
using Bytes = std::vector<std::uint8_t>;

// A 4 x 8 opaque 32-bit texture whose texel (i, j) is blue 10i + 1, green
// 10j + 1, red 50, so a 24-bit pixel names the texel it came from.
Bytes grid() {
    // Row j is stored after row j - 1, four bytes a texel (blue, green, red, alpha), 128 bytes in
    // all.
    Bytes t;
    // Rows outer and columns inner, so texel (i, j) starts at byte 16j + 4i.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 4; ++i) t.insert(t.end(), {std::uint8_t(10 * i + 1), std::uint8_t(10 * j + 1), 50, 255});
    return t;
}

// The three bytes a 24-bit target holds for grid() texel (i, j): (2, 3) gives 21, 31, 50.
Bytes fromGrid(std::initializer_list<std::pair<int, int>> texels) {
    Bytes b;
    for (auto [i, j] : texels) b.insert(b.end(), {std::uint8_t(10 * i + 1), std::uint8_t(10 * j + 1), 50});
    return b;
}

// n copies of one pixel's bytes, three or four as the list given.
Bytes repeat(int n, std::initializer_list<std::uint8_t> pixel) {
    Bytes b;
    for (int k = 0; k < n; ++k) b.insert(b.end(), pixel);
    return b;
}

struct EdgeCase {
    // Shown by SCOPED_TRACE when a check of this case fails.
    const char* name;
    // Table position; bit 2 selects a four-byte target pixel, otherwise three.
    std::int32_t position;
    std::int32_t textureWidth, textureHeight;
    // Must be exactly as long as the canvas's own texture for this position and size, which the
    // loop asserts before copying.
    Bytes texture;
    Bytes before;  // the target, one row; its width follows from its size
    std::int32_t y, x0, x1;
    RasterVertex left, right;
    // What genericSpanFiller must return; kNone for a span dropped whole.
    SpanForm form;
    Bytes after;
    // Defaults for the cases that leave opacity and blend mode out.
    std::int32_t opacity = 255;
    std::int32_t blendMode = 0;
};

TEST(SpanFillerEdges, StatedCasesWithTheFormTaken) {
    const Bytes white24 = repeat(4, {200, 200, 200});
    // An empty span (x0 = x1) still reports the form its ends imply, while spans past the width,
    // off the one row, left of it or reversed report kNone and draw nothing. A v range inside one
    // texel row (3.2 to 3.9) gives the fixed-row form, one crossing a row (3.9 to 4.1) the affine
    // form. With the negative step, u at pixel k's centre is 2 - k, so texels 2, 1, 0 are read and
    // the last three clamp to texel 0. Bilinear at u 1.0 lies halfway between centres 0.5 and 1.5,
    // giving 127.
    const EdgeCase cases[] = {
        {"x0 = x1 draws nothing", 1, 4, 8, grid(), white24, 0, 2, 2, spanEnd(2.2f, 0.5f, 0.5f),
         spanEnd(2.4f, 3.5f, 0.5f), SpanForm::kFixedRow, white24},
        {"past the width: dropped whole", 1, 4, 8, grid(), white24, 0, 2, 5, spanEnd(2, 0, 0.5f),
         spanEnd(5, 3, 0.5f), SpanForm::kNone, white24},
        {"row above the target", 1, 4, 8, grid(), white24, -1, 0, 4, spanEnd(0, 0, 0.5f), spanEnd(4, 3, 0.5f),
         SpanForm::kNone, white24},
        {"row below the target", 1, 4, 8, grid(), white24, 1, 0, 4, spanEnd(0, 0, 0.5f), spanEnd(4, 3, 0.5f),
         SpanForm::kNone, white24},
        {"left of the target", 1, 4, 8, grid(), white24, 0, -1, 2, spanEnd(-1, 0, 0.5f), spanEnd(2, 3, 0.5f),
         SpanForm::kNone, white24},
        {"reversed span", 1, 4, 8, grid(), white24, 0, 3, 1, spanEnd(3, 0, 0.5f), spanEnd(1, 3, 0.5f),
         SpanForm::kNone, white24},
        {"equal q is never perspective", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 3.2f, 0.5f),
         spanEnd(4, 3.5f, 3.9f, 0.5f), SpanForm::kFixedRow, fromGrid({{0, 3}, {1, 3}, {2, 3}, {3, 3}})},
        {"q changing: perspective", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0, 0.5f, 1.0f),
         spanEnd(4, 4, 0.5f, 0.5f), SpanForm::kPerspective, fromGrid({{0, 0}, {0, 0}, {1, 0}, {3, 0}})},
        {"v 3.2 to 3.9: fixed row", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 3.2f),
         spanEnd(4, 3.5f, 3.9f), SpanForm::kFixedRow, fromGrid({{0, 3}, {1, 3}, {2, 3}, {3, 3}})},
        {"v 3.9 to 4.1: affine", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 3.9f), spanEnd(4, 3.5f, 4.1f),
         SpanForm::kAffine, fromGrid({{0, 3}, {1, 3}, {2, 4}, {3, 4}})},
        {"bilinear, v constant: fixed row", 5, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 1.5f),
         spanEnd(4, 0.5f, 1.5f), SpanForm::kFixedRow, fromGrid({{0, 1}, {0, 1}, {0, 1}, {0, 1}})},
        {"bilinear, v moving by 0.001: affine", 5, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 1.5f),
         spanEnd(4, 0.5f, 1.501f), SpanForm::kAffine, fromGrid({{0, 1}, {0, 1}, {0, 1}, {0, 1}})},
        {"u = -0.5, fixed row: column 0", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, -0.5f, 0.5f),
         spanEnd(4, -0.5f, 0.5f), SpanForm::kFixedRow, fromGrid({{0, 0}, {0, 0}, {0, 0}, {0, 0}})},
        {"u = -0.5, affine: column 0", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, -0.5f, 0.9f),
         spanEnd(4, -0.5f, 1.1f), SpanForm::kAffine, fromGrid({{0, 0}, {0, 0}, {0, 1}, {0, 1}})},
        {"u = W + 3, fixed row: column W - 1", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 7, 0.5f),
         spanEnd(4, 7, 0.5f), SpanForm::kFixedRow, fromGrid({{3, 0}, {3, 0}, {3, 0}, {3, 0}})},
        {"u = W + 3, affine: column W - 1", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 7, 0.9f),
         spanEnd(4, 7, 1.1f), SpanForm::kAffine, fromGrid({{3, 0}, {3, 0}, {3, 1}, {3, 1}})},
        {"u beyond 32 bits, fixed row: column W - 1", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 1e10f, 0.5f),
         spanEnd(4, 1e10f, 0.5f), SpanForm::kFixedRow, fromGrid({{3, 0}, {3, 0}, {3, 0}, {3, 0}})},
        {"u beyond 32 bits, affine: column W - 1", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 1e10f, 0.9f),
         spanEnd(4, 1e10f, 1.1f), SpanForm::kAffine, fromGrid({{3, 0}, {3, 0}, {3, 1}, {3, 1}})},
        {"u beyond 32 bits, perspective: column W - 1", 1, 4, 8, grid(), white24, 0, 0, 4,
         spanEnd(0, 1e10f, 0.5f, 1.0f), spanEnd(4, 1e10f, 0.5f, 0.5f), SpanForm::kPerspective,
         fromGrid({{3, 0}, {3, 0}, {3, 0}, {3, 0}})},
        {"bilinear, u beyond 32 bits: last column", 5, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 1e10f, 0.5f),
         spanEnd(4, 1e10f, 0.5f), SpanForm::kFixedRow, fromGrid({{3, 0}, {3, 0}, {3, 0}, {3, 0}})},
        {"v past the last row: row H - 1", 1, 4, 8, grid(), white24, 0, 0, 4, spanEnd(0, 0.5f, 8.5f),
         spanEnd(4, 0.5f, 8.5f), SpanForm::kFixedRow, fromGrid({{0, 7}, {0, 7}, {0, 7}, {0, 7}})},
        {"1 x 1 texture fills the span", 0, 1, 1, {9, 8, 7}, white24, 0, 0, 4, spanEnd(0, -10, -10, 1.0f),
         spanEnd(4, 10, 10, 0.25f), SpanForm::kPerspective, repeat(4, {9, 8, 7})},
        {"bilinear at a texel centre", 4, 2, 1, {0, 0, 0, 255, 255, 255}, white24, 0, 0, 4, spanEnd(0, 0.5f, 0.5f),
         spanEnd(4, 0.5f, 0.5f), SpanForm::kFixedRow, repeat(4, {0, 0, 0})},
        {"bilinear halfway between centres", 4, 2, 1, {0, 0, 0, 255, 255, 255}, white24, 0, 0, 4,
         spanEnd(0, 1.0f, 0.5f), spanEnd(4, 1.0f, 0.5f), SpanForm::kFixedRow, repeat(4, {127, 127, 127})},
        {"bilinear halfway, affine", 4, 2, 1, {0, 0, 0, 255, 255, 255}, white24, 0, 0, 4, spanEnd(0, 1.0f, 0.0f),
         spanEnd(4, 1.0f, 1.0f), SpanForm::kAffine, repeat(4, {127, 127, 127})},
        {"bilinear at and past the last centre", 4, 2, 1, {0, 0, 0, 255, 255, 255}, white24, 0, 0, 4,
         spanEnd(0, 1.375f, 0.5f), spanEnd(4, 2.375f, 0.5f), SpanForm::kFixedRow, repeat(4, {255, 255, 255})},
        {"negative step landing on 0", 0, 4, 1, {1, 0, 0, 11, 0, 0, 21, 0, 0, 31, 0, 0}, repeat(6, {200, 200, 200}),
         0, 0, 6, spanEnd(0, 2.5f, 0.5f), spanEnd(6, -3.5f, 0.5f), SpanForm::kFixedRow,
         {21, 0, 0, 11, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
        {"opacity 254: 255 toward 0 gives 1", 8, 1, 1, {0, 0, 0}, repeat(4, {255, 255, 255}), 0, 0, 4,
         spanEnd(0, 0, 0), spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {1, 1, 1}), 254},
        {"opacity 0 leaves the target", 8, 1, 1, {0, 0, 0}, repeat(4, {255, 255, 255}), 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {255, 255, 255}), 0},
        // o * sa = 255 is an effective alpha of 0 (255 >> 8), as in the image
        // engine's opacity draws: nothing changes, transparent or not.
        {"position 11, opacity 1 over transparent: unchanged", 11, 1, 1, {200, 150, 100, 255},
         repeat(4, {10, 20, 30, 0}), 0, 0, 4, spanEnd(0, 0, 0), spanEnd(4, 0, 0), SpanForm::kFixedRow,
         repeat(4, {10, 20, 30, 0}), 1},
        {"position 11, opacity 1 over opaque: unchanged", 11, 1, 1, {0, 0, 0, 255}, repeat(4, {10, 20, 30, 255}), 0,
         0, 4, spanEnd(0, 0, 0), spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {10, 20, 30, 255}), 1},
        {"position 11, opacity 2: alpha 1", 11, 1, 1, {200, 150, 100, 255}, repeat(4, {10, 20, 30, 0}), 0, 0, 4,
         spanEnd(0, 0, 0), spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {200, 150, 100, 1}), 2},
        {"position 1, alpha 0: unchanged", 1, 1, 1, {9, 9, 9, 0}, white24, 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, white24},
        {"position 2 writes alpha 255", 2, 1, 1, {1, 2, 3}, repeat(4, {200, 200, 200, 7}), 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {1, 2, 3, 255})},
        {"position 1: half alpha over 200", 1, 1, 1, {100, 100, 100, 128}, white24, 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {150, 150, 150})},
        {"unknown blend mode draws as mode 0", 17, 1, 1, {100, 100, 100, 128}, white24, 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {150, 150, 150}), 255, 99},
        {"blend mode 0 at a blend position", 17, 1, 1, {100, 100, 100, 128}, white24, 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {150, 150, 150}), 255, 0},
        {"multiply through the PixelOp", 17, 1, 1, {100, 100, 100, 128}, white24, 0, 0, 4, spanEnd(0, 0, 0),
         spanEnd(4, 0, 0), SpanForm::kFixedRow, repeat(4, {138, 138, 138}), 255, 2},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With bit 2 set a four-pixel row is 16 bytes, otherwise 12, so the width comes out as 4
        // either way.
        const std::int32_t targetBytes = (c.position & 2) != 0 ? 4 : 3;
        SpanCanvas canvas(c.position, c.textureWidth, c.textureHeight,
                          static_cast<std::int32_t>(c.before.size()) / targetBytes, 1);
        // Stops a case whose texture bytes do not match the size and texel width the canvas
        // allocated for its position.
        ASSERT_EQ(canvas.texture.size(), c.texture.size());
        canvas.texture = c.texture;
        canvas.target = c.before;
        const SpanParams params = canvas.params(c.opacity, c.blendMode);
        EXPECT_EQ(genericSpanFiller(c.position)(params, c.y, c.x0, c.x1, c.left, c.right), c.form);
        // Half alpha 128 over 200 toward 100 gives 200 + (100 - 200) 128 / 256 = 150 in the
        // blending cases.
        EXPECT_EQ(canvas.target, c.after);

        // The tested twin into an empty depth buffer draws the same.
        canvas.target = c.before;
        EXPECT_EQ(genericSpanFillerDepth(c.position)(canvas.params(c.opacity, c.blendMode), c.y, c.x0, c.x1, c.left,
                                                     c.right),
                  c.form);
        EXPECT_EQ(canvas.target, c.after);
    }
}

// Each position has a dispatching filler and three per-form members in both the plain and the
// depth family, the two dispatchers being distinct functions; kNone has no member.
TEST(SpanFillerEdges, EveryPositionHasFourMembersInBothFamilies) {
    const SpanForm forms[] = {SpanForm::kPerspective, SpanForm::kAffine, SpanForm::kFixedRow};
    for (std::int32_t p = 0; p < kSpanTableSize; ++p) {
        EXPECT_NE(genericSpanFiller(p), nullptr);
        EXPECT_NE(genericSpanFillerDepth(p), nullptr);
        EXPECT_NE(genericSpanFiller(p), genericSpanFillerDepth(p));
        for (SpanForm f : forms) {
            EXPECT_NE(genericSpanForm(p, f), nullptr);
            EXPECT_NE(genericSpanFormDepth(p, f), nullptr);
        }
        EXPECT_EQ(genericSpanForm(p, SpanForm::kNone), nullptr);
    }
    // Positions outside 0 to kSpanTableSize - 1 give null in both families.
    EXPECT_EQ(genericSpanFiller(-1), nullptr);
    EXPECT_EQ(genericSpanFiller(kSpanTableSize), nullptr);
    EXPECT_EQ(genericSpanFormDepth(kSpanTableSize, SpanForm::kAffine), nullptr);
}

}  // namespace
}  // namespace lumo::gl
