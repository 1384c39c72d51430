/*
 * Tests a ComponentCompositor bound to a RecordingRoot. Children are added under the root, and
 * compose() paints them into a canvas image that the compositor keeps. The tests then read that
 * image's type, offset and pixels, along with the content bounds. Between compositions,
 * addDirtyRect in root coordinates decides what the next compose() repaints. A child change goes
 * through applyPendingChanges before its dirty rectangle is added. PixelSpy records each paint's
 * clip, so a test can see which area was asked for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/ComponentCompositor.h"
#include "screen/compo/ImageDrawComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/screen/ComponentFixtures.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::ImageBARGB;
using lumo::image::ImageBRGB;
using lumo::imagecompo::ComponentCompositor;
using lumo::imagecompo::ImageDrawComponent;
using namespace velmarin::test;

namespace {

// Fills its bounds with one colour and notes the clip rectangle of each paint.
class PixelSpy : public Node {
public:
    // Notes what it was asked to paint: painted on one thread.
    bool paintsInBands() const override { return false; }
    // The clip is recorded before the fill, and the fill stays inside it. That is why the second
    // composition below changes only 6 pixels.
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        auto* image = canvas.getImage();
        clips.push_back(image->getClipRect());
        image->setRect(getBounds().x, getBounds().y, getBounds().width, getBounds().height, colour);
    }
    std::uint32_t colour = 0xFF102030u;
    std::vector<Rect> clips;
};

// The position and bounds stay empty, so the place comes from the translation. An 8x6 image at
// (10, 20) gives content bounds (10, 20, 8, 6). applyPendingChanges takes in the image and
// transform before the caller composes.
ImageDrawComponent* addImage(lumo::imagecompo::Component& root, std::shared_ptr<lumo::image::Image> image,
                             float x, float y) {
    auto* child = addNew<ImageDrawComponent>(root, 0, 0, Rect{});
    child->setImage(std::move(image));
    child->setTransform(Matrix4::makeTranslation(x, y, 0));
    child->applyPendingChanges();
    return child;
}

// Byte 0 becomes the low byte, so a pixel written as 0xFF336699 reads as 0x336699. A fourth byte,
// such as the alpha of a BARGB image, is never read.
std::uint32_t rgbAt(const lumo::image::ImageBitmap& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

struct CompositorFixture : testing::Test {
    // root is declared first, so it exists before the compositor is bound to it and is destroyed
    // after it.
    CompositorFixture() { compositor.setLayer(&root); }
    RecordingRoot root;
    ComponentCompositor compositor;
};

}  // namespace

// The offset is minus the content origin, so image pixel (0, 0) is root (10, 20). The translucent
// child at x 30 widens the bounds to 10..34, width 24, and the image becomes BARGB.
TEST_F(CompositorFixture, OpaqueChildGives24BitTranslucentChildSwitchesTo32Bit) {
    std::shared_ptr<ImageBRGB> opaque(ImageBRGB::create(8, 6, 1, true));
    opaque->setRect(0, 0, 8, 6, 0xFF336699u);
    addImage(root, opaque, 10, 20);
    compositor.compose();
    ASSERT_TRUE(compositor.getCanvas());
    auto* image = compositor.getCanvas()->getImage();
    EXPECT_EQ(compositor.getContentBounds(), (Rect{10, 20, 8, 6}));
    EXPECT_EQ(image->getType(), lumo::image::kImageTypeBRGB);
    EXPECT_EQ(image->getOffsetX(), -10);
    EXPECT_EQ(image->getOffsetY(), -20);
    EXPECT_EQ(rgbAt(*image, 0, 0), 0x336699u);
    EXPECT_EQ(rgbAt(*image, 7, 5), 0x336699u);
    EXPECT_TRUE(compositor.getDirtyArea().isEmpty());

    std::shared_ptr<ImageBARGB> translucent(ImageBARGB::create(4, 4, true));
    addImage(root, translucent, 30, 20);
    compositor.addDirtyRect(Rect{30, 20, 4, 4});
    compositor.compose();
    image = compositor.getCanvas()->getImage();
    EXPECT_EQ(compositor.getContentBounds(), (Rect{10, 20, 24, 6}));
    EXPECT_EQ(image->getType(), lumo::image::kImageTypeBARGB);
    EXPECT_EQ(image->getPixelAddress(0, 0)[3], 255);  // the opaque child was painted again
    // Image column 20 is root x 30, where the translucent child lies.
    EXPECT_EQ(image->getPixelAddress(20, 0)[3], 0);
}

// A change inside unchanged bounds repaints the dirty area only, in the same
// image; a change of the content bounds makes a new one.
TEST_F(CompositorFixture, DirtyAreaOnlyAndImageKept) {
    auto* spy = addNew<PixelSpy>(root, 5, 5, Rect{0, 0, 20, 10});
    compositor.compose();
    const auto* first = compositor.getCanvas()->getImage();
    ASSERT_EQ(first->getType(), lumo::image::kImageTypeBARGB);  // a spy is not opaque
    EXPECT_EQ(rgbAt(*first, 19, 9), 0x102030u);

    spy->colour = 0xFFABCDEFu;
    spy->clips.clear();
    // Root (8, 9) minus the content origin (5, 5) gives the image clip (3, 4, 3, 2), which covers
    // 6 pixels.
    compositor.addDirtyRect(Rect{8, 9, 3, 2});
    compositor.compose();
    const auto* image = compositor.getCanvas()->getImage();
    // The content bounds are unchanged, so the same image object is reused.
    EXPECT_EQ(image, first);
    ASSERT_EQ(spy->clips.size(), 1u);
    EXPECT_EQ(spy->clips[0], (Rect{3, 4, 3, 2}));  // raw pixels of the cached image
    std::int32_t changed = 0;
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            if (rgbAt(*image, x, y) == 0xABCDEFu) ++changed;
        }
    }
    EXPECT_EQ(changed, 6);

    // Nothing dirty: nothing painted.
    spy->clips.clear();
    compositor.compose();
    EXPECT_TRUE(spy->clips.empty());

    // One column wider, the content bounds change and a 21-wide image is made.
    spy->setBounds(Rect{0, 0, 21, 10});
    compositor.addDirtyRect(Rect{5, 5, 21, 10});
    compositor.compose();
    EXPECT_EQ(compositor.getCanvas()->getImage()->getWidth(), 21);
    EXPECT_EQ(compositor.getContentBounds(), (Rect{5, 5, 21, 10}));
}

// A hidden child adds no content, so paintSelf never runs, yet a canvas is still kept. After
// setLayer(nullptr), compose() leaves no canvas.
TEST_F(CompositorFixture, NoVisibleChildGivesEmptyBoundsAndDrawsNothing) {
    auto* spy = addNew<PixelSpy>(root, 5, 5, Rect{0, 0, 20, 10});
    spy->setVisible(false);
    compositor.compose();
    EXPECT_TRUE(compositor.getContentBounds().isEmpty());
    EXPECT_TRUE(spy->clips.empty());
    ASSERT_TRUE(compositor.getCanvas());
    const auto* image = compositor.getCanvas()->getImage();
    EXPECT_TRUE(image == nullptr || image->getWidth() == 0 || image->getHeight() == 0);

    // Unbound, compose does nothing.
    compositor.setLayer(nullptr);
    compositor.compose();
    EXPECT_FALSE(compositor.getCanvas());
}

// Depth-tested children are tested against this composition's depths only: a
// child moved farther back still shows where nothing is in front of it.
TEST_F(CompositorFixture, EachCompositionStartsFromClearedDepths) {
    // The child sits at root (2, 3), so image pixel (0, 0) is its top-left corner. Blue at z 0.75
    // lies behind red's 0.25, yet it shows.
    std::shared_ptr<ImageBRGB> red(ImageBRGB::create(6, 6, 1, true));
    red->setRect(0, 0, 6, 6, 0xFFFF0000u);
    std::shared_ptr<ImageBRGB> blue(ImageBRGB::create(6, 6, 1, true));
    blue->setRect(0, 0, 6, 6, 0xFF0000FFu);
    auto* child = addImage(root, red, 0, 0);
    child->setTransform(Matrix4::makeTranslation(2, 3, 0.25f));
    child->setDepthTest(true);
    child->applyPendingChanges();
    compositor.compose();
    EXPECT_EQ(rgbAt(*compositor.getCanvas()->getImage(), 0, 0), 0xFF0000u);

    child->setImage(blue);
    child->setTransform(Matrix4::makeTranslation(2, 3, 0.75f));
    child->applyPendingChanges();
    compositor.addDirtyRect(Rect{2, 3, 6, 6});
    compositor.compose();
    EXPECT_EQ(rgbAt(*compositor.getCanvas()->getImage(), 0, 0), 0x0000FFu);
}
