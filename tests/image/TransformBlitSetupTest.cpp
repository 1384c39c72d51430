/*
 * Tests TransformBlitSetup::prepare, which fills a record describing a transformed blit from a
 * source image into a target. The record holds the covered target box, a fixed-point start and
 * per-pixel steps for source coordinates, the source rectangle, and target and source pointers
 * with row skip and pitch. Each test creates images, optionally sets offsets or a clip, calls
 * prepare and checks the fields. Table cases trace exact numbers. The other tests check that
 * degenerate inputs return false and clear valid, that a projective column changes only the box,
 * and that clip and image bounds both limit the box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/TransformBlitSetup.h"

using namespace lumo::image;
using lumo::Matrix3x3;
using lumo::Rect;

namespace {

// The matrix is row-major with translation in the third row: in the "moved by 3, 4" case, entries
// 6 and 7 shift the box by (3, 4).
constexpr Matrix3x3 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

TEST(TransformBlitSetupTest, PrepareFillsTheRecord) {
    struct Case {
        const char* name;
        Matrix3x3 matrix;
        std::int32_t targetOffsetX, targetOffsetY, sourceOffsetX, sourceOffsetY;
        std::int32_t src[4];
        Rect box;
        std::int32_t startU, startV, dudx, dvdx, dudy, dvdy;
        // Source coordinates use 8192 units per pixel. startU and startV sample the centre of the
        // first target pixel, so identity starts at 4096, half a pixel in.
        std::int32_t srcRect[4];  // in 1/8192 pixel
    };
    // Worked numbers: "doubled" maps 10 x 10 to a 20 x 20 box and steps half a source pixel, 4096,
    // per target pixel, starting at 2048. "Source cut to its extent" clips {-4, 5, 100, 100} to
    // the 16 x 16 source, giving {0, 5, 16, 11}. "Quarter turn" swaps the steps so that v falls by
    // 8192 per x.
    const Case cases[] = {
        {"identity", kIdentity, 0, 0, 0, 0, {0, 0, 10, 10}, {0, 0, 10, 10}, 4096, 4096, 8192, 0, 0, 8192,
         {0, 0, 81920, 81920}},
        {"doubled", {2, 0, 0, 0, 2, 0, 0, 0, 1}, 0, 0, 0, 0, {0, 0, 10, 10}, {0, 0, 20, 20}, 2048, 2048, 4096, 0, 0,
         4096, {0, 0, 81920, 81920}},
        {"moved by 3, 4", {1, 0, 0, 0, 1, 0, 3, 4, 1}, 0, 0, 0, 0, {0, 0, 10, 10}, {3, 4, 10, 10}, 4096, 4096, 8192, 0,
         0, 8192, {0, 0, 81920, 81920}},
        {"target offset", kIdentity, 5, 6, 0, 0, {0, 0, 10, 10}, {5, 6, 10, 10}, 4096, 4096, 8192, 0, 0, 8192,
         {0, 0, 81920, 81920}},
        {"source offset", kIdentity, 0, 0, 2, 3, {0, 0, 10, 10}, {0, 0, 10, 10}, 4096 + 2 * 8192, 4096 + 3 * 8192,
         8192, 0, 0, 8192, {2 * 8192, 3 * 8192, 81920, 81920}},
        {"source cut to its extent", kIdentity, 0, 0, 0, 0, {-4, 5, 100, 100}, {0, 5, 16, 11}, 4096, 4096 + 5 * 8192,
         8192, 0, 0, 8192, {0, 5 * 8192, 16 * 8192, 11 * 8192}},
        {"cut to the target", {1, 0, 0, 0, 1, 0, -5, 25, 1}, 0, 0, 0, 0, {0, 0, 16, 16}, {0, 25, 11, 5},
         4096 + 5 * 8192, 4096 - 25 * 8192 + 25 * 8192, 8192, 0, 0, 8192, {0, 0, 16 * 8192, 16 * 8192}},
        {"quarter turn", {0, 1, 0, -1, 0, 0, 10, 0, 1}, 0, 0, 0, 0, {0, 0, 10, 10}, {0, 0, 10, 10}, 4096, 81920 - 4096,
         0, -8192, 8192, 0, {0, 0, 81920, 81920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = ImageBARGB::create(40, 30, true);
        const auto source = ImageBRGB::create(16, 16, 4, true);
        target->setOffset(c.targetOffsetX, c.targetOffsetY);
        source->setOffset(c.sourceOffsetX, c.sourceOffsetY);
        TransformBlitSetup setup;
        ASSERT_TRUE(setup.prepare(*target, *source, c.matrix, c.src[0], c.src[1], c.src[2], c.src[3]));
        EXPECT_EQ((Rect{setup.x, setup.y, setup.width, setup.height}), c.box);
        EXPECT_EQ(setup.startU, c.startU);
        EXPECT_EQ(setup.startV, c.startV);
        EXPECT_EQ(setup.dudx, c.dudx);
        EXPECT_EQ(setup.dvdx, c.dvdx);
        EXPECT_EQ(setup.dudy, c.dudy);
        EXPECT_EQ(setup.dvdy, c.dvdy);
        EXPECT_EQ(setup.srcLeft, c.srcRect[0]);
        EXPECT_EQ(setup.srcTop, c.srcRect[1]);
        EXPECT_EQ(setup.srcWidth, c.srcRect[2]);
        EXPECT_EQ(setup.srcHeight, c.srcRect[3]);
        EXPECT_EQ(setup.target, target->getPixelAddress(setup.x, setup.y));
        // Target rows are 40 * 4 = 160 bytes, so the skip is the rest of a row after width pixels,
        // for example 160 - 40 = 120 for the identity box.
        EXPECT_EQ(setup.targetRowSkip, 160 - setup.width * 4);
        EXPECT_EQ(setup.source, source->getPixelAddress(0, 0));
        // A pitch of -48, minus 16 * 3 bytes, means the source rows run upward in memory from
        // pixel (0, 0).
        EXPECT_EQ(setup.sourcePitch, -48);
    }
}

TEST(TransformBlitSetupTest, NothingToDraw) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Matrix3x3 matrix;
        std::int32_t src[4];
    };
    const Case cases[] = {
        {"determinant 0", {1, 2, 0, 2, 4, 0, 0, 0, 1}, {0, 0, 10, 10}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 10, 10}},
        {"NaN entry", {kNaN, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 10, 10}},
        {"infinite translation", {1, 0, 0, 0, 1, 0, kInf, 0, 1}, {0, 0, 10, 10}},
        {"empty source rectangle", kIdentity, {0, 0, 0, 10}},
        {"source rectangle outside the source", kIdentity, {16, 0, 10, 10}},
        {"mapped outside the target", {1, 0, 0, 0, 1, 0, -100, 0, 1}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        const auto target = ImageBARGB::create(40, 30, true);
        const auto source = ImageBRGB::create(16, 16, 4, false);
        TransformBlitSetup setup;
        // valid is set first so that the check proves prepare clears it on failure rather than
        // merely leaving it false.
        setup.valid = true;
        EXPECT_FALSE(setup.prepare(*target, *source, c.matrix, c.src[0], c.src[1], c.src[2], c.src[3])) << c.name;
        EXPECT_FALSE(setup.valid) << c.name;
    }
}

TEST(TransformBlitSetupTest, ProjectiveMatrixOnlyChangesTheBox) {
    const auto target = ImageBARGB::create(100, 100, true);
    const auto source = ImageBRGB::create(10, 10, 1, false);
    TransformBlitSetup setup;
    // W = 1 + x / 10: the corners at x = 10 are halved, so x reaches 20 only.
    ASSERT_TRUE(setup.prepare(*target, *source, {4, 0, 0.1f, 0, 4, 0, 0, 0, 1}, 0, 0, 10, 10));
    // At x = 0, W stays 1, so y reaches 4 * 10 = 40 and the height is 40.
    EXPECT_EQ((Rect{setup.x, setup.y, setup.width, setup.height}), (Rect{0, 0, 20, 40}));
}

TEST(TransformBlitSetupTest, TargetClipAndBoundsLimitTheBox) {
    const auto target = ImageBARGB::create(40, 30, true);
    const auto source = ImageBRGB::create(16, 16, 4, false);
    target->setClipRect(Rect{10, -100, 1000, 1000});  // larger than the image
    TransformBlitSetup setup;
    ASSERT_TRUE(setup.prepare(*target, *source, {4, 0, 0, 0, 4, 0, 0, 0, 1}, 0, 0, 16, 16));
    // Scaling 16 x 16 by 4 covers 64 x 64 from the origin. Cutting that to the clip's left edge at
    // 10 and to the 40 x 30 image gives {10, 0, 30, 30}.
    EXPECT_EQ((Rect{setup.x, setup.y, setup.width, setup.height}), (Rect{10, 0, 30, 30}));
}
