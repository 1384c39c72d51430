/*
 * Tests how an image layer turns its properties into a drawing transform. The first test calls
 * projectiveRectToQuad directly: it must map a rectangle's corners onto a convex quad and return a
 * zero matrix, with only m[10] set to 1, for crossed or collapsed quads. The fixture tests then go
 * through ImageLayer: corner-point transforms, 3D transforms that track camera 0 in
 * world_->cameras, automatic depth, size limits that suppress drawing, and source bounds scaled by
 * an image's extra info. Frames from world_->frame() are compared against a blank frame to tell
 * whether anything was drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "image/ImageBARGB.h"
#include "layers/image/ImageLayer.h"
#include "layers/image/ImageTransform.h"
#include "tests/layers/image/ImageLayerFixture.h"

namespace {

using lumo::gl::Matrix4;
using velmarin::test::ImageLayerTest;
namespace p = tov::imageprop;

// Projects the point through m and divides by w, so perspective matrices give screen coordinates;
// z is dropped.
std::array<double, 2> mapped(const Matrix4& m, float x, float y) {
    const auto q = m.transformPoint(x, y, 0.0f);
    return {static_cast<double>(q[0]) / q[3], static_cast<double>(q[1]) / q[3]};
}

TEST(ProjectiveRectToQuad, ConvexQuadsMapTheCornersAndOthersGiveZero) {
    // The corners run from (-5, -2) to (25, -2), (25, 18) and (-5, 18), the same order as the
    // quad's P0 to P3 that the loop checks.
    const lumo::Rect rect{-5, -2, 30, 20};
    const std::array<float, 8> trapezoid{100, 50, 180, 70, 170, 140, 90, 130};
    const Matrix4 m = tov::projectiveRectToQuad(rect, trapezoid);
    const float xs[4] = {-5, 25, 25, -5};
    const float ys[4] = {-2, -2, 18, 18};
    for (int i = 0; i < 4; ++i) {
        const auto q = mapped(m, xs[i], ys[i]);
        EXPECT_NEAR(q[0], trapezoid[2 * i], 1e-3) << i;
        EXPECT_NEAR(q[1], trapezoid[2 * i + 1], 1e-3) << i;
    }
    // z passes through; the divisor is the third column.
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[2], 0.0f);

    // The expected zero matrix has only m[10] set, keeping the z pass-through checked above.
    Matrix4 zero{};
    zero.m[10] = 1.0f;
    const std::array<float, 8> square{0, 0, 10, 0, 10, 10, 0, 10};
    const std::array<float, 8> bowTie{0, 0, 10, 10, 10, 0, 0, 10};   // P1 and P2 swapped
    const std::array<float, 8> mirrored{0, 0, 0, 10, 10, 10, 10, 0};  // P1 and P3 swapped
    const std::array<float, 8> collapsed{0, 0, 10, 0, 10, 0, 0, 0};
    EXPECT_EQ(tov::projectiveRectToQuad(rect, bowTie), zero);
    EXPECT_EQ(tov::projectiveRectToQuad(rect, collapsed), zero);
    EXPECT_NE(tov::projectiveRectToQuad(rect, square), zero);
    // Swapping P1 and P3 reverses the winding but keeps the quad convex, so it is accepted and
    // mirrors the image: the rectangle's top right corner (25, -2) lands on P1, now (0, 10).
    const Matrix4 other = tov::projectiveRectToQuad(rect, mirrored);
    EXPECT_NE(other, zero);
    const auto topRight = mapped(other, 25, -2);
    EXPECT_NEAR(topRight[0], 0, 1e-4);
    EXPECT_NEAR(topRight[1], 10, 1e-4);
    // An empty rectangle maps everything to P0.
    const auto all = mapped(tov::projectiveRectToQuad(lumo::Rect{}, trapezoid), 7, 9);
    EXPECT_EQ(all[0], 100);
    EXPECT_EQ(all[1], 50);
}

using TransformTest = ImageLayerTest;

TEST_F(TransformTest, BowTieDrawsNothingAndTheOtherWindingDraws) {
    // Captured before any layer exists, so an equal frame later means the layer drew nothing.
    const std::vector<std::uint32_t> blank = world_->frame();
    const double bowTie[8] = {100, 100, 300, 300, 300, 100, 100, 300};
    std::vector<std::pair<int, double>> props{{p::kImage, velmarin::test::kRoom}, {p::kVisible, 1}, {p::kTransformKind, 1}};
    for (int i = 0; i < 8; ++i) props.emplace_back(p::kP0x + i, bowTie[i]);
    auto layer = world_->addLayer(1, props);
    // A bow tie yields the zero matrix, so its first element is 0 and the image bounds are empty.
    EXPECT_EQ(layer->getTransform().m[0], 0.0f);
    EXPECT_EQ(layer->getImageBounds(), lumo::Rect{});
    EXPECT_EQ(world_->frame(), blank);
    // P1 and P3 swapped instead: a mirrored image over the square.
    const double mirrored[8] = {100, 100, 100, 300, 300, 300, 300, 100};
    for (int i = 0; i < 8; ++i) layer->setProperty(p::kP0x + i, mirrored[i]);
    layer->update();
    // The mirrored quad spans 100 to 300 on both axes, giving bounds at (100, 100) of 200 by 200.
    EXPECT_EQ(layer->getImageBounds(), (lumo::Rect{100, 100, 200, 200}));
    EXPECT_NE(world_->frame(), blank);
}

TEST_F(TransformTest, ThreeDThroughTheDefaultCameraFollowsItsChanges) {
    // Kind 2 is the 3D transform, and without a camera id property the layer uses camera 0.
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kRoom}, {p::kTransformKind, 2}});
    // Camera 0 shows the plane z = 0 on the screen's pixels.
    auto q = mapped(layer->getTransform(), 10, 20);
    EXPECT_NEAR(q[0], 10, 0.01);
    EXPECT_NEAR(q[1], 20, 0.01);
    EXPECT_EQ(layer->transformMatrix(), Matrix4::identity());
    layer->setProperty(p::kX3d, 50);
    // kRx3d + 2 is the turn about z: (10, 0, 0) turned 90 degrees becomes (0, 10), and the x of 50
    // then gives (50, 10).
    layer->setProperty(p::kRx3d + 2, 90);
    layer->update();
    const Matrix4 local = layer->transformMatrix();
    const auto l = local.transformPoint(10, 0, 0);
    EXPECT_NEAR(l[0], 50, 1e-4);
    EXPECT_NEAR(l[1], 10, 1e-4);
    // A change of the camera recomputes the matrix at once.
    const Matrix4 before = layer->getTransform();
    tov::Camera3DManager::CameraUpdate moved;
    moved.eyeX = 100.0f;
    // Only the camera changes here; the layer's transform differs without another update call.
    world_->cameras.updateCamera(0, moved);
    EXPECT_NE(layer->getTransform(), before);
    // Another kind stops following it.
    layer->setProperty(p::kTransformKind, 0);
    layer->update();
    const Matrix4 affine = layer->getTransform();
    moved.eyeX = 0.0f;
    world_->cameras.updateCamera(0, moved);
    EXPECT_EQ(layer->getTransform(), affine);
}

TEST_F(TransformTest, AutoZSetsTheDepthWithinItsRange) {
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kRoom},
                                      {p::kZ, -5},
                                      {p::kTransformKind, 2},
                                      {p::kAutoZEnabled, 1},
                                      {p::kAutoZMin, 7},
                                      {p::kAutoZMax, 7}});
    // Minimum equal to maximum: the depth stays.
    EXPECT_EQ(layer->getDepth(), -5);
    layer->setProperty(p::kAutoZMin, 0);
    layer->setProperty(p::kAutoZMax, 30000);
    // Moving the layer from z 600 to 3000 raises its depth, so farther layers get larger values
    // within the 0 to 30000 range.
    layer->setProperty(p::kX3d + 2, 600);
    layer->update();
    const std::int32_t near = layer->getDepth();
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 30000);
    layer->setProperty(p::kX3d + 2, 3000);
    layer->update();
    EXPECT_GT(layer->getDepth(), near);
    // A camera id without a camera puts it at the maximum.
    layer->setProperty(p::kCameraId, 9.5);
    layer->update();
    EXPECT_EQ(layer->getProperty(p::kCameraId), 9.0);
    EXPECT_EQ(layer->getDepth(), 30000);
}

TEST_F(TransformTest, TooLargeAnImageOrClipDrawsNothing) {
    const std::vector<std::uint32_t> blank = world_->frame();
    auto layer = world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}, {p::kVisible, 1}, {p::kX, 300}});
    // Property 100, set next, belongs to the filter added here at slot 0.
    layer->setFilter(0, 0, "BOX_BLUR_FILTER", 100);
    layer->setProperty(100, 1);
    layer->update();
    const std::vector<std::uint32_t> shown = world_->frame();
    EXPECT_NE(shown, blank);
    // A drawn, filtered layer has a non-empty rendered filter area, unlike the oversized case
    // below.
    EXPECT_FALSE(layer->filters().renderedArea().isEmpty());
    // 42 pixels scaled 400 times exceed the side limit: nothing drawn, no
    // filtered pixels computed.
    layer->setProperty(100, 2);
    layer->setProperty(p::kSx, 400);
    layer->update();
    EXPECT_GT(layer->getImageBounds().width, lumo::image::kMaxImageSide);
    EXPECT_EQ(world_->frame(), blank);
    EXPECT_TRUE(layer->filters().renderedArea().isEmpty());
    layer->setProperty(p::kSx, 1);
    // A source clip of 20000 by 20000 draws nothing, like the oversized scale, while 16000 by
    // 16000 is drawn.
    layer->setProperty(p::kSrcClipEnabled, 1);
    layer->setProperty(p::kSrcClipX, -10000);
    layer->setProperty(p::kSrcClipY, -10000);
    layer->setProperty(p::kSrcClipW, 20000);
    layer->setProperty(p::kSrcClipH, 20000);
    layer->update();
    EXPECT_EQ(world_->frame(), blank);
    layer->setProperty(p::kSrcClipW, 16000);
    layer->setProperty(p::kSrcClipH, 16000);
    layer->update();
    EXPECT_NE(world_->frame(), blank);
}

TEST_F(TransformTest, SourceBoundsTakeTheRatiosOfTheExtraInfo) {
    // ShownImageLayer is given its image object through show instead of through a resource name.
    velmarin::test::ShownImageLayer layer(reader_, &world_->cameras, "Shown");
    std::shared_ptr<lumo::image::ImageBARGB> image = lumo::image::ImageBARGB::create(30, 21, true);
    image->setOffset(4, 3);
    auto info = std::make_unique<lumo::image::ImageExtraInfo>();
    // The offset (4, 3) places the image at (-4, -3): -4 * 2 / 3 = -2.67 truncates to -2, and 30 *
    // 2 / 3 = 20.
    info->values = {0, 0, 0, 0, 2, 3, 5, 0};
    image->setExtraInfo(std::move(info));
    layer.show(image);
    EXPECT_EQ(layer.getImage(), image);
    // x and width times 2 / 3, multiplying first; a zero denominator leaves y.
    EXPECT_EQ(layer.sourceBounds(), (lumo::Rect{-2, -3, 20, 21}));
    auto ratio = std::make_unique<lumo::image::ImageExtraInfo>();
    ratio->values = {0, 0, 0, 0, 1, 1, 3, 2};
    image->setExtraInfo(std::move(ratio));
    // Ratios 1/1 on x and 3/2 on y: x and width stay -4 and 30, y becomes -3 * 3 / 2 = -4.5,
    // truncated to -4, and height 21 * 3 / 2 = 31.5 becomes 31.
    EXPECT_EQ(layer.sourceBounds(), (lumo::Rect{-4, -4, 30, 31}));
}

}  // namespace
