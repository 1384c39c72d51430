/*
 * Checks how CompositeLayer renders inside an image-layer world: its children are painted into one
 * cached picture, and the composite draws that picture with its own opacity and transform.
 * Composition runs as a task on the global timer manager; a change only schedules work, so tests
 * call runTimers before reading the frame or the cache. The helpers add a composite under the
 * graph area and image children under a given parent id, and fetch the compositor's cached bitmap,
 * which is null while no canvas exists. The tests cover blending, damage, cache type and size,
 * point mapping, and save/load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/composite/CompositeLayer.h"
#include "layers/manager/CommonLayerProperties.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/layers/RecordDamage.h"
#include "tests/layers/image/ImageLayerFixture.h"

namespace {

using lumo::Rect;
using tov::CompositeLayer;
using velmarin::test::ImageLayerTest;
using velmarin::test::ImageLayerWorld;
using velmarin::test::ShownImageLayer;
namespace p = tov::imageprop;

// A 32-bit picture of one colour ramp, straight alpha.
std::shared_ptr<lumo::image::ImageBARGB> ramp(std::int32_t w, std::int32_t h, std::uint8_t alpha, int hueShift) {
    // Each pixel's first two bytes vary with x and y, and hueShift moves the first and third, so
    // two ramps built with different shifts differ wherever they overlap.
    std::shared_ptr<lumo::image::ImageBARGB> image(lumo::image::ImageBARGB::create(w, h, false));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* q = image->getPixelAddress(x, y);
            q[0] = static_cast<std::uint8_t>(x * 5 + hueShift);
            q[1] = static_cast<std::uint8_t>(y * 7);
            q[2] = static_cast<std::uint8_t>(200 - hueShift);
            q[3] = alpha;
        }
    return image;
}

// A component that fills its bounds with one colour and notes the clip
// rectangles (in cache pixels) it was painted under.
class PaintSpy final : public lumo::imagecompo::Component {
public:
    // The spy is visible from the start, so it is painted as soon as it is added.
    explicit PaintSpy(lumo::image::ColorARGB colour) : colour_(colour) { setVisible(true); }
    // Notes what it was asked to paint: painted on one thread.
    bool paintsInBands() const override { return false; }
    // The clip is noted before drawing, so a test sees exactly the region the composition asked
    // for; filling the whole bounds leaves the trimming to the clip.
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        clips.push_back(canvas.getImage()->getClipRect());
        const Rect& b = getBounds();
        canvas.getImage()->setRect(b.x, b.y, b.width, b.height, colour_);
    }
    std::vector<Rect> clips;

private:
    lumo::image::ColorARGB colour_;
};

class CompositeLayerTest : public ImageLayerTest {
protected:
    CompositeLayerTest() {
        // Clears timer tasks left over from earlier tests, so that runTimers only processes work
        // scheduled here.
        lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting();
        world_->manager.registerLayerType(std::make_shared<tov::CompositeLayerType>(reader_, world_->cameras));
    }

    std::shared_ptr<CompositeLayer> addComposite(std::int32_t id, const std::vector<std::pair<int, double>>& values) {
        // static_pointer_cast relies on the type registered in the constructor.
        auto layer = std::static_pointer_cast<CompositeLayer>(world_->manager.createLayerByTypeName("CompositeLayer"));
        for (const auto& [index, value] : values) layer->setProperty(index, value);
        // Applied before the layer is added and attached, so it joins with its final position and
        // visibility.
        layer->update();
        EXPECT_TRUE(world_->manager.addLayerNoFlag(id, layer));
        world_->manager.attachToParentLayer(layer.get(), tov::LayerManager::kGraphAreaId);
        return layer;
    }

    // An image-based child showing the picture at (x, y) under the parent layer.
    std::shared_ptr<ShownImageLayer> addChild(std::int32_t id, std::int32_t parentId,
                                              std::shared_ptr<lumo::image::Image> picture, double x, double y) {
        // Built as a ShownImageLayer from the shared reader and cameras; the picture is shown
        // directly instead of through the image property.
        auto layer = tov::createImageBasedLayer<ShownImageLayer>(reader_, &world_->cameras, "ShownImageLayer");
        layer->show(std::move(picture));
        layer->setProperty(p::kX, x);
        layer->setProperty(p::kY, y);
        layer->setProperty(p::kVisible, 1);
        layer->update();
        EXPECT_TRUE(world_->manager.addLayerNoFlag(id, layer));
        world_->manager.attachToParentLayer(layer.get(), parentId);
        return layer;
    }

    static void runTimers() { lumo::core::GlobalTimerTaskManager::getInstance()->process(); }

    static const lumo::image::ImageBitmap* cache(const CompositeLayer& layer) {
        const auto& canvas = layer.compositor().getCanvas();
        return canvas ? canvas->getImage() : nullptr;
    }
};

TEST_F(CompositeLayerTest, OverlappingChildrenAreFadedAsOnePicture) {
    const auto a = ramp(40, 30, 200, 0);
    const auto b = ramp(40, 30, 180, 90);
    // The composite sits at (100, 50) with half opacity; child a at (0, 0) and child b at (20, 10)
    // span a 60 x 40 union.
    addComposite(1, {{p::kX, 100}, {p::kY, 50}, {p::kVisible, 1}, {p::kOpacity, 0.5}});
    addChild(2, 1, a, 0, 0);
    addChild(3, 1, b, 20, 10);
    runTimers();
    const std::vector<std::uint32_t> frame = world_->frame();

    // The children over each other into a clear 32-bit picture, then that
    // picture at half opacity.
    std::shared_ptr<lumo::image::ImageBARGB> group(lumo::image::ImageBARGB::create(60, 40, true));
    group->drawImageScaled(a.get(), 0, 0, 40, 30, 0, 0, 40, 30, 255);
    group->drawImageScaled(b.get(), 20, 10, 40, 30, 0, 0, 40, 30, 255);
    auto expected = velmarin::test::blankScreen();
    expected->drawImageScaled(group.get(), 100, 50, 60, 40, 0, 0, 60, 40, 128);
    EXPECT_TRUE(frame == velmarin::test::rgbPixels(*expected));

    // Each child faded on its own shows another overlap.
    auto apart = velmarin::test::blankScreen();
    apart->drawImageScaled(a.get(), 100, 50, 40, 30, 0, 0, 40, 30, 128);
    apart->drawImageScaled(b.get(), 120, 60, 40, 30, 0, 0, 40, 30, 128);
    // Pixel (130, 70) lies inside both children (a covers x 100..139, y 50..79; b covers x
    // 120..159, y 60..89), so there fading each child apart changes the result.
    const std::size_t overlap = 70u * 640u + 130u;
    EXPECT_NE(frame[overlap], velmarin::test::rgbPixels(*apart)[overlap]);
}

TEST_F(CompositeLayerTest, AMovedChildRepaintsOnlyItsOldAndNewPlaces) {
    auto composite = addComposite(1, {{p::kVisible, 1}});
    // The release calls below drop the creation reference, leaving the composite as the owner of
    // both spies.
    auto* still = new PaintSpy(0xFF102030);
    still->setBounds(0, 0, 100, 50);
    still->setOpaque(true);
    auto* moving = new PaintSpy(0xFFC0A080);
    moving->setBounds(0, 0, 10, 10);
    moving->setPosition(20, 20);
    composite->addChild(still);
    composite->addChild(moving);
    still->release();
    moving->release();
    runTimers();
    const lumo::image::ImageBitmap* first = cache(*composite);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), lumo::image::kImageTypeBRGB);  // the opaque child covers it all
    still->clips.clear();
    moving->clips.clear();

    // The move from x 20 to 30 damages x 20..39 at y 20..29. still is repainted only there, at
    // (20, 20, 20, 10), and moving only over its own new bounds.
    moving->setPosition(30, 20);
    runTimers();
    // The same cache bitmap is reused and not reallocated.
    EXPECT_EQ(cache(*composite), first);
    // The old and the new place, each child cut to its own bounds.
    EXPECT_EQ(still->clips, (std::vector<Rect>{{20, 20, 20, 10}}));
    EXPECT_EQ(moving->clips, (std::vector<Rect>{{30, 20, 10, 10}}));
    const std::uint8_t* old = first->getPixelAddress(22, 25);
    const std::uint8_t* now = first->getPixelAddress(35, 25);
    // Byte 0 is the low byte of each colour: 0x30 from still's 0xFF102030 where moving used to be,
    // and 0x80 from moving's 0xFFC0A080 at its new place.
    EXPECT_EQ(old[0], 0x30);
    EXPECT_EQ(now[0], 0x80);

    // Nothing changed: no composition runs.
    runTimers();
    EXPECT_EQ(moving->clips.size(), 1u);
}

TEST_F(CompositeLayerTest, ARecomposedPictureIsShownAgain) {
    // Records what reaches it from the composite.
    class Screen final : public lumo::imagecompo::Component {
    public:
        void onChildInvalidated(const Rect& rect, Component*) override { rects.push_back(rect); }
        std::vector<Rect> rects;
    };
    // The Screen stands in as the composite's parent, so its onChildInvalidated receives what the
    // composite reports.
    auto* screen = new Screen;
    screen->setVisible(true);
    auto composite = addComposite(1, {{p::kX, 50}, {p::kVisible, 1}});
    composite->getParent()->removeChild(composite.get());
    screen->addChild(composite.get());
    addChild(2, 1, ramp(30, 30, 255, 0), 0, 0);
    auto moved = addChild(3, 1, ramp(10, 10, 160, 60), 0, 5);
    runTimers();
    const lumo::image::ImageBitmap* image = cache(*composite);
    screen->rects.clear();

    moved->setProperty(p::kX, 12);
    moved->update();
    EXPECT_TRUE(screen->rects.empty());  // not before the composition
    runTimers();
    EXPECT_EQ(cache(*composite), image);
    ASSERT_FALSE(screen->rects.empty());
    // The composite at x 50 plus the child at x 12, y 5 gives (62, 5) for the child's 10 x 10.
    EXPECT_TRUE(screen->rects.back().containsRect(Rect{62, 5, 10, 10}));
    // The composite is detached before the Screen is released.
    screen->removeChild(composite.get());
    screen->release();
}

TEST_F(CompositeLayerTest, TheCacheIs24BitOnlyUnderAnOpaqueCover) {
    auto opaque = addComposite(1, {{p::kVisible, 1}});
    // A composite over the room picture and one over the girl picture; only the first is covered
    // opaquely.
    world_->addLayer(2, {{p::kImage, velmarin::test::kRoom}, {p::kVisible, 1}}, 1);
    auto translucent = addComposite(3, {{p::kVisible, 1}});
    world_->addLayer(4, {{p::kImage, velmarin::test::kGirl}, {p::kVisible, 1}}, 3);
    runTimers();
    ASSERT_NE(cache(*opaque), nullptr);
    EXPECT_EQ(cache(*opaque)->getType(), lumo::image::kImageTypeBRGB);
    EXPECT_EQ(cache(*opaque)->getWidth(), 64);
    ASSERT_NE(cache(*translucent), nullptr);
    EXPECT_EQ(cache(*translucent)->getType(), lumo::image::kImageTypeBARGB);
}

TEST_F(CompositeLayerTest, EmptyOversizedOrErasedCompositesShowNothing) {
    const std::vector<std::uint32_t> blank = world_->frame();
    auto empty = addComposite(1, {{p::kVisible, 1}});
    runTimers();
    EXPECT_EQ(cache(*empty), nullptr);
    EXPECT_TRUE(world_->frame() == blank);

    // Children 20,000 pixels apart: their union is larger than an image may be.
    auto wide = addComposite(2, {{p::kVisible, 1}});
    addChild(3, 2, ramp(8, 8, 255, 0), 0, 0);
    addChild(4, 2, ramp(8, 8, 255, 0), 20000, 0);
    runTimers();
    ASSERT_NE(cache(*wide), nullptr);
    EXPECT_EQ(cache(*wide)->getWidth(), 0);
    EXPECT_TRUE(world_->frame() == blank);

    addComposite(5, {{p::kVisible, 1}});
    addChild(6, 5, ramp(8, 8, 255, 0), 10, 10);
    runTimers();
    EXPECT_FALSE(world_->frame() == blank);
    // Removing the composite detaches its child, which stays registered and disappears from the
    // frame.
    world_->manager.removeLayer(5);
    ASSERT_NE(world_->manager.findLayer(6), nullptr);
    EXPECT_EQ(world_->manager.findLayer(6)->component()->getParent(), nullptr);
    EXPECT_TRUE(world_->frame() == blank);
}

TEST_F(CompositeLayerTest, PointsReachTheChildrenThroughTheTransform) {
    // The composite sits at x 100 and is scaled by 2; the child sits at (10, 10) inside it.
    addComposite(1, {{p::kX, 100}, {p::kVisible, 1}, {p::kSx, 2}, {p::kSy, 2}});
    auto layer = addChild(2, 1, ramp(20, 20, 255, 0), 10, 10);
    lumo::imagecompo::Component& child = *layer;
    runTimers();
    // Parent (130, 40) is content (15, 20), child (5, 10).
    lumo::imagecompo::Point point{130, 40};
    ASSERT_TRUE(world_->tree.graphArea()->mapToDescendant(&child, point));
    EXPECT_EQ(point, (lumo::imagecompo::Point{5, 10}));
    // Back out: the centre of the content pixel, doubled, in the composite.
    ASSERT_TRUE(child.mapToParent(point));
    // Content (15, 20) plus its half-pixel centre (15.5, 20.5), doubled, is (31, 41); adding x 100
    // gives (131, 41).
    EXPECT_EQ(point, (lumo::imagecompo::Point{31, 41}));
    ASSERT_TRUE(world_->manager.findComponent(1)->mapToParent(point));
    EXPECT_EQ(point, (lumo::imagecompo::Point{131, 41}));
}

TEST_F(CompositeLayerTest, ALoadedSetPutsTheChildrenBackAndComposesAgain) {
    // Both worlds need the same types registered, or the second could not rebuild the saved
    // layers.
    auto types = [this](ImageLayerWorld& world) {
        world.manager.registerLayerType(std::make_shared<tov::CompositeLayerType>(reader_, world.cameras));
        world.manager.registerLayerType(std::make_shared<tov::AdjustmentLayerType>());
    };
    types(*world_);
    addComposite(1, {{p::kX, 40}, {p::kY, 30}, {p::kVisible, 1}, {p::kOpacity, 0.75}, {p::kAngle, 10}});
    world_->addLayer(2, {{p::kImage, velmarin::test::kRoom}, {p::kVisible, 1}}, 1);
    world_->addLayer(3, {{p::kImage, velmarin::test::kGirl}, {p::kVisible, 1}, {p::kX, 20}}, 1);
    auto adjustment = std::static_pointer_cast<tov::AdjustmentLayer>(world_->manager.createLayerByTypeName("AdjustmentLayer"));
    // The adjustment layer becomes a third child of the composite, so the save covers a mix of
    // child types.
    for (const auto& [index, value] : std::vector<std::pair<int, double>>{
             {tov::kPropVisible, 1}, {tov::kPropZ, -50}, {tov::AdjustmentLayer::kWidth, 30},
             {tov::AdjustmentLayer::kHeight, 40}, {tov::AdjustmentLayer::kMode, 2}, {tov::AdjustmentLayer::kHue, 512}})
        adjustment->setProperty(index, value);
    adjustment->update();
    ASSERT_TRUE(world_->manager.addLayerNoFlag(4, adjustment));
    world_->manager.attachToParentLayer(adjustment.get(), 1);
    runTimers();
    const std::vector<std::uint32_t> frame = world_->frame();
    const std::vector<std::uint8_t> bytes = velmarin::test::LayerManagerTest::saved(world_->manager);

    ImageLayerWorld again(reader_);
    types(again);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    // The loaded world must put both children back under layer 1, compose the same frame, and save
    // the same bytes.
    ASSERT_TRUE(again.manager.load(in));
    EXPECT_EQ(again.manager.findComponent(3)->getParent(), again.manager.findComponent(1));
    EXPECT_EQ(again.manager.findComponent(4)->getParent(), again.manager.findComponent(1));
    runTimers();
    EXPECT_TRUE(again.frame() == frame);
    EXPECT_EQ(velmarin::test::LayerManagerTest::saved(again.manager), bytes);
}

TEST_F(CompositeLayerTest, SavedRecordsKeepThePropertiesAndDamagedOnesFailCleanly) {
    auto layer = addComposite(1, {{p::kX, 12}, {p::kOpacity, 0.25}, {p::kAngle, 30}, {p::kVisible, 1}});
    // One filter slot is set, so the record also carries filter data.
    layer->setFilter(1, 0, "BOX_BLUR_FILTER", 100);
    layer->update();
    lumo::io::ByteArrayOutputStream out;
    layer->save(out);
    const std::vector<std::uint8_t> good(out.data(), out.data() + out.size());
    tov::CompositeLayerType type(reader_, world_->cameras);
    auto loaded = std::dynamic_pointer_cast<CompositeLayer>(velmarin::test::loadLayerRecord(type, good));
    ASSERT_NE(loaded, nullptr);
    for (int index = 0; index < p::kCount; ++index)
        EXPECT_EQ(loaded->getProperty(index), layer->getProperty(index)) << index;
    // The loaded composite keeps its one filter slot and, like a new one, does not show its
    // children.
    EXPECT_EQ(loaded->filters().slots().size(), 1u);
    EXPECT_FALSE(loaded->areChildrenShown());
    // Runs the fixture's damaged-record checks, with the kThrows option for a foreign record.
    velmarin::test::expectDamagedRecordsFailCleanly(type, good, velmarin::test::ForeignRecord::kThrows);
}

}  // namespace
