/*
 * Checks how an ImageLayer turns property values into live draw state. Values given to setProperty
 * are pending: they read back as given until update() applies them, after which reads return the
 * live state, with numbers floored, clamped or rounded. The tests cover defaults, the conversion
 * of each kind of value, flags and clipping, images loaded through the shared resource cache, when
 * filters run again, and the matrix each transform kind yields. Every layer comes from the
 * fixture's world over the four-picture scenario.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/cache/ImageResourceCache.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "tests/layers/image/ImageLayerFixture.h"

namespace {

using velmarin::test::ImageLayerTest;
namespace p = tov::imageprop;

using PropertiesTest = ImageLayerTest;

TEST_F(PropertiesTest, StartsHiddenUntouchableAffineAndEmpty) {
    auto layer = world_->newLayer();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getProperty(p::kMouseEnabled), 0.0);
    EXPECT_EQ(layer->getProperty(p::kMouseTransparent), 1.0);
    EXPECT_EQ(layer->getProperty(p::kImage), -1.0);
    EXPECT_EQ(layer->getProperty(p::kHitImage), -1.0);
    EXPECT_EQ(layer->getProperty(p::kTransformKind), 0.0);
    EXPECT_EQ(layer->getProperty(p::kSx), 1.0);
    EXPECT_EQ(layer->getProperty(p::kSx3d + 2), 1.0);
    EXPECT_EQ(layer->getProperty(p::kAutoZMax), 0x3FFFFFFF);
    EXPECT_EQ(layer->getProperty(p::kOpacity), 1.0);
    EXPECT_EQ(layer->getTransform(), lumo::gl::Matrix4::identity());
    EXPECT_EQ(layer->getImage(), nullptr);
    EXPECT_STREQ(layer->typeName(), "ImageLayer");
    EXPECT_EQ(layer->component(), layer.get());
    EXPECT_EQ(layer->animationTarget(), layer.get());
    EXPECT_STREQ(layer->propertyInfo(71)->name, "DEPTH_TEST_ENABLED");
    // propertyInfo returns null for indices without an entry, here 20 and 72.
    EXPECT_EQ(layer->propertyInfo(20), nullptr);
    EXPECT_EQ(layer->propertyInfo(72), nullptr);
}

TEST_F(PropertiesTest, PendingValuesReadBackUntilTheUpdateThenTheLiveState) {
    auto layer = world_->addLayer(1, {{p::kX, 10}, {p::kY, 20}});
    layer->setProperty(p::kX, 33.7);
    layer->setProperty(p::kOpacity, 0.3);
    layer->setProperty(19, 4.5);
    EXPECT_EQ(layer->getProperty(p::kX), 33.7);
    EXPECT_EQ(layer->getProperty(p::kOpacity), 0.3);
    EXPECT_EQ(layer->getProperty(19), 4.5);
    // The pending x has not reached the live state yet.
    EXPECT_EQ(layer->getX(), 10);
    layer->update();
    // X without Y: x floored, y kept.
    EXPECT_EQ(layer->getX(), 33);
    EXPECT_EQ(layer->getY(), 20);
    EXPECT_EQ(layer->getProperty(p::kX), 33.0);
    // 0.3 × 255 = 76.5, which rounds to 77.
    EXPECT_EQ(layer->getProperty(p::kOpacity), 77 / 255.0);
    // Index 19 keeps nothing once applied, so it reads 0.
    EXPECT_EQ(layer->getProperty(19), 0.0);
    layer->setProperty(p::kY, -0.5);
    layer->update();
    EXPECT_EQ(layer->getX(), 33);
    // -0.5 is floored to -1.
    EXPECT_EQ(layer->getY(), -1);
}

TEST_F(PropertiesTest, ValuesBecomeDrawSettings) {
    struct Case {
        int index;
        double value;
        std::int32_t (*read)(const tov::ImageLayer&);
        std::int32_t expected;
    };
    const auto alpha = [](const tov::ImageLayer& l) { return l.getAlpha(); };
    const auto hit = [](const tov::ImageLayer& l) { return l.getHitAlphaThreshold(); };
    const auto blend = [](const tov::ImageLayer& l) { return l.getBlendMode(); };
    const auto depth = [](const tov::ImageLayer& l) { return l.getDepth(); };
    const auto x = [](const tov::ImageLayer& l) { return l.getX(); };
    const auto smoothing = [](const tov::ImageLayer& l) { return l.getSmoothing(); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Opacity is scaled by 255 and rounded (0.998 gives 254.49, so 254, and 0.5 gives 127.5, so
    // 128), with negatives and NaN giving 0 and infinity 255; blend and z are floored (-0.5 gives
    // -1, -7.5 gives -8), values beyond int32 saturate, and a NaN x gives 0.
    const Case cases[] = {
        {p::kOpacity, 1.0, alpha, 255},
        {p::kOpacity, 0.5, alpha, 128},
        {p::kOpacity, 0.998, alpha, 254},
        {p::kOpacity, 0.0, alpha, 0},
        {p::kOpacity, -0.3, alpha, 0},
        {p::kOpacity, nan, alpha, 0},
        {p::kOpacity, inf, alpha, 255},
        {p::kHitOpacity, 0.5, hit, 128},
        {p::kBlendMode, 2.9, blend, 2},
        {p::kBlendMode, -0.5, blend, -1},
        {p::kZ, -7.5, depth, -8},
        {p::kZ, 1e300, depth, 2147483647},
        {p::kZ, -inf, depth, -2147483647 - 1},
        {p::kX, nan, x, 0},
        {p::kX, 3e9, x, 2147483647},
        {p::kInterpolationMode, 1.2, smoothing, 1},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case, so no case sees another's values.
        auto layer = world_->newLayer();
        layer->setProperty(c.index, c.value);
        layer->update();
        EXPECT_EQ(c.read(*layer), c.expected) << c.index << " " << c.value;
    }
}

TEST_F(PropertiesTest, FlagsClipAndHitImage) {
    auto layer = world_->addLayer(1, {{p::kVisible, 1},
                                      {p::kMouseEnabled, 2},
                                      {p::kMouseTransparent, 0},
                                      {p::kMouseTransparentSpecs, 6.5},
                                      {p::kKeyEnabled, 1},
                                      {p::kSrcClipEnabled, 1},
                                      {p::kSrcClipX, 1.5},
                                      {p::kSrcClipW, 7},
                                      {p::kDepthTestEnabled, 1},
                                      {p::kHitImage, static_cast<double>(velmarin::test::kChara) + 0.9}});
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isInputEnabled());
    EXPECT_FALSE(layer->isMouseTransparent());
    // 6.5 is floored to 6.
    EXPECT_EQ(layer->getIgnoredMouseKinds(), 6u);
    EXPECT_TRUE(layer->isFocusable());
    EXPECT_TRUE(layer->isSourceRectUsed());
    // x 1.5 is floored to 1, the width stays 7, and the unset y and height are 0.
    EXPECT_EQ(layer->getSourceClipRect(), (lumo::Rect{1, 0, 7, 0}));
    EXPECT_TRUE(layer->getDepthTest());
    // 3.9 is floored to kChara, and the hit image is the cached resource object.
    EXPECT_EQ(layer->getHitImage(), tov::getImageResource(velmarin::test::kChara, &reader_));
    EXPECT_EQ(layer->getProperty(p::kHitImage), velmarin::test::kChara);
    for (int index : {4, 5, 8, 24, 71}) EXPECT_EQ(layer->getProperty(index), 1.0) << index;
    EXPECT_EQ(layer->getProperty(p::kMouseTransparentSpecs), 6.0);
    EXPECT_EQ(layer->getProperty(p::kSrcClipX), 1.0);
    EXPECT_EQ(layer->getProperty(p::kSrcClipW), 7.0);
    layer->setProperty(p::kHitImage, -1);
    layer->update();
    EXPECT_EQ(layer->getHitImage(), nullptr);
}

TEST_F(PropertiesTest, ImageIndexIsFlooredAndCachedImagesAreShared) {
    auto a = world_->addLayer(1, {{p::kImage, 3.7}});
    // 3.7 is floored to 3, the 30-wide chara picture.
    EXPECT_EQ(a->imageIndex(), 3);
    EXPECT_EQ(a->getProperty(p::kImage), 3.0);
    ASSERT_NE(a->getImage(), nullptr);
    EXPECT_EQ(a->getImage()->getWidth(), 30);
    auto b = world_->addLayer(2, {{p::kImage, 3}});
    // Both layers get the same image object from the cache.
    EXPECT_EQ(b->getImage(), a->getImage());
    EXPECT_EQ(b->getImage(), tov::getImageResource(3, &reader_));
    a->setProperty(p::kImage, -0.5);
    // Before the update the pending -0.5 reads back; after it the index is -1 and no image is
    // shown.
    EXPECT_EQ(a->getProperty(p::kImage), -0.5);
    a->update();
    EXPECT_EQ(a->getProperty(p::kImage), -1.0);
    EXPECT_EQ(a->getImage(), nullptr);
    // An index that is no resource shows nothing.
    a->setProperty(p::kImage, 40);
    a->update();
    EXPECT_EQ(a->getImage(), nullptr);
    EXPECT_EQ(a->imageIndex(), 40);
}

TEST_F(PropertiesTest, TheSameImageAgainDoesNotRunTheFilters) {
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}});
    // Slot id 0, order 0, base 100; property 100 is the blur width, so 2 gives 44 = 40 + 2 × 2.
    layer->setFilter(0, 0, "BOX_BLUR_FILTER", 100);
    layer->setProperty(100, 2);
    layer->update();
    const std::shared_ptr<lumo::image::Image> filtered = layer->getImage();
    ASSERT_NE(filtered, nullptr);
    EXPECT_NE(filtered, tov::getImageResource(velmarin::test::kGirl, &reader_));
    EXPECT_EQ(filtered->getWidth(), 44);
    // Each run of the filters makes a new output image.
    layer->setProperty(p::kImage, static_cast<double>(velmarin::test::kGirl) + 0.5);
    // kGirl + 0.5 floors to the same index, so the filters are not run again and the image object
    // stays.
    layer->update();
    EXPECT_EQ(layer->getImage(), filtered);
    layer->setProperty(p::kX, 5);
    layer->update();
    // A change of x alone does not run the filters either.
    EXPECT_EQ(layer->getImage(), filtered);
    layer->setProperty(101, 1);
    EXPECT_EQ(layer->getProperty(101), 1.0);
    // Index 150 belongs to no filter and reads 0.
    EXPECT_EQ(layer->getProperty(150), 0.0);
    layer->update();
    EXPECT_NE(layer->getImage(), filtered);
    // Property 101, the base plus 1, is the height: 62 = 60 + 2 × 1.
    EXPECT_EQ(layer->getImage()->getHeight(), 62);
    EXPECT_STREQ(layer->propertyInfo(100)->name, "BBLUR_WIDTH");
    // A name of no filter changes nothing.
    layer->setFilter(1, 1, "NO_SUCH_FILTER", 110);
    EXPECT_EQ(layer->filters().slots().size(), 1u);
}

TEST_F(PropertiesTest, TransformKindsAndStoredParameters) {
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kRoom}, {p::kTransformKind, 5}});
    EXPECT_EQ(layer->getProperty(p::kTransformKind), 5.0);
    layer->setProperty(p::kSx, 2);
    layer->update();
    // Kind 5 is the affine transform.
    EXPECT_EQ(layer->getTransform(), lumo::gl::Matrix4::makeScale(2, 1, 1, 1));

    // Under the free transform a changed skew is stored, the matrix kept.
    const float corners[8] = {10, 10, 74, 10, 74, 58, 10, 58};
    // The corners outline the 64 × 48 room picture moved by (10, 10), so the free transform
    // reduces to a plain translation.
    for (int i = 0; i < 8; ++i) layer->setProperty(p::kP0x + i, corners[i]);
    layer->setProperty(p::kTransformKind, 1);
    layer->update();
    const lumo::gl::Matrix4 free = layer->getTransform();
    EXPECT_EQ(free, lumo::gl::Matrix4::makeTranslation(10, 10, 0));
    layer->setProperty(p::kSkx, 45);
    layer->update();
    // The matrix is unchanged even though the skew changed.
    EXPECT_EQ(layer->getTransform(), free);
    EXPECT_EQ(layer->getProperty(p::kSkx), 45.0);
    layer->setProperty(p::kTransformKind, 0);
    layer->update();
    // Back under kind 0 the stored skew of 45 now applies, together with sx 2.
    const auto& m = layer->getTransform().m;
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_NEAR(m[4], 1.0, 1e-6);  // x' = x + y tan 45
    // None: the identity.
    layer->setProperty(p::kTransformKind, -1);
    layer->update();
    EXPECT_EQ(layer->getTransform(), lumo::gl::Matrix4::identity());
    EXPECT_EQ(layer->transformMatrix(), lumo::gl::Matrix4::identity());
}

TEST_F(PropertiesTest, AffineMatrixAppliesItsFactorsInOrder) {
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kRoom},
                                      {p::kSox, 10},
                                      {p::kSoy, 5},
                                      {p::kSx, 2},
                                      {p::kSy, 3},
                                      {p::kAngle, 90},
                                      {p::kMoveX, 100},
                                      {p::kLocalX, 1}});
    // (11, 5): local to (12, 5), about the origin (2, 0), scaled (4, 0),
    // turned a quarter (0, 4), back (10, 9), moved (110, 9).
    const auto q = layer->getTransform().transformPoint(11, 5, 0);
    EXPECT_NEAR(q[0], 110, 1e-4);
    EXPECT_NEAR(q[1], 9, 1e-4);
    EXPECT_EQ(layer->transformMatrix(), layer->getTransform());
    // 3 is the larger of the two scale factors here; the quarter turn does not change it.
    EXPECT_NEAR(layer->maxPixelScale(), 3.0, 1e-5);
}

TEST_F(PropertiesTest, SourceBoundsFollowOffsetAndRatios) {
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kChara}});
    // The chara offset (5, 2) gives a left-top of (-5, -2) and the picture's 30 × 20 size.
    EXPECT_EQ(layer->sourceBounds(), (lumo::Rect{-5, -2, 30, 20}));
    auto plain = world_->newLayer();
    // A layer with no image has an empty rectangle.
    EXPECT_EQ(plain->sourceBounds(), lumo::Rect{});
    // Without an inverse the scale is 1.
    layer->setProperty(p::kSx, 0);
    layer->update();
    EXPECT_EQ(layer->maxPixelScale(), 1.0f);
}

}  // namespace
