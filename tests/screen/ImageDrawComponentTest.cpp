/*
 * Tests ImageDrawComponent, whose setters only stage changes. applyPendingChanges commits them,
 * returns whether anything changed, recomputes bounds, exactness and opacity, and invalidates the
 * affected area. Further tests cover hit testing by image alpha, bounds shaped by a source rect
 * and by resolution, and point mapping through the transform and its inverse. Each test starts
 * from a RecordingRoot holding one component at the origin with empty bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/ImageDrawComponent.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::ImageBARGB;
using lumo::image::ImageBRGB;
using lumo::imagecompo::ImageDrawComponent;
using namespace velmarin::test;

namespace {

// A 24-bit image, which the tests treat as having no alpha of its own.
std::shared_ptr<ImageBRGB> rgbImage(std::int32_t w, std::int32_t h) {
    return std::shared_ptr<ImageBRGB>(ImageBRGB::create(w, h, 1, true));
}

// A 32-bit image; byte 3 of each pixel is the alpha the hit tests read.
std::shared_ptr<ImageBARGB> argbImage(std::int32_t w, std::int32_t h) {
    return std::shared_ptr<ImageBARGB>(ImageBARGB::create(w, h, true));
}

struct ImageDrawFixture : testing::Test {
    ImageDrawFixture() { component = addNew<ImageDrawComponent>(root, 0, 0, Rect{}); }
    RecordingRoot root;
    ImageDrawComponent* component = nullptr;
};

}  // namespace

TEST_F(ImageDrawFixture, IdentityOnOpaqueImageIsOpaqueRotationIsNot) {
    auto image = rgbImage(40, 30);
    image->setOffset(-5, -7);  // image rectangle (5, 7, 40, 30)
    component->setImage(image);
    EXPECT_TRUE(component->applyPendingChanges());
    EXPECT_TRUE(component->isTransformIdentity());
    EXPECT_EQ(component->getBounds(), (Rect{5, 7, 40, 30}));
    EXPECT_TRUE(component->isExactRect());
    EXPECT_TRUE(component->isOpaque());
    EXPECT_EQ(component->getPendingChanges(), 0u);

    // A 45-degree turn of 40 x 30 has a bounding box about 49.5 wide, and its edges no longer fall
    // on pixel borders.
    component->setTransform(Matrix4::makeRotationZ(static_cast<float>(M_PI / 4)));
    component->applyPendingChanges();
    EXPECT_FALSE(component->isExactRect());
    EXPECT_FALSE(component->isOpaque());
    EXPECT_GT(component->getBounds().width, 40);

    // A translation by whole pixels stays exact; by half a pixel it does not.
    component->setTransform(Matrix4::makeTranslation(10, -3, 0));
    component->applyPendingChanges();
    // 5 + 10 = 15 and 7 - 3 = 4.
    EXPECT_EQ(component->getBounds(), (Rect{15, 4, 40, 30}));
    EXPECT_TRUE(component->isOpaque());
    component->setTransform(Matrix4::makeTranslation(10.5f, 0, 0));
    component->applyPendingChanges();
    EXPECT_FALSE(component->isOpaque());
}

// Each rule of opacity alone turns it off.
TEST_F(ImageDrawFixture, EveryOpacityConditionCounts) {
    auto opaque = rgbImage(8, 8);
    struct Case {
        const char* name;
        void (*apply)(ImageDrawComponent&);
    };
    const Case cases[] = {
        {"alpha 254", [](ImageDrawComponent& c) { c.setAlpha(254); }},
        {"blend mode", [](ImageDrawComponent& c) { c.setBlendMode(1); }},
        {"depth test", [](ImageDrawComponent& c) { c.setDepthTest(true); }},
        {"32-bit image", [](ImageDrawComponent& c) { c.setImage(argbImage(8, 8)); }},
        {"no image", [](ImageDrawComponent& c) { c.setImage(nullptr); }},
    };
    // Each case restores the opaque baseline and asserts it before applying its one change, so
    // only that change can turn opacity off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        component->setImage(opaque);
        component->setAlpha(255);
        component->setBlendMode(0);
        component->setDepthTest(false);
        component->applyPendingChanges();
        ASSERT_TRUE(component->isOpaque());
        c.apply(*component);
        component->applyPendingChanges();
        EXPECT_FALSE(component->isOpaque());
    }
}

// An alpha change re-evaluates opacity only: bounds staged on the component
// meanwhile survive the commit, and the area is repainted.
TEST_F(ImageDrawFixture, AlphaChangeKeepsBoundsAndInvalidates) {
    component->setImage(rgbImage(20, 10));
    component->applyPendingChanges();
    ASSERT_TRUE(component->isOpaque());
    component->setPendingBounds(Rect{1, 2, 3, 4});
    component->setAlpha(254);
    root.rects.clear();
    EXPECT_TRUE(component->applyPendingChanges());
    EXPECT_FALSE(component->isOpaque());
    // The staged bounds are committed as given, while the image bounds stay those of the 20 x 10
    // image.
    EXPECT_EQ(component->getBounds(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(component->getImageBounds(), (Rect{0, 0, 20, 10}));
    EXPECT_FALSE(root.rects.empty());

    // Setting the value it already has changes nothing.
    root.rects.clear();
    component->setAlpha(254);
    // Re-setting the same alpha stages nothing, so the commit reports no change and invalidates
    // nothing.
    EXPECT_FALSE(component->applyPendingChanges());
    EXPECT_TRUE(root.rects.empty());
}

// Moving the image repaints the old and the new area in one commit.
TEST_F(ImageDrawFixture, CommitInvalidatesOldAndNewArea) {
    component->setImage(rgbImage(10, 10));
    component->applyPendingChanges();
    root.rects.clear();
    component->setTransform(Matrix4::makeTranslation(100, 0, 0));
    EXPECT_TRUE(component->applyPendingChanges());
    Rect all;
    // The invalidation may come as several rects, so they are united before checking that both
    // areas are covered.
    for (const Rect& r : root.rects) lumo::uniteRects(all, all, r);
    EXPECT_TRUE(all.containsRect(Rect{0, 0, 10, 10}));
    EXPECT_TRUE(all.containsRect(Rect{100, 0, 10, 10}));
}

TEST_F(ImageDrawFixture, HitThresholdReadsImageAlpha) {
    auto image = argbImage(2, 1);
    image->getPixelAddress(0, 0)[3] = 127;
    image->getPixelAddress(1, 0)[3] = 128;
    component->setImage(image);
    component->setTransform(Matrix4::makeTranslation(10, 20, 0));
    component->applyPendingChanges();

    // After the translation, image pixel 0 sits at parent (10, 20) and pixel 1 at (11, 20).
    EXPECT_TRUE(component->acceptsPoint(10, 20));  // threshold 0 takes everything
    component->setHitAlphaThreshold(128);
    // Threshold 128 refuses alpha 127 and accepts 128.
    EXPECT_FALSE(component->acceptsPoint(10, 20));
    EXPECT_TRUE(component->acceptsPoint(11, 20));
    EXPECT_FALSE(component->acceptsPoint(12, 20));  // outside the image

    // A hit image takes over the test at once.
    auto hit = argbImage(2, 1);
    hit->getPixelAddress(0, 0)[3] = 255;
    // No commit is needed: the hit image's alphas decide the very next test.
    component->setSecondImage(hit);
    EXPECT_TRUE(component->acceptsPoint(10, 20));
    EXPECT_FALSE(component->acceptsPoint(11, 20));
}

TEST_F(ImageDrawFixture, SourceRectAndResolutionShapeTheBounds) {
    auto image = rgbImage(40, 30);
    image->setResolution({2, 1, 1, 2});
    component->setImage(image);
    component->applyPendingChanges();
    // Resolution {2, 1, 1, 2} doubles x and halves y, so 40 x 30 becomes 80 x 15.
    EXPECT_EQ(component->getBounds(), (Rect{0, 0, 80, 15}));

    component->setUseSourceRect(true);
    component->setSourceRect(10, 10, 100, 4);
    component->applyPendingChanges();
    // The width is cut to the image, 40 - 10 = 30, so the bounds become x 20, width 60, y 5,
    // height 2.
    EXPECT_EQ(component->getSourceRect(), (Rect{10, 10, 30, 4}));
    EXPECT_EQ(component->getBounds(), (Rect{20, 5, 60, 2}));
    EXPECT_TRUE(component->isOpaque());

    component->setSourceRect(50, 0, 10, 10);  // outside the image
    component->applyPendingChanges();
    EXPECT_TRUE(component->getBounds().isEmpty());
    EXPECT_FALSE(component->isOpaque());
}

TEST_F(ImageDrawFixture, PointMappingThroughBothMatrices) {
    component->setImage(rgbImage(10, 10));
    Matrix4 m;
    m.multiply(Matrix4::makeScale(2, 2, 1, 1), Matrix4::makeTranslation(5, 7, 0));
    component->setTransform(m);
    component->applyPendingChanges();
    auto to = component->mapToParent(3, 4);  // centre (3.5, 4.5) -> (12, 16)
    EXPECT_TRUE(to.valid);
    EXPECT_EQ(to.x, 12);
    EXPECT_EQ(to.y, 16);
    auto from = component->mapFromParent(12, 16);  // (12.5, 16.5) -> (3.75, 4.75)
    EXPECT_TRUE(from.valid);
    // 3.75 and 4.75 give 4 and 5, so the result is rounded rather than truncated.
    EXPECT_EQ(from.x, 4);
    EXPECT_EQ(from.y, 5);

    // A flat transform has no inverse, and nothing maps back.
    component->setTransform(Matrix4::makeScale(0, 1, 1, 1));
    component->applyPendingChanges();
    EXPECT_FALSE(component->getInverse().valid);
    EXPECT_FALSE(component->mapFromParent(0, 0).valid);
    component->setHitAlphaThreshold(1);
    EXPECT_FALSE(component->acceptsPoint(0, 0));
}
