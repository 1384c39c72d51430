// Stage::placeTextArea over a 640 x 480 stage: the window, the target from
// the speakers, the box anchors, the modes, clamping and overlap avoidance.

#include "game/stage/TextAreaPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "layers/camera/Camera3DManager.h"
#include "layers/image/ImageLayer.h"
#include "layers/image/ImageLayerProperties.h"
#include "platform/text/Utf8.h"
#include "tests/game/stage/StagePlacementFixture.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using tov5stage::TextAreaPlacement;

// The id of the text area layer that most requests place.
constexpr std::int32_t kWindow = 10;

class TextAreaPlacementTest : public StagePlacementFixture {
protected:
    // Every test starts with the stage and a text area under kWindow.
    TextAreaPlacementTest() {
        makeStage();
        window_ = addTextArea(kWindow);
    }

    // Both modes off: the window goes exactly to the target.
    static TextAreaPlacement exact(std::vector<std::u16string> speakers = {}) {
        TextAreaPlacement request;
        request.layerId = kWindow;
        request.speakers = std::move(speakers);
        request.clampMode = 0;
        request.optimiseMode = 0;
        return request;
    }
    // The layer's own position; getBounds gives the box relative to it.
    lumo::imagecompo::Point position() const { return {window_->getX(), window_->getY()}; }

    std::shared_ptr<TextAreaLayer> window_;
};

TEST_F(TextAreaPlacementTest, TargetFollowsTheSpeakersOrTheDefaults) {
    actor(u"A").position = lumo::imagecompo::Point{100, 100};
    actor(u"A").offsetX = 10;
    actor(u"A").offsetY = 20;
    actor(u"B").offsetX = 30;
    actor(u"B").offsetY = -41;
    actor(u"C").position = lumo::imagecompo::Point{-7, 9};
    stage_->staticInfo()->setDefaultX(50);
    stage_->staticInfo()->setDefaultY(60);
    struct Case {
        const char* what;
        std::vector<std::u16string> speakers;
        lumo::imagecompo::Point expected;
    };
    // Speakers without an actor are skipped. Target = mean position of those that have one plus
    // mean offsets of all actors found. A and C: positions (100 - 7) / 2 = 46 and (100 + 9) / 2 =
    // 54, offsets (10 + 0) / 2 = 5 and (20 + 0) / 2 = 10, so (51, 64).
    const Case cases[] = {
        // A's position plus the mean of both offsets, truncated toward zero.
        {"one placed, one not", {u"A", u"B"}, {100 + 20, 100 + (-21 / 2)}},
        {"names without an actor are skipped", {u"nobody", u"A"}, {110, 120}},
        {"mean of the positions", {u"A", u"C"}, {(100 - 7) / 2 + 5, (100 + 9) / 2 + 10}},
        {"no position: the default point plus the offsets", {u"B"}, {50 + 30, 60 - 41}},
        {"no actor at all: the default point", {u"nobody"}, {50, 60}},
        {"no speakers and no default actor", {}, {50, 60}},
    };
    for (const Case& c : cases) {
        // Both modes off, so the window's position is the target itself.
        stage_->placeTextArea(exact(c.speakers));
        EXPECT_EQ(position(), c.expected) << c.what;
    }

    // With no speakers named the default actor speaks.
    stage_->staticInfo()->setDefaultName(u"C");
    actor(u"C").boxAnchorX = 0;
    stage_->placeTextArea(exact());
    EXPECT_EQ(position(), (lumo::imagecompo::Point{-7, 9}));
    // C's box anchor 0 becomes the start code on x.
    EXPECT_EQ(window_->area().x, TextAreaLayer::kAreaStart);

    // An explicit target overrides the speakers, even outside the stage.
    TextAreaPlacement request = exact({u"A"});
    request.targetX = -500;
    request.targetY = 900;
    stage_->placeTextArea(request);
    EXPECT_EQ(position(), (lumo::imagecompo::Point{-500, 900}));
    // One coordinate alone is no target.
    request.targetY.reset();
    stage_->placeTextArea(request);
    // Back to speaker A: (100 + 10, 100 + 20).
    EXPECT_EQ(position(), (lumo::imagecompo::Point{110, 120}));
}

TEST_F(TextAreaPlacementTest, ALoneSpeakersBoxAnchorsGiveTheAreaCodes) {
    struct Case {
        std::int32_t anchorX, anchorY;
        std::vector<std::u16string> speakers;
        std::int32_t codeX, codeY;
    };
    // Anchor 0 gives the start code and 2 the end code; 1, -1, 3 and 7 all give the centre code.
    const Case cases[] = {
        {0, 2, {u"A"}, TextAreaLayer::kAreaStart, TextAreaLayer::kAreaEnd},
        {2, 0, {u"A"}, TextAreaLayer::kAreaEnd, TextAreaLayer::kAreaStart},
        {1, -1, {u"A"}, TextAreaLayer::kAreaCentre, TextAreaLayer::kAreaCentre},
        {7, 3, {u"A"}, TextAreaLayer::kAreaCentre, TextAreaLayer::kAreaCentre},
        // Two speakers: centred whatever they say.
        {0, 0, {u"A", u"B"}, TextAreaLayer::kAreaCentre, TextAreaLayer::kAreaCentre},
    };
    // B only needs to exist as a second speaker; its own box anchors are never set here.
    actor(u"B");
    for (const Case& c : cases) {
        actor(u"A").boxAnchorX = c.anchorX;
        actor(u"A").boxAnchorY = c.anchorY;
        TextAreaPlacement request = exact(c.speakers);
        request.width = 120;
        stage_->placeTextArea(request);
        // The requested width becomes the area's width; the height stays automatic.
        EXPECT_EQ(window_->area(), (TextAreaLayer::Area{c.codeX, c.codeY, 120, TextAreaLayer::kAreaAuto}))
            << c.anchorX << "," << c.anchorY;
        // The update ran: the box lies where the codes say.
        const lumo::Rect box = window_->getBounds();
        EXPECT_EQ(box.width, 120);
        // Relative to the position the box starts at 0 for the start code, ends at 0 for the end
        // code (x = -120), and is centred for the centre code (x = -60).
        EXPECT_EQ(box.x, c.codeX == TextAreaLayer::kAreaStart ? 0
                         : c.codeX == TextAreaLayer::kAreaEnd ? -120
                                                                : -60);
        EXPECT_GT(box.height, 0);
    }
    // Without a width the area's width is automatic again.
    stage_->placeTextArea(exact({u"A"}));
    EXPECT_EQ(window_->area().width, TextAreaLayer::kAreaAuto);
}

TEST_F(TextAreaPlacementTest, ModesComeFromTheCommandOrTheSpeakersWishes) {
    // The target lies beyond the stage's bottom-right corner: a clamped
    // window comes back inside.
    actor(u"A").position = lumo::imagecompo::Point{2000, 2000};
    actor(u"B");
    actor(u"A").boxAnchorX = 0;
    actor(u"A").boxAnchorY = 0;
    struct Case {
        std::int32_t clampMode;
        std::int32_t wishA, wishB;
        bool clamped;
    };
    // With clamp mode -1 the speakers' wishes decide in these cases: any wish of 1 clamps,
    // otherwise any 0 leaves the window unclamped, and wishes of -1 alone clamp.
    const Case cases[] = {
        {1, 0, 0, true},    {0, 1, 1, false},  {-1, -1, -1, true}, {-1, 0, -1, false},
        {-1, 0, 1, true},   {-1, 1, 0, true},  {-1, -1, 0, false},
    };
    for (const Case& c : cases) {
        actor(u"A").clampPreference = c.wishA;
        actor(u"B").clampPreference = c.wishB;
        TextAreaPlacement request = exact({u"A", u"B"});
        request.clampMode = c.clampMode;
        stage_->placeTextArea(request);
        const lumo::Rect box = window_->getBounds();
        const lumo::imagecompo::Point expected =
            c.clamped ? lumo::imagecompo::Point{kStageWidth - box.width - box.x, kStageHeight - box.height - box.y}
                      : lumo::imagecompo::Point{2000, 2000};
        EXPECT_EQ(position(), expected) << c.clampMode << " " << c.wishA << " " << c.wishB;
    }

    // An explicit target consults no wishes: both modes are on, and with
    // nothing to avoid the clamped target wins.
    actor(u"A").clampPreference = 0;
    actor(u"A").avoidPreference = 0;
    TextAreaPlacement request;
    request.layerId = kWindow;
    request.speakers = {u"A"};
    request.targetX = 5000;
    request.targetY = -5000;
    stage_->placeTextArea(request);
    const lumo::Rect box = window_->getBounds();
    // Clamped target (5000, -5000): the right edge on the stage's right and the top edge on 0, so
    // y = -box.y.
    EXPECT_EQ(position(), (lumo::imagecompo::Point{kStageWidth - box.width - box.x, -box.y}));
}

TEST_F(TextAreaPlacementTest, AWindowWiderThanTheStageKeepsItsLeftEdgeOnTheStages) {
    // A lone speaker's box to the right of its position, and a centred one
    // (an explicit target): either way the box's left edge is the stage's.
    actor(u"A").boxAnchorX = 0;
    for (const std::int32_t targetX : {-300, 0, 300, 5000}) {
        TextAreaPlacement request = exact({u"A"});
        actor(u"A").position = lumo::imagecompo::Point{targetX, 100};
        request.width = 1000;
        request.clampMode = 1;
        stage_->placeTextArea(request);
        // Box anchor 0 puts the box right of the position (box.x = 0). A 1000-wide box cannot fit
        // in 640, and its left edge is kept at 0.
        EXPECT_EQ(window_->getBounds().x, 0);
        EXPECT_EQ(window_->getX(), 0) << targetX;

        request.targetX = targetX;
        request.targetY = 100;
        stage_->placeTextArea(request);
        // The explicit target centres the box (box.x = -500), so keeping the left edge on 0 puts
        // the window at x = 500.
        EXPECT_EQ(window_->getBounds().x, -500);
        EXPECT_EQ(window_->getX(), 500) << targetX;
    }
}

TEST_F(TextAreaPlacementTest, AvoidsOtherWindowsGrownByTheMargins) {
    // A 300-wide window at (200, 200) whose box starts at its position.
    const auto other = addTextArea(20);
    other->setArea({TextAreaLayer::kAreaStart, TextAreaLayer::kAreaStart, 300, TextAreaLayer::kAreaAuto});
    other->update();
    other->setPosition(200, 200);
    const lumo::Rect otherBox = other->getBounds();

    TextAreaPlacement request;
    request.layerId = kWindow;
    request.targetX = 250;
    request.targetY = 200;
    request.width = 100;
    request.optimiseMode = 1;
    // Only 20 holds a layer; 99 and kWindow + 1000 name none, and the placement must still avoid
    // 20.
    request.avoidLayers = {20, 99, kWindow + 1000};
    request.marginTop = 5;
    request.marginBottom = 7;
    stage_->placeTextArea(request);
    const lumo::Rect box = window_->getBounds();
    // The box in stage coordinates: the layer's position plus the box's offset.
    const lumo::Rect placed{window_->getX() + box.x, window_->getY() + box.y, box.width, box.height};
    // The other box grown by the margins: 5 above and 7 below, so 12 taller.
    const lumo::Rect grown{200 + otherBox.x, 200 + otherBox.y - 5, otherBox.width, otherBox.height + 12};
    EXPECT_FALSE(lumo::intersects(placed, grown));
    EXPECT_TRUE(lumo::Rect({0, 0, kStageWidth, kStageHeight}).containsRect(placed));

    // Not listed: nothing to avoid, the clamped target stays.
    request.avoidLayers.clear();
    stage_->placeTextArea(request);
    // The target (250, 200) lies inside the stage, so clamping leaves it as it is.
    EXPECT_EQ(window_->getX(), 250);
    EXPECT_EQ(window_->getY(), 200);
}

TEST_F(TextAreaPlacementTest, ActorsPicturesWeighAsSpeakersOthersOrTheRest) {
    // One picture "pic_a" of 64 x 64 whose rectangle at scale 1 is
    // (0, 0, 100, 80), shown at (270, 200) for actor A: it covers the
    // window's box at the target (320, 240) wherever the box's height ends.
    TempDir dir;
    SgfWriter sgf;
    sgf.add(makeSgfBitmap(6, 64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 0xFF)));
    const std::vector<std::uint8_t> bytes = sgf.build();
    std::ofstream(dir.file("pics.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    ScenarioBuilder builder;
    builder.codePages(65001, 65001, 1200)
        .resources({ResourceDesc{"pic_a", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}}});
    builder.writeTo(dir.file("game.sec5"));
    // A reader of its own holding only pic_a, so resource 0 is that picture.
    tov::SecReader pictures;
    ASSERT_TRUE(pictures.open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));

    tov::Camera3DManager cameras(kStageWidth, kStageHeight);
    cameras.reset();
    FixedLayerTree tree(layers_);
    tree.screenArea()->setBounds(0, 0, kStageWidth, kStageHeight);
    tree.graphArea()->setBounds(0, 0, kStageWidth, kStageHeight);
    // Replaces the fixture's stage with one over this reader and a local tree, keeping the
    // fixture's selector.
    stage_ = std::make_shared<tov5stage::Stage>(&pictures, &layers_, &selector_, tree.screenArea());
    // The rectangle comes from this row, 100 x 80, not from the 64 x 64 bitmap.
    const tov5stage::ActorImageRow rows[] = {{1.0, 0, 0, 100, 80}};
    stage_->staticInfo()->addImageInfo("pic_.*", std::nullopt, rows);
    tov::ImageLayerType type(pictures, cameras);
    const auto layer = std::static_pointer_cast<tov::ImageLayer>(type.create());
    layer->setProperty(tov::imageprop::kImage, 0);
    layer->setProperty(tov::imageprop::kVisible, 1);
    layer->setProperty(tov::imageprop::kX, 270);
    layer->setProperty(tov::imageprop::kY, 200);
    layer->update();
    ASSERT_TRUE(layers_.addLayerNoFlag(40, layer));
    layers_.attachToParentLayer(layer.get(), tov::LayerManager::kGraphAreaId);
    actor(u"A").layerId = 40;
    // At scale 1 it is the row's rectangle moved to the layer: (270, 200, 100, 80).
    ASSERT_EQ(stage_->actorImageRect(actor(u"A")), (lumo::Rect{270, 200, 100, 80}));

    struct Case {
        std::vector<std::u16string> speakers, others;
        std::int32_t speakerWeight, otherWeight, actorWeight;
        bool moved;
    };
    // A's weight is the speaker weight when A speaks, else the other weight when A is among the
    // others, else the actor weight. In these cases 4000 moves the window off the picture and 0
    // leaves it over the picture at the target.
    const Case cases[] = {
        {{u"A"}, {}, 4000, 0, 0, true},
        {{u"A"}, {}, 0, 4000, 4000, false},
        {{}, {u"A"}, 0, 4000, 0, true},
        {{}, {u"A"}, 4000, 0, 4000, false},
        {{}, {}, 4000, 4000, 0, false},
        {{}, {}, 0, 0, 4000, true},
        // A speaker named among the others too weighs as a speaker.
        {{u"A"}, {u"A"}, 0, 4000, 4000, false},
    };
    for (const Case& c : cases) {
        TextAreaPlacement request;
        request.layerId = kWindow;
        request.speakers = c.speakers;
        request.others = c.others;
        request.targetX = 320;
        request.targetY = 240;
        request.width = 100;
        request.speakerWeight = c.speakerWeight;
        request.otherWeight = c.otherWeight;
        request.actorWeight = c.actorWeight;
        stage_->placeTextArea(request);
        const lumo::Rect box = window_->getBounds();
        const lumo::Rect placed{window_->getX() + box.x, window_->getY() + box.y, box.width, box.height};
        EXPECT_EQ(position() != (lumo::imagecompo::Point{320, 240}), c.moved)
            << c.speakerWeight << " " << c.otherWeight << " " << c.actorWeight;
        // Moved and overlapping exclude each other: a moved window no longer touches the picture.
        EXPECT_EQ(lumo::intersects(placed, {270, 200, 100, 80}), !c.moved);
    }
    // layers_ belongs to the fixture and outlives the local pictures, cameras and type this layer
    // came from, so it is emptied while they still exist.
    layers_.clear();
}

TEST_F(TextAreaPlacementTest, WithoutATextAreaNothingHappens) {
    const auto current = addTextArea(30);
    current->setPosition(1, 2);
    window_->setPosition(3, 4);
    TextAreaPlacement request = exact();
    request.targetX = 77;
    request.targetY = 88;

    request.layerId = 12345;  // no layer
    stage_->placeTextArea(request);
    request.layerId.reset();  // nothing selected
    stage_->placeTextArea(request);
    // Neither call moved anything: no layer answers 12345, and the selector had nothing selected.
    EXPECT_EQ(window_->getX(), 3);
    EXPECT_EQ(current->getX(), 1);

    // Without an id the selector's current area moves.
    selector_.select(30);
    stage_->placeTextArea(request);
    // With the selector on 30 a request without an id moves layer 30 to the target; the window
    // under kWindow stays at (3, 4).
    EXPECT_EQ(current->getX(), 77);
    EXPECT_EQ(current->getY(), 88);
    EXPECT_EQ(window_->getX(), 3);
}

}  // namespace
}  // namespace velmarin::test
