// Cross-fades by ratio and by mask, the dissolve patterns, and cross-fades
// given rectangles that reach outside the clip rectangle or the sources.

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "image/draw/DrawRoutines.h"
#include "tests/image/draw/DrawTestImages.h"

namespace lumo::image {
namespace {

using draw_test::makeImage;
using draw_test::pixelsOf;

// Builds a seeded test image of the given type and size and hands its ownership over as an
// ImageBitmap, so the tests can reach getPixelAddress; the static_cast relies on makeImage
// producing a bitmap for every type passed here.
std::unique_ptr<ImageBitmap> fadeBitmap(std::int32_t type, std::int32_t w, std::int32_t h, std::uint32_t seed) {
    return std::unique_ptr<ImageBitmap>(static_cast<ImageBitmap*>(makeImage(type, w, h, seed).release()));
}

// Which image the dissolve takes at each pixel, by the rotations as the
// pattern is described: each byte rotated left by dx mod 8, the word rotated
// left by (dy mod 4) * 8 + 8, the lowest byte for the first row and the word
// rotated by 8 per row; per pixel the row byte is rotated left by one and the
// bit rotated out picks A.
std::vector<bool> dissolveChoice(std::uint32_t pattern, std::int32_t dx, std::int32_t dy, std::int32_t w,
                                 std::int32_t h) {
    // Worked case for pattern 0xAA55AA55 with dx = 1 and dy = 0: each byte rotated by 1 swaps 0xAA
    // and 0x55, giving 0x55AA55AA, and the rotation by 8 gives 0xAA55AA55. The first row's byte is
    // 0x55, so x = 0 takes B and x = 1 takes A.
    std::uint32_t word = 0;
    for (int b = 0; b < 4; ++b) {
        const auto byte = static_cast<std::uint8_t>(pattern >> (8 * b));
        // Each byte is rotated on its own, so the bits never cross into the neighbouring byte; the
        // callers here pass only non-negative dx and dy.
        word |= static_cast<std::uint32_t>(std::rotl(byte, dx % 8)) << (8 * b);
    }
    // The word rotation depends only on dy mod 4, so the pattern repeats every four rows of target
    // position.
    word = std::rotl(word, (dy % 4) * 8 + 8);
    std::vector<bool> out;
    for (std::int32_t y = 0; y < h; ++y) {
        // The low byte of the current word is the row's byte; its eight bits repeat across any
        // width because eight rotations bring it back.
        auto byte = static_cast<std::uint8_t>(word);
        for (std::int32_t x = 0; x < w; ++x) {
            // The top bit is read before the rotation, which is the bit that the rotate-left moves
            // out; a set bit means the pixel comes from A.
            out.push_back((byte & 0x80) != 0);
            byte = std::rotl(byte, 1);
        }
        // Rotating by a whole byte puts the next byte in the low position for the next row.
        word = std::rotl(word, 8);
    }
    return out;
}

// Level 0 takes every pixel from B and level 16 takes every pixel from A, with 0xAA55AA55 as the
// half-way level.
TEST(Dissolve, PatternsGrowByTwoBitsAndKeepTheLevelBelow) {
    EXPECT_EQ(kDissolvePatterns[0], 0u);
    EXPECT_EQ(kDissolvePatterns[8], 0xAA55AA55u);
    EXPECT_EQ(kDissolvePatterns[16], 0xFFFFFFFFu);
    // Each level adds exactly two set bits and keeps every bit of the level below, so raising the
    // level only moves pixels from B to A.
    for (std::size_t k = 1; k < kDissolvePatterns.size(); ++k) {
        EXPECT_EQ(std::popcount(kDissolvePatterns[k]), static_cast<int>(2 * k)) << k;
        EXPECT_EQ(kDissolvePatterns[k] & kDissolvePatterns[k - 1], kDissolvePatterns[k - 1]) << k;
    }
    // Higher ratios give lower levels, so fewer pixels come from A: ratios 1 and 14 take all of A,
    // 128 takes half, 239 and 254 take one level.
    EXPECT_EQ(dissolveLevel(1), 16);
    EXPECT_EQ(dissolveLevel(14), 16);
    EXPECT_EQ(dissolveLevel(15), 15);
    EXPECT_EQ(dissolveLevel(128), 8);
    EXPECT_EQ(dissolveLevel(239), 1);
    EXPECT_EQ(dissolveLevel(254), 1);
}

// Without SIMD the 24-bit cross-fades take every pixel whole from A or B.
TEST(Dissolve, PortableCrossFadeFollowsThePatternAnchoredToTheTarget) {
    // The switch turns the SIMD kernels off for this scope, so the portable dissolve is the path
    // under test.
    const draw_test::SimdSwitch simd(false);
    // Both sources are 24-bit, which is the pairing that dissolves instead of blending.
    auto a = fadeBitmap(kImageTypeBRGB, 20, 12, 1), b = fadeBitmap(kImageTypeBRGB, 20, 12, 2);
    for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
        const std::int32_t bpp = type == kImageTypeBRGB ? 3 : 4;
        for (std::int32_t ratio : {1, 14, 15, 100, 128, 200, 239, 254}) {
            for (std::int32_t dx : {0, 1, 5, 9}) {
                for (std::int32_t dy : {0, 1, 3, 6}) {
                    // A fresh seeded target for every combination, because each cross-fade
                    // overwrites the pixels the next check reads.
                    auto target = fadeBitmap(type, 24, 16, 3);
                    // Draws an 11 x 7 rectangle at target (dx, dy), reading A from (2, 1) and B
                    // from (3, 2).
                    target->drawImagesCrossFade(a.get(), b.get(), dx, dy, 2, 1, 3, 2, 11, 7, ratio);
                    // The expected choices use the target position dx, dy, not either source
                    // position, which is what anchors the pattern to the target.
                    const auto pick = dissolveChoice(kDissolvePatterns[dissolveLevel(ratio)], dx, dy, 11, 7);
                    for (std::int32_t y = 0; y < 7; ++y) {
                        for (std::int32_t x = 0; x < 11; ++x) {
                            const std::uint8_t* d = target->getPixelAddress(dx + x, dy + y);
                            const std::uint8_t* s = pick[static_cast<std::size_t>(y * 11 + x)]
                                                        ? a->getPixelAddress(2 + x, 1 + y)
                                                        : b->getPixelAddress(3 + x, 2 + y);
                            // Only the three colour bytes are compared, since the chosen pixel is
                            // copied whole from the 24-bit source.
                            ASSERT_TRUE(d[0] == s[0] && d[1] == s[1] && d[2] == s[2])
                                << ratio << " " << dx << " " << dy << " " << x << " " << y;
                            if (bpp == 4) {
                                // On a 32-bit target the dissolved pixel is made opaque.
                                ASSERT_EQ(d[3], 255);
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(Dissolve, HalfRatioTakesHalfOfEveryCellAndMovesWithTheTarget) {
    const draw_test::SimdSwitch simd(false);
    // Only A is filled with white, so a first byte of 255 in the result marks a pixel taken from
    // A.
    auto a = ImageBRGB::create(8, 4, 1, false), b = ImageBRGB::create(8, 4, 1, false);
    a->setRect(0, 0, 8, 4, 0xFFFFFF);
    auto left = ImageBRGB::create(9, 4, 1, false), right = ImageBRGB::create(9, 4, 1, false);
    // Ratio 128 is level 8, the 0xAA55AA55 pattern, so half of the 32 pixels come from A.
    left->drawImagesCrossFade(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 8, 4, 128);
    // The same draw shifted one target column to the right; with the pattern anchored to the
    // target, every choice should flip.
    right->drawImagesCrossFade(a.get(), b.get(), 1, 0, 0, 0, 0, 0, 8, 4, 128);
    int fromA = 0, same = 0;
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // Column x of the left result is compared with column x + 1 of the right, the same
            // source pixel drawn at the next target column.
            fromA += left->getPixelAddress(x, y)[0] == 255;
            same += left->getPixelAddress(x, y)[0] == right->getPixelAddress(x + 1, y)[0];
        }
    }
    EXPECT_EQ(fromA, 16);
    EXPECT_EQ(same, 0);  // 0xAA / 0x55 rows: one column further flips every choice
}

TEST(CrossFade, SimdCrossFadeOfTwo24BitImagesBlendsByTheWeight) {
    const draw_test::SimdSwitch simd(true);
    // The blend formula below belongs to the SIMD kernels, so the test is skipped when none are
    // available rather than checked against the portable dissolve.
    if (!useMmxKernels()) GTEST_SKIP() << "no SIMD kernels on this processor";
    auto a = fadeBitmap(kImageTypeBRGB, 6, 3, 4), b = fadeBitmap(kImageTypeBRGB, 6, 3, 5);
    for (std::int32_t ratio : {1, 77, 128, 254}) {
        // A 32-bit target receives the blended colour with alpha set to 255.
        auto target = fadeBitmap(kImageTypeBARGB, 6, 3, 6);
        target->drawImagesCrossFade(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 6, 3, ratio);
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 6; ++x) {
                const std::uint8_t *d = target->getPixelAddress(x, y), *p = a->getPixelAddress(x, y),
                                   *q = b->getPixelAddress(x, y);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(d[c], static_cast<std::uint8_t>(q[c] + ((255 - ratio) * (p[c] - q[c]) >> 8)));
                ASSERT_EQ(d[3], 255);
            }
        }
    }
}

// With d = q + ((p - q) * m >> 8), mask 0 gives q exactly, while mask 255 on p = 255 and q = 0
// gives 255 * 255 >> 8 = 254.
TEST(CrossFade, MaskZeroGivesBAndMask255FallsOneStepShortOfA) {
    // The same formula is required on both paths and for both target types.
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (std::int32_t type : {kImageTypeBRGB, kImageTypeBARGB}) {
            auto a = fadeBitmap(kImageTypeBRGB, 7, 3, 7), b = fadeBitmap(kImageTypeBRGB, 7, 3, 8);
            auto mask = ImageBS::create(9, 4);
            for (std::int32_t x = 0; x < 9; ++x) {
                // Row 1 alternates between the two end values, and row 2 ramps by 30 per column up
                // to 240.
                mask->getPixelAddress(x, 1)[0] = (x & 1) ? 255 : 0;
                mask->getPixelAddress(x, 2)[0] = static_cast<std::uint8_t>(x * 30);
            }
            auto target = fadeBitmap(type, 9, 4, 9);
            // The 7 x 3 rectangle lands at target (1, 1), the same place as mask rows 1 and 2 from
            // column 1.
            target->drawImagesCrossFadeMasked(a.get(), b.get(), 1, 1, 0, 0, 0, 0, 7, 3, mask.get());
            for (std::int32_t y = 1; y < 3; ++y) {
                for (std::int32_t x = 1; x < 8; ++x) {
                    // The mask is read at the target coordinates, while A and B are read one
                    // column and one row back.
                    const std::int32_t m = mask->getPixelAddress(x, y)[0];
                    const std::uint8_t *d = target->getPixelAddress(x, y), *p = a->getPixelAddress(x - 1, y - 1),
                                       *q = b->getPixelAddress(x - 1, y - 1);
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(d[c], static_cast<std::uint8_t>(q[c] + ((p[c] - q[c]) * m >> 8)))
                            << simd << " " << type << " " << x << " " << y;
                    }
                }
            }
        }
    }
}

TEST(CrossFade, TwoTransparentArgbImagesClearTheTargetAlpha) {
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto a = ImageBARGB::create(2, 1, true), b = ImageBARGB::create(2, 1, true);
        // A is red but fully transparent, so neither source contributes any weight.
        a->setRect(0, 0, 2, 1, 0x00FF0000);
        auto target = ImageBARGB::create(2, 1, true);
        target->setRect(0, 0, 2, 1, 0xFF112233);
        // With both alphas zero the weighted total is zero, which sets the target alpha to 0 on
        // either path.
        target->crossFadeImages(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 2, 1, 90);
        EXPECT_EQ(target->getPixelAddress(1, 0)[3], 0) << simd;
    }
}

TEST(CrossFade, PortableReplacingCrossFadesFollowTheirFormulas) {
    const draw_test::SimdSwitch simd(false);
    for (std::int32_t aType : {kImageTypeBRGB, kImageTypeBARGB}) {
        for (std::int32_t bType : {kImageTypeBRGB, kImageTypeBARGB}) {
            // Two 24-bit sources take the dissolve path, which is checked by the dissolve tests.
            if (aType == kImageTypeBRGB && bType == kImageTypeBRGB) continue;  // the dissolve
            auto a = fadeBitmap(aType, 5, 4, 30), b = fadeBitmap(bType, 5, 4, 31);
            for (std::int32_t ratio : {1, 60, 128, 254}) {
                auto target = fadeBitmap(kImageTypeBARGB, 5, 4, 32);
                // The starting bytes are kept for the zero-weight case, where the colour must stay
                // as it was.
                const auto before = pixelsOf(*target);
                target->crossFadeImages(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 5, 4, ratio);
                for (std::int32_t y = 0; y < 4; ++y) {
                    for (std::int32_t x = 0; x < 5; ++x) {
                        const std::uint8_t *d = target->getPixelAddress(x, y), *p = a->getPixelAddress(x, y),
                                           *q = b->getPixelAddress(x, y);
                        if (aType == kImageTypeBARGB && bType == kImageTypeBARGB) {
                            // Each source is weighted by its own alpha: for alpha 255 in A, 128 in
                            // B and ratio 60, w1 = 49725 and w2 = 7680, so total = 57405 and the
                            // alpha becomes 57405 / 255 = 225.
                            const std::int32_t w1 = p[3] * (255 - ratio), w2 = q[3] * ratio, total = w1 + w2;
                            if (total == 0) {
                                ASSERT_EQ(d[3], 0);
                                // With no weight the alpha goes to 0 and the colour is left as it
                                // was; only byte 0 is checked.
                                ASSERT_EQ(d[0], before[static_cast<std::size_t>((y * 5 + x) * 4)]);
                                continue;
                            }
                            for (int c = 0; c < 3; ++c) ASSERT_EQ(d[c], (w1 * p[c] + w2 * q[c]) / total);
                            ASSERT_EQ(d[3], total / 255);
                        } else {
                            // When either source is 24-bit, the blend is linear in the ratio with
                            // a truncating division: p = 10, q = 250 and ratio 128 give 10 + 30720
                            // / 255 = 130, and the result is opaque.
                            for (int c = 0; c < 3; ++c) ASSERT_EQ(d[c], p[c] + (q[c] - p[c]) * ratio / 255);
                            ASSERT_EQ(d[3], 255);
                        }
                    }
                }
            }
        }
    }
}

TEST(CrossFade, EndRatiosDrawOrCopyOneImage) {
    auto a = fadeBitmap(kImageTypeBARGB, 5, 5, 10), b = fadeBitmap(kImageTypeBARGB, 5, 5, 11);
    auto target = fadeBitmap(kImageTypeBARGB, 5, 5, 12);
    auto copy = fadeBitmap(kImageTypeBARGB, 5, 5, 12);
    // Ratio 0 is the same as copying A with its alpha.
    target->crossFadeImages(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 5, 5, 0);
    copy->copyImageAlpha(a.get(), 0, 0, 0, 0, 5, 5);
    EXPECT_EQ(pixelsOf(*target), pixelsOf(*copy));
    // A ratio above 255 is the same as copying B with its alpha.
    target->crossFadeImages(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 5, 5, 300);
    copy->copyImageAlpha(b.get(), 0, 0, 0, 0, 5, 5);
    EXPECT_EQ(pixelsOf(*target), pixelsOf(*copy));
    // crossFadeImages between the ends on a 24-bit target draws nothing.
    auto rgb = fadeBitmap(kImageTypeBRGB, 5, 5, 13);
    const auto before = pixelsOf(*rgb);
    // A ratio between the ends on a 24-bit target leaves every byte as it was.
    rgb->crossFadeImages(a.get(), b.get(), 0, 0, 0, 0, 0, 0, 5, 5, 128);
    EXPECT_EQ(pixelsOf(*rgb), before);
}

// Rectangles reaching past the clip rectangle and past either source are cut
// (AddressSanitizer reports any read or write outside the images).
TEST(CrossFade, RectanglesOutsideTheImagesTouchOnlyTheirPixels) {
    // A fixed seed makes the 300 rounds per path repeatable.
    std::mt19937 rng(17);
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        for (int round = 0; round < 300; ++round) {
            const std::int32_t aType = (rng() & 1) ? kImageTypeBARGB : kImageTypeBRGB;
            const std::int32_t bType = (rng() & 1) ? kImageTypeBARGB : kImageTypeBRGB;
            auto a = fadeBitmap(aType, 1 + rng() % 9, 1 + rng() % 9, rng());
            auto b = fadeBitmap(bType, 1 + rng() % 9, 1 + rng() % 9, rng());
            auto target = fadeBitmap((rng() & 1) ? kImageTypeBARGB : kImageTypeBRGB, 10, 8, rng());
            auto mask = ImageBS::create(1 + rng() % 12, 1 + rng() % 12);
            // The clip origin lies within 0..3, so the 6 x 5 clip rectangle always fits inside the
            // 10 x 8 target.
            target->setClipRect(Rect{static_cast<std::int32_t>(rng() % 4), static_cast<std::int32_t>(rng() % 4), 6, 5});
            // Offsets run from -12 to 11, so rectangles start before and after each image.
            auto v = [&] { return static_cast<std::int32_t>(rng() % 24) - 12; };
            const std::int32_t dx = v(), dy = v(), ax = v(), ay = v(), bx = v(), by = v();
            // Widths and heights run from -4 to 19, which covers empty and negative sizes, and
            // ratios run from -20 to 279, which covers values past both ends.
            const std::int32_t w = v() + 8, h = v() + 8, ratio = static_cast<std::int32_t>(rng() % 300) - 20;
            // The snapshot is taken once, so all five draws stack up and only the pixels outside
            // the clip rectangle are compared afterwards.
            const auto before = pixelsOf(*target);
            target->drawImagesCrossFade(a.get(), b.get(), dx, dy, ax, ay, bx, by, w, h, ratio);
            target->drawImagesCrossFadeMasked(a.get(), b.get(), dx, dy, ax, ay, bx, by, w, h, mask.get());
            target->crossFadeImages(a.get(), b.get(), dx, dy, ax, ay, bx, by, w, h, ratio);
            target->crossFadeImagesPadded(a.get(), b.get(), dx, dy, ax, ay, bx, by, w, h, ratio);
            target->copyImageMasked(a.get(), dx, dy, ax, ay, w, h, mask.get(), ratio, bx, by);
            // Nothing outside the clip rectangle changed.
            const Rect clip = target->getClipRect();
            const auto after = pixelsOf(*target);
            const std::int32_t bpp = target->getBytesPerPixel();
            for (std::int32_t y = 0; y < 8; ++y) {
                for (std::int32_t x = 0; x < 10; ++x) {
                    // Pixels inside the clip rectangle may change in any way; only the ones
                    // outside it are checked.
                    if (x >= clip.x && x < clip.right() && y >= clip.y && y < clip.bottom()) continue;
                    for (std::int32_t c = 0; c < bpp; ++c) {
                        const auto i = static_cast<std::size_t>((y * 10 + x) * bpp + c);
                        ASSERT_EQ(after[i], before[i]) << round << " " << x << " " << y;
                    }
                }
            }
        }
    }
}

TEST(CrossFadePadded, RatioZeroKeepsTheFirstImageAndClearsTheRest) {
    auto a = fadeBitmap(kImageTypeBARGB, 4, 3, 20), b = fadeBitmap(kImageTypeBARGB, 8, 8, 21);
    auto target = fadeBitmap(kImageTypeBARGB, 8, 6, 22);
    // Source offset (-2, -1) places A's 4 x 3 pixels at target columns 2..5 and rows 1..3.
    target->crossFadeImagesPadded(a.get(), b.get(), 0, 0, -2, -1, 0, 0, 8, 6, 0);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const std::uint8_t* d = target->getPixelAddress(x, y);
            const bool inA = x >= 2 && x < 6 && y >= 1 && y < 4;
            for (int c = 0; c < 4; ++c) {
                // Outside A every byte, alpha included, is cleared to zero, even though B covers
                // the whole rectangle.
                ASSERT_EQ(d[c], inA ? a->getPixelAddress(x - 2, y - 1)[c] : 0) << x << " " << y;
            }
        }
    }
}

TEST(CrossFadePadded, OverlapIsCrossFadedAndEachSourceAloneTakesItsShare) {
    const draw_test::SimdSwitch simd(false);
    auto a = ImageBARGB::create(4, 1, true), b = ImageBARGB::create(4, 1, true);
    // In memory the bytes are 0xFF, 0, 0, 0xFF: byte 0 is 255 and the pixel is opaque.
    a->setRect(0, 0, 4, 1, 0xFF0000FF);
    // Byte 2 is the colour here, so byte 0 of B is 0.
    b->setRect(0, 0, 4, 1, 0xFFFF0000);
    auto target = ImageBARGB::create(8, 1, true);
    target->setRect(0, 0, 8, 1, 0xFFFFFFFF);
    // A covers target columns 0..3, B columns 2..5; 6 and 7 have neither.
    target->crossFadeImagesPadded(a.get(), b.get(), 0, 0, 0, 0, -2, 0, 8, 1, 51);
    const auto alpha = [&](std::int32_t x) { return target->getPixelAddress(x, 0)[3]; };
    EXPECT_EQ(alpha(0), 204);  // A at opacity 255 - 51
    EXPECT_EQ(alpha(2), 255);  // both opaque
    // At column 2 the weights are 255 * 204 and 255 * 51; the colour is (255 * 204 * 255 + 0) /
    // (255 * 255) = 204.
    EXPECT_EQ(target->getPixelAddress(2, 0)[0], (255 * 204) / 255);
    EXPECT_EQ(alpha(4), 51);  // B at opacity 51
    // Both uncovered pixels, eight bytes in all, are cleared to zero.
    EXPECT_EQ(std::vector<std::uint8_t>(target->getPixelAddress(6, 0), target->getPixelAddress(6, 0) + 8),
              std::vector<std::uint8_t>(8, 0));
}

}  // namespace
}  // namespace lumo::image
