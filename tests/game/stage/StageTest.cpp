// The stage: layer ids for actors, the anchor and picture rectangle of an
// actor shown by an image layer, and the rectangle for two scales.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "game/stage/Stage.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/image/ImageLayer.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"

namespace {

using lumo::Rect;
using lumo::imagecompo::Point;
using tov5stage::ActorImageRow;
using tov5stage::Stage;
namespace prop = tov::imageprop;

// Resource indices in the order the fixture lists its resources. Each equals the arc-index of its
// picture in pics.sgf. The tests pass them to the stage's resource lookups and as an image layer's
// kImage property.
enum Picture : std::int32_t { kCharaA = 0, kCharaB = 1, kRoom = 2 };

// A scenario of three 64 x 128 pictures named "chara_a01", "chara_b01" and
// "bg_room", image layers under the graph area, and a stage over the screen
// area (640 x 480).
class StageTest : public testing::Test {
protected:
    StageTest() {
        velmarin::test::SgfWriter sgf;
        // Four bytes for each of the 64 x 128 pixels, every byte 0xFF; all three bitmaps below
        // share them.
        const std::vector<std::uint8_t> pixels(64 * 128 * 4, 0xFF);
        for (int i = 0; i < 3; ++i) sgf.add(velmarin::test::makeSgfBitmap(6, 64, 128, 4, pixels));
        const std::vector<std::uint8_t> bytes = sgf.build();
        // The archive goes into the same temporary directory as the scenario file, which refers to
        // it by the bare name pics.sgf.
        std::ofstream(dir_.file("pics.sgf"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
        const auto picture = [](const std::string& name, std::int32_t index) {
            return velmarin::test::ResourceDesc{name, "image", "file-sgf",
                                                P{{"path", std::string("pics.sgf")}, {"arc-index", index}}};
        };
        velmarin::test::ScenarioBuilder builder;
        builder.codePages(65001, 65001, 1200)
            .resources({picture("chara_a01", 0), picture("chara_b01", 1), picture("bg_room", 2)});
        builder.writeTo(dir_.file("game.sec5"));
        EXPECT_TRUE(reader_.open(lumo::text::utf8ToUtf16(dir_.file("game.sec5"))));

        cameras_.reset();
        manager_.registerLayerType(type_);
        // Screen and graph areas share origin and size, so stage and graph-area coordinates
        // coincide until a test moves the graph area.
        tree_.screenArea()->setBounds(0, 0, 640, 480);
        tree_.graphArea()->setBounds(0, 0, 640, 480);
        stage_ = std::make_unique<Stage>(&reader_, &manager_, nullptr, tree_.screenArea());

        tov5stage::StaticStageInfo& info = *stage_->staticInfo();
        // Both patterns match chara_a01, yet the tests expect Alice for it and Anyone for
        // chara_b01, so the earlier pattern is the one used.
        info.addNamePattern("chara_a.*", u"Alice");
        info.addNamePattern("chara_.*", u"Anyone");
        // Each row is a scale, then two corners of the picture's rectangle at that scale: at 0.5
        // the whole 64 x 128 picture, at 1.0 the part from (8, 16) to (56, 120).
        const ActorImageRow rows[] = {{0.5, 0, 0, 64, 128}, {1.0, 8, 16, 56, 120}};
        info.addImageInfo("chara_a.*", Point{32, 100}, rows);
        info.addImageInfo("chara_b.*", std::nullopt, rows);
    }
    // The body runs before any member is destroyed, so the manager drops its layers while type_,
    // reader_ and cameras_, which they were made from, still exist.
    ~StageTest() override { manager_.clear(); }

    // Creates an image layer of type_, sets the given properties by index and applies them with
    // update. It registers the layer under id as a child of the graph area, so its coordinates are
    // relative to that area.
    std::shared_ptr<tov::ImageLayer> addLayer(std::int32_t id, const std::vector<std::pair<int, double>>& properties) {
        auto layer = std::static_pointer_cast<tov::ImageLayer>(type_->create());
        for (const auto& [index, value] : properties) layer->setProperty(index, value);
        layer->update();
        EXPECT_TRUE(manager_.addLayerNoFlag(id, layer));
        manager_.attachToParentLayer(layer.get(), tov::LayerManager::kGraphAreaId);
        return layer;
    }

    velmarin::test::TempDir dir_;
    tov::SecReader reader_;
    tov::Camera3DManager cameras_{640, 480};
    tov::LayerManager manager_;
    velmarin::test::FixedLayerTree tree_{manager_};
    std::shared_ptr<tov::ImageLayerType> type_ = std::make_shared<tov::ImageLayerType>(reader_, cameras_);
    std::unique_ptr<Stage> stage_;
};

TEST_F(StageTest, TheDefaultPointStartsAtTheStageCentre) {
    EXPECT_EQ(stage_->staticInfo()->defaultPoint(), (Point{320, 240}));
    tree_.graphArea()->setBounds(-5, 10, 101, 51);
    Stage other(&reader_, &manager_, nullptr, tree_.graphArea());
    // Bounds (-5, 10, 101, 51): 101 / 2 and 51 / 2 truncate to 50 and 25, giving (-5 + 50, 10 +
    // 25) = (45, 35). Without a component the point is the origin.
    EXPECT_EQ(other.staticInfo()->defaultPoint(), (Point{45, 35}));
    EXPECT_EQ(Stage(nullptr, nullptr, nullptr, nullptr).staticInfo()->defaultPoint(), (Point{0, 0}));
}

TEST_F(StageTest, ResourcesNameTheirActorsAndInfos) {
    // The resource's picture name is matched against the name patterns. A name no pattern matches,
    // and indices outside the three resources, give an empty name.
    EXPECT_EQ(stage_->actorNameForResource(kCharaA), u"Alice");
    EXPECT_EQ(stage_->actorNameForResource(kCharaB), u"Anyone");
    EXPECT_EQ(stage_->actorNameForResource(kRoom), u"");
    EXPECT_EQ(stage_->actorNameForResource(-1), u"");
    EXPECT_EQ(stage_->actorNameForResource(3), u"");
    EXPECT_EQ(stage_->imageInfoForResource(kCharaB)->pattern(), "chara_b.*");
    EXPECT_EQ(stage_->imageInfoForResource(kRoom), nullptr);
    EXPECT_EQ(stage_->imageInfoForResource(99), nullptr);

    const auto alice = stage_->findOrCreateActor(u"Alice");
    // Resource 0 names Alice, so her actor is found through it; resource 1 names Anyone, for whom
    // no actor exists.
    EXPECT_EQ(stage_->findActorByResource(kCharaA), alice);
    EXPECT_EQ(stage_->findActorByResource(kCharaB), nullptr);
    // An unknown name falls back to the resource; an empty name with resource -1 finds nothing.
    EXPECT_EQ(stage_->findActorByNameOrResource(u"Nobody", kCharaA), alice);
    EXPECT_EQ(stage_->findActorByNameOrResource(u"", -1), nullptr);
}

TEST_F(StageTest, LayerIdForActorSkipsIdsOfActorsAndLayers) {
    stage_->findOrCreateActor(u"A")->layerId = 30;
    stage_->findOrCreateActor(u"B")->layerId = 31;
    // Ids 30 and 31 are held by actors and 32 by a layer, so the first free id for C is 33. The
    // search starts at 30, as assignLayer also shows.
    addLayer(32, {});
    EXPECT_EQ(stage_->layerIdForActor(u"C"), 33);
    // An id from the static info wins even though actor B already holds 31.
    stage_->staticInfo()->setLayerId(u"C", 31);
    EXPECT_EQ(stage_->layerIdForActor(u"C"), 31);

    // Actors with one-character names, none of them A to D, take 33 to 49. With 30 to 32 taken as
    // well no id is found, so the search reaches no id above 49.
    for (std::int32_t id = 33; id <= 49; ++id) stage_->findOrCreateActor(std::u16string(1, char16_t(id)))->layerId = id;
    EXPECT_EQ(stage_->layerIdForActor(u"D"), std::nullopt);
    // Even when no id is free, assignLayer still creates the actor.
    EXPECT_EQ(stage_->assignLayer(u"D", std::nullopt, true), std::nullopt);
    EXPECT_TRUE(stage_->findActor(u"D"));
}

TEST_F(StageTest, AssignLayerSetsChoosesKeepsAndClears) {
    // An empty name gives nothing and creates no actor; an explicit id is set whatever the flag.
    EXPECT_EQ(stage_->assignLayer(u"", 40, true), std::nullopt);
    EXPECT_TRUE(stage_->actors().empty());
    EXPECT_EQ(stage_->assignLayer(u"Alice", 40, false), 40);
    // With the flag and no id an actor keeps its id; Bob and Carol, having none, get the free ids
    // 30 and 31 in turn.
    EXPECT_EQ(stage_->assignLayer(u"Alice", std::nullopt, true), 40);
    EXPECT_EQ(stage_->assignLayer(u"Bob", std::nullopt, true), 30);
    EXPECT_EQ(stage_->assignLayer(u"Carol", std::nullopt, true), 31);
    // Without id or flag the actor's id is cleared and nothing is returned.
    EXPECT_EQ(stage_->assignLayer(u"Alice", std::nullopt, false), std::nullopt);
    EXPECT_FALSE(stage_->findActor(u"Alice")->layerId);
}

TEST(InterpolateRectTest, TakesRowsBelowAboveAndBetween) {
    const std::vector<ActorImageRow> rows = {{0.5, 0, 10, 100, 50}, {1.0, 20, 30, 60, 90}};
    struct Case {
        double scaleX, scaleY;
        Rect expected;
    };
    // Each axis is interpolated from its own scale. First case: x at 0.75 is halfway from 0.5 to
    // 1.0, left (0 + 20) / 2 = 10, right (100 + 60) / 2 = 80, width 70; y at 0.5 takes the first
    // row, 10 to 50. Last case: y at 0.625 is a quarter of the way, 10 + 20 / 4 = 15 and 50 + 40 /
    // 4 = 60.
    const Case cases[] = {
        {0.75, 0.5, {10, 10, 70, 40}},   // x halfway, y from the first row
        {-0.75, 2.0, {10, 30, 70, 60}},  // the scale's magnitude; y from the last row
        {2.0, 0.25, {20, 10, 40, 40}},   // the last row unchanged; below the first
        {1.0, 0.625, {20, 15, 40, 45}},  // a row's own scale; y a quarter of the way (15, 60)
    };
    for (const Case& c : cases) {
        const Rect r = Stage::interpolateRect(rows, c.scaleX, c.scaleY);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.scaleX << ", " << c.scaleY;
    }
    EXPECT_TRUE(Stage::interpolateRect({}, 1.0, 1.0).isEmpty());
    // Corners given right-bottom first are put in order: x from -20 to 100 and y from -30 to 90,
    // so 120 by 120.
    const Rect corners = Stage::interpolateRect({{1.0, 100, 90, -20, -30}}, 1.0, 1.0);
    EXPECT_EQ((std::vector<int>{corners.x, corners.y, corners.width, corners.height}),
              (std::vector<int>{-20, -30, 120, 120}));
}

TEST(InterpolateRectTest, DamagedRowsGiveFiniteRectangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three rows of one scale leave no interval to interpolate over. Only the left edge is
    // checked, and it is the first row's.
    const Rect twin = Stage::interpolateRect({{0.5, 0, 0, 10, 10}, {0.5, 2, 2, 4, 4}, {0.5, 6, 6, 8, 8}}, 0.5, 0.5);
    EXPECT_EQ(twin.x, 0);
    // NaN in a row's scale and in the requested x scale; the only demand is a width that is not
    // negative.
    const Rect notANumber = Stage::interpolateRect({{nan, 0, 0, 10, 10}, {1.0, 2, 2, 4, 4}}, nan, 0.75);
    EXPECT_GE(notANumber.width, 0);
    // The span from INT32_MIN to INT32_MAX does not fit in int32. The left edge is kept and the
    // width is expected to stop at INT32_MAX.
    const Rect wide = Stage::interpolateRect({{1.0, INT32_MIN, 0, INT32_MAX, 0}}, 1.0, 1.0);
    EXPECT_EQ(wide.x, INT32_MIN);
    EXPECT_EQ(wide.width, INT32_MAX);
}

TEST_F(StageTest, ActorOnAScaledLayerHasItsAnchorAndPictureRectangle) {
    const auto layer = addLayer(35, {{prop::kImage, kCharaA}, {prop::kVisible, 1}, {prop::kX, 100}, {prop::kY, 50},
                                     {prop::kSx, 0.5}, {prop::kSy, 0.5}});
    const auto alice = stage_->findOrCreateActor(u"Alice");
    alice->layerId = 35;
    alice->offsetX = 3;
    alice->offsetY = -4;
    EXPECT_EQ(stage_->actorLayer(*alice), layer);
    // The layer sits at (100, 50) at scale 0.5, so the anchor (32, 100) lands at (100 + 16, 50 +
    // 50). Offsets are left out of the position but added to the anchor: (116 + 3, 100 - 4).
    EXPECT_EQ(stage_->actorPosition(*alice), (Point{116, 100}));
    EXPECT_EQ(stage_->actorAnchor(u"Alice"), (Point{119, 96}));
    // Scale 0.5 takes the first row, the whole picture.
    Rect r = stage_->actorRect(u"Alice");
    // The first row's 64 x 128 scaled by 0.5 is 32 x 64 at the layer's position.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{100, 50, 32, 64}));

    // At 0.75 both axes lie halfway between the rows: (4, 8) to (60, 124).
    layer->setProperty(prop::kSx, 0.75);
    layer->setProperty(prop::kSy, 0.75);
    layer->update();
    r = stage_->actorRect(u"Alice");
    // The interpolated rectangle is scaled by 0.75 and moved to the layer: 4 x 0.75 = 3 and 8 x
    // 0.75 = 6 give (103, 56); (60 - 4) x 0.75 = 42 and (124 - 8) x 0.75 = 87.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{103, 56, 42, 87}));

    // The stage's coordinates: the graph area moved within the screen area.
    tree_.graphArea()->setPosition(7, 9);
    // 7 + 100 + 32 x 0.75 = 131 and 9 + 50 + 100 x 0.75 = 134.
    EXPECT_EQ(stage_->actorPosition(*alice), (Point{131, 134}));
    // A stage with no component adds no graph-area offset, and an info with no rows still carries
    // the anchor: (100 + 24, 50 + 75).
    Stage withoutComponent(&reader_, &manager_, nullptr, nullptr);
    withoutComponent.actors().insert(alice);
    withoutComponent.staticInfo()->addImageInfo("chara_a.*", Point{32, 100}, {});
    EXPECT_EQ(withoutComponent.actorPosition(*alice), (Point{124, 125}));

    layer->setProperty(prop::kVisible, 0);
    layer->update();
    EXPECT_TRUE(stage_->actorRect(u"Alice").isEmpty());
    EXPECT_EQ(stage_->actorPosition(*alice), (Point{131, 134}));
}

TEST_F(StageTest, LargeScalesMeasureWithoutOverflow) {
    // 60 x 1024 = 61440 pixels: its square is beyond the int32 range. The
    // scale 60 lies halfway between rows at 40 and 80.
    const ActorImageRow rows[] = {{40, 0, 0, 10, 10}, {80, 0, 0, 30, 50}};
    stage_->staticInfo()->addImageInfo("bg_.*", std::nullopt, rows);
    addLayer(35, {{prop::kImage, kRoom}, {prop::kVisible, 1}, {prop::kX, 100}, {prop::kY, 50},
                  {prop::kSx, 60}, {prop::kSy, 60}});
    stage_->findOrCreateActor(u"Room")->layerId = 35;
    const Rect r = stage_->actorRect(u"Room");
    // Halfway between the rows the corners are (0, 0) to (20, 30), which scaled by 60 give 1200 by
    // 1800.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{100, 50, 1200, 1800}));
}

TEST_F(StageTest, ActorsWithoutGeometryGiveNoPositionAndEmptyRectangles) {
    addLayer(36, {{prop::kImage, kCharaB}, {prop::kVisible, 1}});
    addLayer(37, {{prop::kImage, kRoom}, {prop::kVisible, 1}});
    const auto b = stage_->findOrCreateActor(u"B");
    b->layerId = 36;  // an info without an anchor
    EXPECT_EQ(stage_->actorPosition(*b), std::nullopt);
    EXPECT_FALSE(stage_->actorRect(u"B").isEmpty());
    const auto room = stage_->findOrCreateActor(u"Room");
    room->layerId = 37;  // no info at all
    EXPECT_EQ(stage_->actorPosition(*room), std::nullopt);
    // With no info there are no rows either, so the rectangle is empty too.
    EXPECT_TRUE(stage_->actorRect(u"Room").isEmpty());
    const auto fake = stage_->findOrCreateActor(u"Fake");
    fake->layerId = tov::LayerManager::kTextAreaId;  // not an image layer
    // An id whose layer is not an image layer yields no actor layer and no rectangle; a name with
    // no actor yields an empty rectangle.
    EXPECT_EQ(stage_->actorLayer(*fake), nullptr);
    EXPECT_TRUE(stage_->actorRect(u"Fake").isEmpty());
    EXPECT_TRUE(stage_->actorRect(u"Nobody").isEmpty());
}

TEST_F(StageTest, AnAnchorBehindTheCameraFallsBackToTheDefaultPointPlusOffsets) {
    const auto layer = addLayer(35, {{prop::kImage, kCharaA}, {prop::kVisible, 1}});
    const auto alice = stage_->findOrCreateActor(u"Alice");
    alice->layerId = 35;
    alice->offsetX = 10;
    alice->offsetY = 20;
    lumo::gl::Matrix4 behind = lumo::gl::Matrix4::identity();
    // With the last element -1, a point with w = 1 comes out with w = -1, which puts the anchor
    // behind the camera.
    behind.m[15] = -1.0f;
    layer->setTransform(behind);
    layer->commitChanges();
    EXPECT_EQ(stage_->actorPosition(*alice), std::nullopt);
    // With no position the anchor falls back to the default point plus the offsets: (320 + 10, 240
    // + 20).
    EXPECT_EQ(stage_->actorAnchor(u"Alice"), (Point{330, 260}));
    EXPECT_TRUE(stage_->actorRect(u"Alice").isEmpty());
}

TEST_F(StageTest, AnchorsOfExplicitPositionsAndOfNamesWithoutActors) {
    tov5stage::StaticStageInfo& info = *stage_->staticInfo();
    info.setDefaultX(5);
    info.setDefaultY(6);
    EXPECT_EQ(stage_->actorAnchor(u"Nobody"), (Point{5, 6}));

    addLayer(35, {{prop::kImage, kCharaA}, {prop::kX, 100}, {prop::kY, 50}});
    const auto alice = stage_->findOrCreateActor(u"Alice");
    alice->layerId = 35;
    alice->position = Point{-40, 70};
    alice->offsetX = 1;
    alice->offsetY = 2;
    // An explicit position overrides the layer, which was never made visible: (-40 + 1, 70 + 2).
    EXPECT_EQ(stage_->actorAnchor(u"Alice"), (Point{-39, 72}));

    // The default actor's position stands in for a name without an actor,
    // without its offsets.
    info.setDefaultName(u"Alice");
    EXPECT_EQ(stage_->actorAnchor(u"Nobody"), (Point{-40, 70}));
    alice->position.reset();
    // Without the explicit position the hidden layer decides: (100 + 32, 50 + 100), the anchor
    // unscaled.
    EXPECT_EQ(stage_->actorAnchor(u"Nobody"), (Point{132, 150}));
    alice->layerId.reset();
    // With neither position nor layer the default actor gives nothing, so the default point is
    // used. Alice herself still adds her offsets: (5 + 1, 6 + 2).
    EXPECT_EQ(stage_->actorAnchor(u"Nobody"), (Point{5, 6}));
    EXPECT_EQ(stage_->actorAnchor(u"Alice"), (Point{6, 8}));
}

TEST_F(StageTest, ResetAndLoadReplaceTheActorsButNotTheStaticInfo) {
    stage_->findOrCreateActor(u"Alice");
    stage_->staticInfo()->setLayerId(u"Alice", 44);
    EXPECT_TRUE(stage_->reset());
    EXPECT_TRUE(stage_->actors().empty());
    EXPECT_EQ(stage_->staticInfo()->layerIdFor(u"Alice"), 44);
}

}  // namespace
