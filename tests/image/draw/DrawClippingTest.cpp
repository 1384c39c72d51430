// Offsets, clipping and the opacity rule of the drawing entry points, and
// each SIMD-or-portable path held to its own formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "image/ClipFunctions.h"
#include "image/blend/PixelBlend.h"
#include "image/kernels/OverKernels.h"
#include "image/kernels/ScaleKernels.h"
#include "image/kernels/ScaleRows.h"
#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;
using draw_test::pixelsOf;

// Same helper as in the cross-fade tests: a seeded image handed over as an ImageBitmap.
std::unique_ptr<ImageBitmap> clipBitmap(std::int32_t type, std::int32_t w, std::int32_t h, std::uint32_t seed) {
    return std::unique_ptr<ImageBitmap>(static_cast<ImageBitmap*>(makeImage(type, w, h, seed).release()));
}

// Copies one pixel's bytes, three or four depending on the image type, so pixels of either format
// can be compared as vectors.
std::vector<std::uint8_t> pixel(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return {p, p + image.getBytesPerPixel()};
}

TEST(DrawClipping, LeftOfTheClipMovesTheSourceStart) {
    auto source = clipBitmap(kImageTypeBRGB, 8, 1, 1);
    auto target = clipBitmap(kImageTypeBRGB, 8, 1, 2);
    const auto before = pixelsOf(*target);
    target->setClipRect(Rect{3, 0, 5, 1});
    // The draw covers columns 0..5, the clip keeps columns 3..7, so only columns 3..5 change.
    target->drawImage(source.get(), 0, 0, 0, 0, 6, 1);
    for (std::int32_t x = 0; x < 8; ++x) {
        if (x < 3 || x >= 6) {
            EXPECT_EQ(pixel(*target, x, 0),
                      std::vector<std::uint8_t>(before.begin() + 3 * x, before.begin() + 3 * x + 3));
        } else {
            // Clipping three columns on the left also moves the source start by three, so target
            // column x shows source column x.
            EXPECT_EQ(pixel(*target, x, 0), pixel(*source, x, 0)) << x;
        }
    }
}

TEST(DrawClipping, NegativeSourceXStartsFurtherRight) {
    auto source = clipBitmap(kImageTypeBRGB, 8, 1, 3);
    auto target = clipBitmap(kImageTypeBRGB, 8, 1, 4);
    const auto before = pixelsOf(*target);
    // Source x = -2 means the first two columns of the 5-wide rectangle have no source pixels;
    // those columns are skipped instead of being read.
    target->drawImage(source.get(), 0, 0, -2, 0, 5, 1);
    // Column 1 lies in the skipped part, so it keeps its old bytes.
    EXPECT_EQ(pixel(*target, 1, 0), std::vector<std::uint8_t>(before.begin() + 3, before.begin() + 6));
    // Columns 2..4 take source columns 0..2.
    for (std::int32_t x = 2; x < 5; ++x) EXPECT_EQ(pixel(*target, x, 0), pixel(*source, x - 2, 0));
    // Column 5 is past the 5-wide rectangle that starts at 0.
    EXPECT_EQ(pixel(*target, 5, 0), std::vector<std::uint8_t>(before.begin() + 15, before.begin() + 18));
}

TEST(DrawClipping, OffsetsOfTargetAndSourceAreAdded) {
    auto source = clipBitmap(kImageTypeBARGB, 6, 6, 5), plain = clipBitmap(kImageTypeBARGB, 6, 6, 5);
    auto a = clipBitmap(kImageTypeBARGB, 10, 10, 6), b = clipBitmap(kImageTypeBARGB, 10, 10, 6);
    source->setOffset(2, 1);
    a->setOffset(-3, 4);
    // The target offset (-3, 4) moves (5, 0) to (2, 4), and the source offset (2, 1) moves (0, 0)
    // to (2, 1), matching the plain draw on the next line.
    a->drawImage(source.get(), 5, 0, 0, 0, 3, 3);
    b->drawImage(plain.get(), 2, 4, 2, 1, 3, 3);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
}

TEST(DrawClipping, OpacityAtOrAbove255IsThePlainDrawAndZeroOrBelowDrawsNothing) {
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (std::int32_t t : {kImageTypeBRGB, kImageTypeBARGB}) {
            for (std::int32_t s : {kImageTypeBRGB, kImageTypeBARGB, kImageTypeBS}) {
                // The 8-bit grey source is included alongside the 24-bit and 32-bit ones.
                auto source = clipBitmap(s, 6, 6, 7);
                auto plain = clipBitmap(t, 6, 6, 8);
                plain->drawImage(source.get(), 0, 0, 0, 0, 6, 6);
                for (std::int32_t opacity : {255, 300}) {
                    auto target = clipBitmap(t, 6, 6, 8);
                    // Opacities of 255 and above take the opacity-free draw exactly, including the
                    // 300 case.
                    target->drawImageOpacity(source.get(), 0, 0, 0, 0, 6, 6, opacity);
                    EXPECT_EQ(pixelsOf(*target), pixelsOf(*plain));
                    auto stretched = clipBitmap(t, 6, 6, 8);
                    // With equal sizes and full opacity, the stretched draw must also match the
                    // plain draw byte for byte.
                    stretched->drawImageStretched(source.get(), 0, 0, 6, 6, 0, 0, 6, 6, opacity);
                    EXPECT_EQ(pixelsOf(*stretched), pixelsOf(*plain));
                }
                for (std::int32_t opacity : {0, -5}) {
                    auto target = clipBitmap(t, 6, 6, 8);
                    const auto before = pixelsOf(*target);
                    target->drawImageOpacity(source.get(), 0, 0, 0, 0, 6, 6, opacity);
                    // Even a stretch that would double the image draws nothing when the opacity is
                    // zero or below.
                    target->drawImageStretched(source.get(), 0, 0, 12, 12, 0, 0, 6, 6, opacity);
                    target->addImageOpacity(source.get(), 0, 0, 0, 0, 6, 6, opacity);
                    EXPECT_EQ(pixelsOf(*target), before);
                }
            }
        }
    }
}

TEST(DrawClipping, StretchedEqualSizesAreTheSameSizeDraw) {
    auto source = clipBitmap(kImageTypeBARGB, 6, 6, 9);
    auto a = clipBitmap(kImageTypeBRGB, 6, 6, 10), b = clipBitmap(kImageTypeBRGB, 6, 6, 10);
    // The argument order is target x, y, width and height, then source x, y, width and height;
    // equal 4 x 5 sizes make this the plain draw at opacity 140.
    a->drawImageStretched(source.get(), 1, 0, 4, 5, 1, 1, 4, 5, 140);
    b->drawImageOpacity(source.get(), 1, 0, 1, 1, 4, 5, 140);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
}

TEST(DrawClipping, StretchedSourceLeftOfItsImageSkipsTargetColumns) {
    auto source = clipBitmap(kImageTypeBRGB, 10, 1, 11);
    auto target = clipBitmap(kImageTypeBRGB, 30, 1, 12);
    const auto before = pixelsOf(*target);
    // Source columns -5..4 are stretched over target columns 0..19 at a scale of 2, so the ten
    // target columns mapped to source columns -5..-1 are skipped.
    target->drawImageStretched(source.get(), 0, 0, 20, 1, -5, 0, 10, 1, 255);
    for (std::int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(pixel(*target, x, 0), std::vector<std::uint8_t>(before.begin() + 3 * x, before.begin() + 3 * x + 3));
    }
    // For example, target column 13 shows source column (13 - 10) / 2 = 1.
    for (std::int32_t x = 10; x < 20; ++x) EXPECT_EQ(pixel(*target, x, 0), pixel(*source, (x - 10) / 2, 0)) << x;
}

// Only the clipped pixels' positions count: a mapping whose corners lie far
// outside both images draws what the part inside maps to, on every path and
// for every pair (the whole 10 x 10 target shows source pixel (2, 2)).
TEST(DrawClipping, StretchedFromCornersFarOutsideBothImages) {
    for (bool simd : {true, false}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (std::int32_t targetType : {kImageTypeBRGB, kImageTypeBARGB}) {
            for (std::int32_t sourceType : {kImageTypeBRGB, kImageTypeBARGB, kImageTypeBS}) {
                for (std::int32_t opacity : {255, 140}) {
                    auto source = clipBitmap(sourceType, 4, 4, 50);
                    auto far = clipBitmap(targetType, 10, 10, 51), near = clipBitmap(targetType, 10, 10, 51);
                    // 60000 target pixels over 4 source pixels is 15000 per source pixel; target
                    // column 0 lies 30000 in, which is source column 2, and row 0 lies 20000 in of
                    // 10000 per pixel, which is source row 2.
                    far->drawImageStretched(source.get(), -30000, -20000, 60000, 40000, 0, 0, 4, 4, opacity);
                    near->drawImageStretched(source.get(), 0, 0, 10, 10, 2, 2, 1, 1, opacity);
                    EXPECT_EQ(pixelsOf(*far), pixelsOf(*near)) << simd << " " << targetType << sourceType << opacity;
                    // Doubled, from a source rectangle reaching far past its
                    // image on every side: pixel X shows source pixel X / 2.
                    auto wide = clipBitmap(targetType, 10, 10, 51), doubled = clipBitmap(targetType, 10, 10, 51);
                    // 80000 over 40000 is a scale of 2, and target x maps to (x + 40000) / 2 -
                    // 20000 = x / 2, the same as the 8 x 8 draw below.
                    wide->drawImageStretched(source.get(), -40000, -40000, 80000, 80000, -20000, -20000, 40000, 40000,
                                             opacity);
                    doubled->drawImageStretched(source.get(), 0, 0, 8, 8, 0, 0, 4, 4, opacity);
                    EXPECT_EQ(pixelsOf(*wide), pixelsOf(*doubled)) << simd << " " << targetType << sourceType;
                }
            }
        }
    }
}

TEST(DrawClipping, CopyScaleAlphaAtZeroClearsA32BitTargetAndCopies24Bit) {
    auto source = clipBitmap(kImageTypeBRGB, 4, 4, 13);
    auto argb = clipBitmap(kImageTypeBARGB, 4, 4, 14);
    // The 9 x 9 rectangle at (1, 1) is clipped to the 3 x 3 corner of the 4 x 4 target, which an
    // alpha of 0 clears to four zero bytes per pixel.
    argb->copyImageScaleAlpha(source.get(), 1, 1, 0, 0, 9, 9, 0);
    for (std::int32_t y = 1; y < 4; ++y) {
        for (std::int32_t x = 1; x < 4; ++x) EXPECT_EQ(pixel(*argb, x, y), std::vector<std::uint8_t>(4, 0));
    }
    auto rgb = clipBitmap(kImageTypeBRGB, 4, 4, 15);
    // A 24-bit target has no alpha to scale, so the draw is a plain copy of the 24-bit source.
    rgb->copyImageScaleAlpha(source.get(), 0, 0, 0, 0, 4, 4, 0);
    EXPECT_EQ(pixelsOf(*rgb), pixelsOf(*source));
    auto bs = clipBitmap(kImageTypeBS, 4, 4, 16);
    auto rgb2 = clipBitmap(kImageTypeBRGB, 4, 4, 15);
    const auto before = pixelsOf(*rgb2);
    // From an 8-bit grey source into a 24-bit target, the call leaves the target as it was.
    rgb2->copyImageScaleAlpha(bs.get(), 0, 0, 0, 0, 4, 4, 0);
    EXPECT_EQ(pixelsOf(*rgb2), before);
}

TEST(DrawClipping, MaskedCopyWithoutA8BitMaskIsCopyScaleAlpha) {
    auto source = clipBitmap(kImageTypeBARGB, 6, 6, 17);
    auto notMask = clipBitmap(kImageTypeBRGB, 6, 6, 18);
    auto a = clipBitmap(kImageTypeBARGB, 6, 6, 19), b = clipBitmap(kImageTypeBARGB, 6, 6, 19);
    // A 24-bit image passed as the mask is not treated as a mask, so the call reduces to scaling
    // the source alpha by 90.
    a->copyImageMasked(source.get(), 0, 0, 0, 0, 6, 6, notMask.get(), 90, 0, 0);
    b->copyImageScaleAlpha(source.get(), 0, 0, 0, 0, 6, 6, 90);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
}

TEST(DrawClipping, MaskedCopyOutsideTheMaskUsesTheOpacity) {
    auto source = ImageBARGB::create(6, 2, true);
    source->setRect(0, 0, 6, 2, 0xFF102030);
    auto mask = ImageBS::create(3, 2);
    // Writing the 32-bit colour into the 8-bit mask gives grey 255 everywhere, and the next line
    // zeroes one pixel.
    mask->setRect(0, 0, 3, 2, 0xFFFFFFFF);  // grey 255
    mask->getPixelAddress(0, 0)[0] = 0;
    auto target = ImageBARGB::create(6, 2, true);
    // The mask covers target columns 3..5; columns 0..2 lie outside it.
    target->copyImageMasked(source.get(), 0, 0, 0, 0, 6, 2, mask.get(), 100, -3, 0);
    // Where there is no mask pixel, the opacity argument becomes the alpha.
    for (std::int32_t x = 0; x < 3; ++x) EXPECT_EQ(target->getPixelAddress(x, 0)[3], 100) << x;
    EXPECT_EQ(target->getPixelAddress(3, 0)[3], 0);
    EXPECT_EQ(target->getPixelAddress(4, 0)[3], 255);
    // A coverage of 0 sets only the alpha; the colour byte still takes the source's low byte,
    // 0x30.
    EXPECT_EQ(target->getPixelAddress(3, 0)[0], 0x30);
    // A table maps every coverage value first.
    std::uint8_t table[2] = {7, 9};
    // The table has 2 entries: coverage 0 maps to 7, and coverage 255 falls past the caller's
    // entries.
    target->copyImageMaskedRange(source.get(), 0, 0, 0, 0, 6, 2, mask.get(), 100, -3, 0, 2, table);
    EXPECT_EQ(target->getPixelAddress(3, 0)[3], 7);
    EXPECT_EQ(target->getPixelAddress(4, 0)[3], 0);  // entries past the caller's are 0
}

TEST(DrawClipping, FillMaskedWithAlphaZeroOrAWrongMaskDrawsNothing) {
    auto mask = clipBitmap(kImageTypeBS, 4, 4, 20);
    auto rgbMask = clipBitmap(kImageTypeBRGB, 4, 4, 20);
    for (std::int32_t t : {kImageTypeBRGB, kImageTypeBARGB}) {
        auto target = clipBitmap(t, 4, 4, 21);
        const auto before = pixelsOf(*target);
        // A colour whose alpha byte is zero leaves the target untouched.
        target->fillMasked(0, 0, 0, 0, 4, 4, 0x00FFFFFF, mask.get());
        // A 24-bit image passed as the mask draws nothing even with an opaque colour.
        target->fillMasked(0, 0, 0, 0, 4, 4, 0xFFFFFFFF, rgbMask.get());
        EXPECT_EQ(pixelsOf(*target), before);
        // The same opaque fill with the 8-bit grey mask does change the target.
        target->fillMasked(0, 0, 0, 0, 4, 4, 0xFFFFFFFF, mask.get());
        EXPECT_NE(pixelsOf(*target), before);
    }
}

TEST(DrawClipping, PlacementShortcutsUseTheImagesOwnOrigin) {
    auto source = clipBitmap(kImageTypeBARGB, 3, 3, 22);
    source->setOffset(-1, -2);  // raw (0, 0) shows at (1, 2): the anchor is at raw (-1, -2)
    auto a = clipBitmap(kImageTypeBRGB, 8, 8, 23), b = clipBitmap(kImageTypeBRGB, 8, 8, 23);
    // Drawn at (4, 4), the source's offset of (-1, -2) gives the explicit draw at (5, 6) from
    // source (1, 2) over its 3 x 3 pixels.
    a->drawImageAt(source.get(), 4, 4, 200);
    b->drawImageOpacity(source.get(), 5, 6, 1, 2, 3, 3, 200);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
    auto mask = clipBitmap(kImageTypeBS, 3, 3, 24);
    mask->setOffset(2, 2);
    // Mask offset (2, 2) anchors the fill at (4, 4) - (2, 2) = (2, 2), which reads the mask from
    // -2, -2 in the explicit fillMasked below.
    a->drawImageAnchoredBlended(4, 4, 0xC0FF8000, mask.get());
    b->fillMasked(2, 2, -2, -2, 3, 3, 0xC0FF8000, mask.get());
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
}

TEST(DrawClipping, TransformedByATranslationIsTheSameSizeDraw) {
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        // The 24-bit pair: a copy, or d + ((s - d) * o >> 8), on every path.
        for (std::int32_t opacity : {255, 180}) {
            auto source = clipBitmap(kImageTypeBRGB, 6, 5, 40);
            auto a = clipBitmap(kImageTypeBRGB, 9, 9, 41), b = clipBitmap(kImageTypeBRGB, 9, 9, 41);
            // The 7-wide clip cuts target columns 7 and 8 on both sides, so the transformed path
            // is checked against the clip too.
            a->setClipRect(Rect{0, 0, 7, 9});
            b->setClipRect(Rect{0, 0, 7, 9});
            // The last row of the matrix translates by (3, 2): source rectangle (1, 0) lands at
            // target (4, 2), the same as the draw on the next line.
            a->drawImageTransformed(source.get(), Matrix3x3{1, 0, 0, 0, 1, 0, 3, 2, 1}, 1, 0, 5, 5, opacity);
            b->drawImageOpacity(source.get(), 4, 2, 1, 0, 5, 5, opacity);
            EXPECT_EQ(pixelsOf(*a), pixelsOf(*b)) << simd << " " << opacity;
        }
    }
}

// Each path gives its own formula: SIMD OVER and compositeArgbOver differ.
TEST(DrawPaths, OverOfTwo32BitImagesFollowsThePathsOwnRule) {
    auto source = clipBitmap(kImageTypeBARGB, 16, 16, 25);
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto target = clipBitmap(kImageTypeBARGB, 16, 16, 26);
        auto expected = clipBitmap(kImageTypeBARGB, 16, 16, 26);
        target->drawImage(source.get(), 0, 0, 0, 0, 16, 16);
        // The switch decides whether drawImage takes the kernel or the portable per-pixel OVER, so
        // the expected image is built with whichever routine that path uses.
        if (useMmxKernels()) {
            kernelOverArgbArgb(expected->getPixelAddress(0, 0), expected->getPitch(), source->getPixelAddress(0, 0),
                               source->getPitch(), 16, 16);
        } else {
            for (std::int32_t y = 0; y < 16; ++y) {
                for (std::int32_t x = 0; x < 16; ++x) {
                    compositeArgbOver(expected->getPixelAddress(x, y), source->getPixelAddress(x, y));
                }
            }
        }
        EXPECT_EQ(pixelsOf(*target), pixelsOf(*expected)) << simd;
    }
}

// The scaled draw of a 32-bit source onto a 24-bit target: with SIMD the
// scale kernels' blend (d + ((s - d) * a >> 8), no shortcut), without it the
// portable 24/32 blend (the quotient truncated toward zero). 62 * (154 - 195)
// / 256 is -9.9: -10 on the first path, -9 on the second.
TEST(DrawPaths, Scaled24From32FollowsThePathsOwnRule) {
    auto source = ImageBARGB::create(1, 1, false);
    // One pixel with alpha 62: channel 0 gives 209 + (46 * 62 >> 8) = 220 on both paths, while
    // channel 2 gives -3534 / 256 = -13.8, which is 100 by shift and 101 by truncation.
    const std::uint8_t s[4] = {255, 154, 57, 62};
    std::copy(s, s + 4, source->getPixelAddress(0, 0));
    struct Case {
        const char* path;
        bool simd, avx2;
        std::vector<std::uint8_t> result;
    };
    const Case cases[] = {
        {"SIMD", true, true, {220, 185, 100}},
        {"SIMD without AVX2", true, false, {220, 185, 100}},
        {"portable", false, false, {220, 186, 101}},
    };
    for (const Case& c : cases) {
        const draw_test::SimdSwitch simdSwitch(c.simd);
        // ANDing keeps the flag off on processors without AVX2 and clears it for the case that
        // checks the steps without it.
        avx2KernelsEnabled = avx2KernelsEnabled && c.avx2;
        // One pixel, and a row long enough for the groups of four and eight.
        for (std::int32_t width : {1, 21}) {
            // Every target pixel is set to the same colour, so every column must give the same
            // result bytes.
            auto target = ImageBRGB::create(width, 1, 4, false);
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint8_t* d = target->getPixelAddress(x, 0);
                d[0] = 209;
                d[1] = 195;
                d[2] = 114;
            }
            // One source pixel scaled over the whole row at opacity 255, so only the source alpha
            // weights the blend.
            target->drawImageScaled(source.get(), 0, 0, width, 1, 0, 0, 1, 1, 255);
            for (std::int32_t x = 0; x < width; ++x) EXPECT_EQ(pixel(*target, x, 0), c.result) << c.path << " " << x;
        }
    }
}

// With SIMD the scaled 24-bit from 32-bit draw gives the bytes of the scale
// kernels (the integer forms, direct and row-buffered, plain and with an
// opacity) for any scale, with and without the AVX2 steps.
TEST(DrawPaths, Scaled24From32WithSimdGivesTheScaleKernelsBytes) {
    // A fixed seed makes the 600 rounds repeatable.
    std::mt19937 rng(209);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 600; ++round) {
        const draw_test::SimdSwitch simdSwitch(true);
        // Every third round runs without the AVX2 steps, when the processor has them at all.
        avx2KernelsEnabled = avx2KernelsEnabled && round % 3 != 0;
        auto source = clipBitmap(kImageTypeBARGB, 1 + rng() % 14, 1 + rng() % 14, rng());
        // On even rounds the alphas run in three-column bands of 0, 255 and 128 that shift by one
        // each row, which covers the clear and opaque cases; these rounds also use opacity 255.
        if (round % 2 == 0) {  // runs of clear and opaque pixels
            for (std::int32_t y = 0; y < source->getHeight(); ++y)
                for (std::int32_t x = 0; x < source->getWidth(); ++x)
                    source->getPixelAddress(x, y)[3] = (x / 3 + y) % 3 == 0 ? 0 : (x / 3 + y) % 3 == 1 ? 255 : 128;
        }
        auto target = clipBitmap(kImageTypeBRGB, 1 + rng() % 40, 1 + rng() % 30, rng());
        // The expected image starts as the target's bytes copied row by row, which keeps the rows
        // right whatever the pitch is.
        auto expected = clipBitmap(kImageTypeBRGB, target->getWidth(), target->getHeight(), 0);
        for (std::int32_t y = 0; y < target->getHeight(); ++y)
            std::copy_n(target->getPixelAddress(0, y), target->getWidth() * 3, expected->getPixelAddress(0, y));
        // Source rectangles may start half a pixel before the image, and target rectangles up to
        // two pixels before it, with sizes of up to 1.5 times the target, so clipping takes part
        // in most rounds.
        double sx = unit(rng) * source->getWidth() - 0.5, sy = unit(rng) * source->getHeight() - 0.5;
        const double sw = 0.5 + unit(rng) * source->getWidth(), sh = 0.5 + unit(rng) * source->getHeight();
        double dx = unit(rng) * target->getWidth() - 2, dy = unit(rng) * target->getHeight() - 2;
        const double dw = 0.5 + unit(rng) * target->getWidth() * 1.5, dh = 0.5 + unit(rng) * target->getHeight() * 1.5;
        const std::int32_t opacity = round % 2 == 0 ? 255 : 1 + static_cast<std::int32_t>(rng() % 254);
        target->drawImageScaled(source.get(), dx, dy, dw, dh, sx, sy, sw, sh, opacity);

        // The kernel over the pixels whose centres the drawn rectangle covers.
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        // clipScaled gives the target pixels whose centres the rectangle covers; when there are
        // none, the draw must change nothing.
        if (!clipScaled(*expected, *source, dx, dy, dw, dh, sx, sy, sw, sh, left, top, right, bottom)) {
            ASSERT_EQ(pixelsOf(*target), pixelsOf(*expected)) << "round " << round;
            continue;
        }
        // The source column for every target column between left and right, and on the next line
        // the source row for every target row.
        const auto xs = buildScaleCoordinates(dx, dw, sx, sw, left, right, 0, source->getWidth());
        const auto ys = buildScaleCoordinates(dy, dh, sy, sh, top, bottom, 0, source->getHeight());
        if (!xs.empty() && !ys.empty()) {
            // Two row buffers, each as wide as the column table, used by the buffered kernels.
            std::vector<std::uint32_t> buffers(2 * xs.size());
            ScaleArgs a{expected->getPixelAddress(left, top), expected->getPitch(), right - left, bottom - top,
                        source->getPixelAddress(0, 0), source->getPitch(), xs.data(), ys.data(), buffers.data(),
                        buffers.data() + xs.size()};
            // Buffered and direct kernels alternate in pairs of rounds; either must give the bytes
            // that the draw produced.
            const bool buffered = round % 4 < 2;
            // Opacity 255 or more takes the kernel without an opacity, matching how the draw picks
            // its path.
            if (opacity >= 255) {
                (buffered ? kernelScaleRgbArgbBuffered : kernelScaleRgbArgb)(a);
            } else {
                (buffered ? kernelScaleRgbArgbOpacityBuffered : kernelScaleRgbArgbOpacity)(a, opacity);
            }
        }
        ASSERT_EQ(pixelsOf(*target), pixelsOf(*expected)) << "round " << round;
    }
}

TEST(DrawPaths, PaletteAndRunCodedSourcesDrawOnlyOpaque) {
    auto indexed = makeImage(kImageTypeBI, 4, 4, 27);
    auto coded = makeImage(kImageTypeCRGB, 4, 4, 28);
    auto target = clipBitmap(kImageTypeBRGB, 4, 4, 29);
    const auto before = pixelsOf(*target);
    // An opacity below 255 leaves the target unchanged for palette and run-coded sources.
    target->drawImageOpacity(indexed.get(), 0, 0, 0, 0, 4, 4, 254);
    target->drawImageOpacity(coded.get(), 0, 0, 0, 0, 4, 4, 254);
    EXPECT_EQ(pixelsOf(*target), before);
    target->drawImage(indexed.get(), 0, 0, 0, 0, 4, 4);
    // At full opacity the palette entry is written with its low byte first: bits 0..7 in byte 0,
    // bits 8..15 in byte 1 and bits 16..23 in byte 2.
    const auto& palette = static_cast<const ImageBI&>(*indexed).getPalette();
    const std::uint32_t c = palette[static_cast<const ImageBI&>(*indexed).getPixelAddress(2, 3)[0]];
    EXPECT_EQ(pixel(*target, 2, 3),
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                         static_cast<std::uint8_t>(c >> 16)}));
}

TEST(DrawPaths, DamagedRunCodedBlocksDrawNothing) {
    auto coded = makeImage(kImageTypeCARGB, 4, 4, 30);
    // Point row 2 past the end of the block, then cut a run short.
    std::uint8_t* block = coded->getOrigin();
    const auto size = static_cast<std::uint32_t>(coded->getMemory().size());
    // The block size is stored low byte first in bytes 8 and 9 of the block.
    block[8] = static_cast<std::uint8_t>(size);
    block[9] = static_cast<std::uint8_t>(size >> 8);
    auto target = clipBitmap(kImageTypeBRGB, 4, 4, 31);
    const auto before = pixelsOf(*target);
    // A draw that includes the damaged row changes no pixel at all, not even in the rows before
    // it.
    target->drawImage(coded.get(), 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(pixelsOf(*target), before);
    // Limited to the first two rows, the same image draws.
    target->drawImage(coded.get(), 0, 0, 0, 0, 4, 2);  // rows 0 and 1 are intact
    EXPECT_NE(pixelsOf(*target), before);
}

TEST(DrawFilters, ScaledDrawTakesThePixelsWhoseCentresLieInside) {
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto source = ImageBRGB::create(1, 1, 1, false);
        source->setRect(0, 0, 1, 1, 0xFFFFFF);
        // A one-pixel-wide rectangle starting at 0.4 covers the centre 0.5 of column 0; starting
        // at 0.6 it covers only the centre 1.5 of column 1.
        for (auto [dx, column] : {std::pair{0.4, 0}, std::pair{0.6, 1}}) {
            auto target = ImageBRGB::create(3, 1, 1, false);
            target->drawImageScaled(source.get(), dx, 0, 1.0, 1.0, 0, 0, 1, 1, 255);
            for (std::int32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(target->getPixelAddress(x, 0)[0], x == column ? 255 : 0) << simd << " " << dx << " " << x;
            }
        }
    }
}

TEST(DrawFilters, BlurOfAWindowOutsideTheSourceClearsTheTarget) {
    auto source = makeImage(kImageTypeBARGB, 4, 4, 50);
    auto target = clipBitmap(kImageTypeBARGB, 6, 6, 51);
    // The source window starts at (10, 10), past the 4 x 4 source, and the 3 x 3 target rectangle
    // at (1, 1) is what the test checks.
    target->boxBlur(source.get(), 1, 1, 3, 3, 10, 10, 4, 4, 10, 10, 1, 1, 9);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 4;
            if (inside) {
                // Only the pixels inside the rectangle are checked: they must be four zero bytes.
                EXPECT_EQ(pixel(*target, x, y), std::vector<std::uint8_t>(4, 0)) << x << " " << y;
            }
        }
    }
}

TEST(DrawFilters, HueWrapsAroundAndTheIdentityIsACopy) {
    auto source = makeImage(kImageTypeBRGB, 4, 4, 52);
    auto a = clipBitmap(kImageTypeBRGB, 4, 4, 53), b = clipBitmap(kImageTypeBRGB, 4, 4, 53);
    // Hue -1 and hue 1535 give the same bytes, so the hue wraps modulo 1536.
    a->adjustHsl(source.get(), 0, 0, 0, 0, 4, 4, -1, 300, 10);
    b->adjustHsl(source.get(), 0, 0, 0, 0, 4, 4, 1535, 300, 10);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
    // 1536 + 40 wraps to 40, and 999 and -999 give the same result as 256 and -256.
    a->colorize(source.get(), 0, 0, 0, 0, 4, 4, 1536 + 40, 999, -999);
    b->colorize(source.get(), 0, 0, 0, 0, 4, 4, 40, 256, -256);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*b));
    // Hue 1536, the second argument 256 and the third 0 leave every pixel as it was.
    a->adjustHsl(source.get(), 0, 0, 0, 0, 4, 4, 1536, 256, 0);
    EXPECT_EQ(pixelsOf(*a), pixelsOf(*source));
}

TEST(DrawWaves, AmplitudeZeroCopiesIntoTheBandWithZerosAround) {
    auto source = makeImage(kImageTypeBRGB, 3, 2, 60);
    auto target = clipBitmap(kImageTypeBARGB, 8, 4, 61);
    const auto before = pixelsOf(*target);
    // With amplitude 0, the 3 x 2 source is drawn at (3, 1); the last two arguments, 1 and 6, set
    // the span of columns that the test expects the band to cover.
    target->drawHorizontalWave(source.get(), 3, 1, 0, 0, 3, 2, 0, 10, 0, 1, 6);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const auto got = pixel(*target, x, y);
            // Outside rows 1..2 and columns 1..6, the target keeps its old bytes.
            if (y < 1 || y > 2 || x < 1 || x > 6) {
                EXPECT_EQ(got, std::vector<std::uint8_t>(before.begin() + (y * 8 + x) * 4,
                                                         before.begin() + (y * 8 + x) * 4 + 4));
            } else if (x >= 3 && x < 6) {
                const std::uint8_t* s = static_cast<const ImageBitmap&>(*source).getPixelAddress(x - 3, y - 1);
                // The 24-bit source comes through unchanged, with an alpha of 255 on the 32-bit
                // target.
                EXPECT_EQ(got, (std::vector<std::uint8_t>{s[0], s[1], s[2], 255})) << x << " " << y;
            } else {
                // Band pixels that the source does not cover are cleared to zero.
                EXPECT_EQ(got, std::vector<std::uint8_t>(4, 0)) << x << " " << y;
            }
        }
    }
}

TEST(DrawWaves, ClippingAtTheTopContinuesTheWave) {
    for (bool horizontal : {true, false}) {
        auto source = makeImage(kImageTypeBARGB, 12, 12, 62);
        auto whole = clipBitmap(kImageTypeBARGB, 16, 16, 63), clipped = clipBitmap(kImageTypeBARGB, 16, 16, 63);
        // The clip removes the first five rows for the horizontal wave, or the first five columns
        // for the vertical one.
        clipped->setClipRect(horizontal ? Rect{0, 5, 16, 11} : Rect{5, 0, 11, 16});
        for (auto* t : {whole.get(), clipped.get()}) {
            if (horizontal)
                t->drawHorizontalWave(source.get(), 2, 1, 0, 0, 12, 12, 3, 7, 30, 0, 16);
            else
                t->drawVerticalWave(source.get(), 1, 2, 0, 0, 12, 12, 3, 7, 30, 0, 16);
        }
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 16; ++x) {
                // The clipped-away lines are skipped; every line after them must match the
                // unclipped draw, so the wave keeps its phase where the clip begins.
                if ((horizontal ? y : x) < 5) continue;
                ASSERT_EQ(pixel(*clipped, x, y), pixel(*whole, x, y)) << horizontal << " " << x << " " << y;
            }
        }
    }
}

TEST(DrawPaths, StretchedAddOf24BitImagesAddsWholeWhenOpaqueAndByAShiftOtherwise) {
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto source = ImageBRGB::create(1, 1, 1, false);
        source->setRect(0, 0, 1, 1, 0x646464);  // 100
        // At opacity 255 the source is added whole, 50 + 100 = 150; at 128 it is added as 128 *
        // 100 >> 8 = 50.
        for (auto [opacity, expected] : {std::pair{255, 150}, std::pair{128, 100}}) {
            auto target = ImageBRGB::create(2, 1, 1, false);
            target->setRect(0, 0, 2, 1, 0x323232);  // 50
            target->addImageStretched(source.get(), 0, 0, 2, 1, 0, 0, 1, 1, opacity);
            EXPECT_EQ(target->getPixelAddress(1, 0)[0], expected) << simd << " " << opacity;  // 50 + 128 * 100 >> 8
        }
    }
}

}  // namespace
}  // namespace lumo::image

namespace lumo::image {
namespace {

// Pieces of one source drawn apart, each counting its lines from where it
// starts, continue one wave: together they equal one whole draw.
TEST(DrawWaves, PiecesCountingFromTheirFirstLineMakeOneWave) {
    for (bool horizontal : {true, false}) {
        auto source = makeImage(kImageTypeBARGB, 12, 12, 64);
        auto whole = clipBitmap(kImageTypeBARGB, 16, 16, 65), pieces = clipBitmap(kImageTypeBARGB, 16, 16, 65);
        // The picture's lines are numbered from -3: a wave fixed to a point
        // three lines before the first.
        const std::int32_t first = -3;
        const auto draw = [&](ImageBitmap& t, std::int32_t from, std::int32_t count) {
            if (horizontal)
                t.drawHorizontalWave(source.get(), 2, 1 + from, 0, from, 12, count, 3, 5, 40, 0, 16, first + from);
            else
                t.drawVerticalWave(source.get(), 1 + from, 2, from, 0, count, 12, 3, 5, 40, 0, 16, first + from);
        };
        // The whole draw, followed by two pieces of 5 and 7 lines that must give the same bytes.
        draw(*whole, 0, 12);
        draw(*pieces, 0, 5);
        draw(*pieces, 5, 7);
        EXPECT_EQ(pixelsOf(*pieces), pixelsOf(*whole)) << horizontal;
        // Numbered from 0 instead, the same draw differs.
        auto shifted = clipBitmap(kImageTypeBARGB, 16, 16, 65);
        // Without the numbering argument the lines count from 0, which moves the wave by three
        // lines and changes the picture.
        if (horizontal)
            shifted->drawHorizontalWave(source.get(), 2, 1, 0, 0, 12, 12, 3, 5, 40, 0, 16);
        else
            shifted->drawVerticalWave(source.get(), 1, 2, 0, 0, 12, 12, 3, 5, 40, 0, 16);
        EXPECT_NE(pixelsOf(*shifted), pixelsOf(*whole)) << horizontal;
    }
}

}  // namespace
}  // namespace lumo::image
