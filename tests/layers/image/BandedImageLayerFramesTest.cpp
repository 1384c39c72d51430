// Image layers painted in bands on four threads against the same layers
// painted on one thread: turned, scaled, sheared, 3D and four-point layers,
// translucent, added and depth-tested, over the screen and graph areas.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layers/image/ImageLayerProperties.h"
#include "screen/compo/BandedPaint.h"
#include "screen/compo/PaintWorkerPool.h"
#include "screen/screen2d/Canvas.h"
#include "tests/layers/image/ImageLayerFixture.h"

namespace {

namespace p = tov::imageprop;
using Properties = std::vector<std::pair<int, double>>;
using velmarin::test::kChara;
using velmarin::test::kGirl;
using velmarin::test::kMask;
using velmarin::test::kRoom;

// One scene: name becomes the test-name suffix, and each entry of layers is one layer's property
// list, added in order under ids from 1.
struct LayerScene {
    std::string name;
    std::vector<Properties> layers;
};

// Three scenes, matching Range(0, 3) below, so adding a scene needs that bound raised too. In
// "ThreeDAndFourPoints" the second layer uses transform kind 2 with 3D runs from kX3d, kSx3d and
// kRx3d, and the third uses kind 1 with eight corner values from kP0x.
std::vector<LayerScene> layerScenes() {
    return {
        {"TurnedAndScaled",
         {{{p::kImage, kRoom}, {p::kVisible, 1}, {p::kSx, 10}, {p::kSy, 10}},
          {{p::kImage, kGirl}, {p::kVisible, 1}, {p::kX, 200}, {p::kY, 90}, {p::kSx, 3.3}, {p::kSy, 2.7},
           {p::kSox, 20}, {p::kSoy, 30}, {p::kAngle, 33}, {p::kInterpolationMode, 1}},
          {{p::kImage, kChara}, {p::kVisible, 1}, {p::kX, 400}, {p::kY, 300}, {p::kSx, 4.5}, {p::kSy, 4.5},
           {p::kAngle, -71}, {p::kOpacity, 0.55}, {p::kInterpolationMode, 1}}}},
        {"AddedAndNearest",
         {{{p::kImage, kRoom}, {p::kVisible, 1}, {p::kSx, 9.7}, {p::kSy, 9.1}, {p::kAngle, 3}},
          {{p::kImage, kGirl}, {p::kVisible, 1}, {p::kX, 320}, {p::kY, 240}, {p::kSx, 5}, {p::kSy, 4},
           {p::kAngle, 140}, {p::kBlendMode, 1}},
          {{p::kImage, kMask}, {p::kVisible, 1}, {p::kX, 60}, {p::kY, 380}, {p::kSx, 12}, {p::kSy, 5},
           {p::kSkx, 0.4}, {p::kInterpolationMode, 1}}}},
        {"ThreeDAndFourPoints",
         {{{p::kImage, kRoom}, {p::kVisible, 1}, {p::kSx, 10}, {p::kSy, 10}},
          {{p::kImage, kGirl}, {p::kVisible, 1}, {p::kTransformKind, 2}, {p::kX3d, 300}, {p::kX3d + 1, 200},
           {p::kSx3d, 4}, {p::kSx3d + 1, 4}, {p::kRx3d, 35}, {p::kRx3d + 1, 50}, {p::kInterpolationMode, 1},
           {p::kDepthTestEnabled, 1}},
          {{p::kImage, kChara}, {p::kVisible, 1}, {p::kTransformKind, 1}, {p::kP0x, 50}, {p::kP0x + 1, 60},
           {p::kP0x + 2, 500}, {p::kP0x + 3, 20}, {p::kP0x + 4, 610}, {p::kP0x + 5, 450}, {p::kP0x + 6, 90},
           {p::kP0x + 7, 400}, {p::kOpacity, 0.8}, {p::kInterpolationMode, 1}}}},
    };
}

// The tree under the screen area painted into a fresh screen, in bands on the
// pool when it has several threads.
std::vector<std::uint32_t> paintOn(velmarin::test::ImageLayerWorld& world, std::int32_t threads) {
    // A fresh screen for each call, so a run never starts from pixels an earlier run left.
    const auto screen = velmarin::test::blankScreen();
    lumo::screen2d::Canvas canvas(screen);
    lumo::imagecompo::PaintWorkerPool pool(threads);
    // paintAreaInBands reports whether it split the area; a one-thread pool must not band and
    // every larger one here must. When it did not band, the area is painted whole on this thread,
    // so the result is still a full frame.
    const bool banded = lumo::imagecompo::paintAreaInBands(*world.tree.screenArea(), canvas, pool);
    EXPECT_EQ(banded, threads > 1);
    if (!banded) world.tree.screenArea()->paintArea(canvas);
    return velmarin::test::rgbPixels(*screen);
}

class BandedImageLayerFrames : public velmarin::test::ImageLayerTest,
                               public testing::WithParamInterface<std::size_t> {};

}  // namespace

TEST_P(BandedImageLayerFrames, SamePixelsOnOneThreadAndOnFour) {
    const LayerScene scene = layerScenes()[GetParam()];
    std::int32_t id = 1;
    for (const Properties& layer : scene.layers) world_->addLayer(id++, layer);
    // The one-thread frame is the reference each banded frame is compared against.
    const std::vector<std::uint32_t> one = paintOn(*world_, 1);
    const std::vector<std::uint32_t> blank = velmarin::test::rgbPixels(*velmarin::test::blankScreen());
    // Guards against a scene that draws nothing, where blank frames would match trivially.
    ASSERT_NE(one, blank);
    for (std::int32_t threads : {2, 4, 5}) {
        const std::vector<std::uint32_t> many = paintOn(*world_, threads);
        std::size_t differing = 0;
        // Both vectors hold 640 × 480 pixels; counting the differences puts their number in the
        // failure message.
        for (std::size_t i = 0; i < one.size(); ++i) differing += one[i] != many[i];
        EXPECT_EQ(differing, 0u) << scene.name << " on " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BandedImageLayerFrames, testing::Range<std::size_t>(0, 3),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // Each instance is named after its scene, which is looked up again by
                             // index.
                             return layerScenes()[info.param].name;
                         });
