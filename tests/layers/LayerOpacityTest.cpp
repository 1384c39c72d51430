// OPACITY as every drawing layer takes it: value x 255 + 0.5 rounded down,
// held to 0..255. A value below 0 (a fade whose curve overshoots its end)
// draws as 0, one above 1 as 1, and what a layer reads back and is given again
// draws the same. Each layer is set as an animation or a command sets it and
// painted in a frame of the layer tree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/color/ColorLayer.h"
#include "layers/image/ImageLayer.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/screen2d/Canvas.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/layers/mesh/MeshLayerFixture.h"
#include "tests/support/TreePainting.h"

namespace {

using velmarin::test::CubePlacement;

constexpr int kOpacity = 10;  // the same index in every layer
// NaN and both infinities go in as opacity values: the cases expect NaN and -infinity to draw as
// 0, and +infinity to draw as 1.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// All four layer types share one manager; the destructor body clears it before dir_, images_ and
// meshes_, which the image and mesh types were given, are destroyed.
class LayerOpacityTest : public velmarin::test::CameraManagerHolder, public velmarin::test::LayerManagerTest {
protected:
    LayerOpacityTest() {
        // images_ is opened from the scenario in dir_ before the image layer type that receives it
        // is registered.
        velmarin::test::openScenario(images_, dir_, "images.sec5", velmarin::test::imageScenario());
        manager.registerLayerType(std::make_shared<tov::ImageLayerType>(images_, cameras));
        manager.registerLayerType(std::make_shared<tov::Mesh3DLayerType>(&meshes_.reader, cameras));
        manager.registerLayerType(std::make_shared<tov::ColorLayerType>());
        manager.registerLayerType(std::make_shared<tov::AdjustmentLayerType>());
        // Both areas match the 640x480 picture that frame() paints, so a layer at 100,60 falls
        // inside it.
        tree.screenArea()->setBounds(0, 0, 640, 480);
        tree.graphArea()->setBounds(0, 0, 640, 480);
    }
    ~LayerOpacityTest() override { manager.clear(); }

    // One layer of the type, shown, drawing something over the frame's
    // background.
    lumo::animation::AnimationTargetElement& add(const std::string& type) {
        std::shared_ptr<tov::ManagedLayer> layer = manager.createLayerByTypeName(type);
        EXPECT_NE(layer, nullptr) << type;
        lumo::animation::AnimationTargetElement& target = *layer->animationTarget();
        // Shown and placed at 100,60 so that its drawing lands on the graded background.
        target.setProperty(tov::kPropVisible, 1);
        target.setProperty(tov::kPropX, 100);
        target.setProperty(tov::kPropY, 60);
        // Each type gets content of its own; a layer that drew the same at 0 and at 1 would be
        // refused by the check after the first two frames.
        if (type == "ImageLayer") {
            target.setProperty(tov::imageprop::kImage, velmarin::test::kRoom);
        } else if (type == "ColorLayer") {
            target.setProperty(tov::ColorLayer::kWidth, 50);
            target.setProperty(tov::ColorLayer::kHeight, 40);
            target.setProperty(tov::ColorLayer::kRed, 250);
            target.setProperty(tov::ColorLayer::kGreen, 20);
        } else if (type == "AdjustmentLayer") {
            target.setProperty(tov::AdjustmentLayer::kWidth, 50);
            target.setProperty(tov::AdjustmentLayer::kHeight, 40);
            target.setProperty(tov::AdjustmentLayer::kMode, 2);  // hue, saturation and lightness
            target.setProperty(tov::AdjustmentLayer::kHue, 700);
            target.setProperty(tov::AdjustmentLayer::kLightness, 60);
        } else {
            target.setProperty(tov::Mesh3DLayer::kMeshSource, velmarin::test::kCubeMesh);
            target.setProperty(tov::Mesh3DLayer::kRX, 25);
            target.setProperty(tov::Mesh3DLayer::kRX + 1, 35);
            CubePlacement::place(static_cast<tov::Mesh3DLayer&>(target));
        }
        // Applies the properties set so far before the layer joins the manager.
        target.update();
        // Every type uses id 1, and the loop removes layer 1 before adding the next type, so only
        // one layer is painted at a time.
        EXPECT_TRUE(manager.addLayerNoFlag(1, layer));
        manager.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
        return target;
    }

    // The frame over a background of graded colours.
    std::vector<std::uint8_t> frame() {
        std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(640, 480, 4, false));
        std::vector<std::uint8_t> bytes;
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x) {
                std::uint8_t* p = screen->getPixelAddress(x, y);
                // The cast wraps x past 255, and byte 2 runs 90 + x/8 (169 at x = 639), so
                // neighbouring pixels differ and the background is not one flat colour.
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(90 + x / 8);
            }
        lumo::screen2d::Canvas canvas(screen);
        velmarin::test::paintAreaOnTestThreads(*tree.screenArea(), canvas);
        // Only 640 * 3 bytes of each row are copied, so anything stored past the pixels of a row
        // is left out of the comparison.
        for (std::int32_t y = 0; y < 480; ++y) {
            const std::uint8_t* row = screen->getPixelAddress(0, y);
            bytes.insert(bytes.end(), row, row + 640 * 3);
        }
        return bytes;
    }

    // Each call repaints from a fresh graded background, so a frame depends only on the layer's
    // state at that moment.
    static std::vector<std::uint8_t> frameAt(LayerOpacityTest& test, lumo::animation::AnimationTargetElement& layer,
                                             double opacity) {
        layer.setProperty(kOpacity, opacity);
        layer.update();
        return test.frame();
    }

private:
    velmarin::test::TempDir dir_;
    tov::SecReader images_;
    velmarin::test::MeshResources meshes_;
};

TEST_F(LayerOpacityTest, EveryLayerHoldsItsOpacityToZeroToOne) {
    struct Case {
        double value;
        double drawnAs;  // the opacity in 0..1 that the layer draws at and reads back
    };
    // Expected values follow x 255 + 0.5 rounded down: 0.5 gives 128, 0.998 gives 254.99 and so
    // 254, and -0.5/255 gives exactly 0.
    const Case cases[] = {
        {-0.01, 0.0},     // a fade that overshoots 0: not an opaque curtain
        {-0.5 / 255, 0.0},
        {-1e12, 0.0},
        {-kInfinity, 0.0},
        {kNaN, 0.0},
        {0.5, 128 / 255.0},  // rounded half up
        {0.998, 254 / 255.0},
        {1.01, 1.0},
        {7.0, 1.0},
        {kInfinity, 1.0},
    };
    for (const std::string type : {"ImageLayer", "AdjustmentLayer", "Mesh3DLayer", "ColorLayer"}) {
        manager.removeLayer(1);
        lumo::animation::AnimationTargetElement& layer = add(type);
        // The frames at 0 and 1 must differ, or every case below would pass without testing
        // anything.
        const std::vector<std::uint8_t> none = frameAt(*this, layer, 0.0);
        const std::vector<std::uint8_t> full = frameAt(*this, layer, 1.0);
        ASSERT_NE(none, full) << type << " draws nothing";
        for (const Case& c : cases) {
            // The frame at the exact expected opacity is painted first, then compared byte for
            // byte with the frame at the raw value.
            const std::vector<std::uint8_t> want = frameAt(*this, layer, c.drawnAs);
            const std::vector<std::uint8_t> got = frameAt(*this, layer, c.value);
            EXPECT_TRUE(got == want) << type << " at " << c.value << " draws as at " << c.drawnAs;
            const double readBack = layer.getProperty(kOpacity);
            // Compared exactly as doubles: the value read back must be the drawn opacity itself,
            // e.g. 128/255 for 0.5.
            EXPECT_EQ(readBack, c.drawnAs) << type << " at " << c.value;
            // Giving the read-back value again must draw the same frame, so a stored value
            // survives a round trip.
            EXPECT_TRUE(frameAt(*this, layer, readBack) == want) << type << " at " << c.value << ", read back";
        }
    }
}

}  // namespace
