// Showing and hiding wait marks on the chosen text areas.

#include <memory>
#include <vector>

#include "layers/manager/LayerManager.h"
#include "tests/support/FakeLayer.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/waitmark/TextWaitMarkManager.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using Settings = tov::TextWaitMarkSettings;

class FixedProgress : public tov::TextWaitMarkProgress {
public:
    // A constant value, so the frame chosen from progress never changes over time.
    std::int32_t getProgress() override { return 5000; }
};

class TextWaitMarkManagerTest : public TextAreaRevealTest {
protected:
    TextWaitMarkManagerTest() {
        root_.setBounds(0, 0, 640, 480);
        root_.setVisible(true);
        // The built-in text area appears as -2 in the expected ids.
        addArea(tov::LayerManager::kTextAreaId, layer_);
        for (const std::int32_t id : {3, 5, 9}) addArea(id, newLayer());
        // Of the type's name but no text area.
        layers_.addLayer(6, false, std::make_shared<FakeLayer>(TextAreaLayer::kTypeName));
        // Area 3 is the selected area for every test unless cleared.
        selector_.select(3);
    }
    // Marks are taken down before members and the base fixture go, and the base fixture resets the
    // layer and timers.
    ~TextWaitMarkManagerTest() override { manager_.hideMarks(); }

    void addArea(std::int32_t id, const std::shared_ptr<TextAreaLayer>& area) {
        // Each area is 40 wide and 100 high, so a row fits five 8-wide characters.
        area->setArea(TextAreaLayer::Area{0, 0, 40, 100});
        area->setVisible(true);
        root_.addChild(area.get());
        layers_.addLayer(id, id < 0, area);
    }
    std::shared_ptr<TextAreaLayer> area(std::int32_t id) const {
        // The fake layer 6 fails the cast and yields null.
        return std::dynamic_pointer_cast<TextAreaLayer>(layers_.findLayer(id));
    }
    // The ids of the text areas that hold the marks, in the marks' order.
    std::vector<std::int32_t> markedIds() const {
        std::vector<std::int32_t> ids;
        for (const auto& mark : manager_.marks()) {
            const auto id = layers_.findIdByComponent(mark->getParent());
            // 1000 stands in the list for a mark whose parent is not a registered layer.
            ids.push_back(id ? *id : 1000);
        }
        return ids;
    }
    static Settings withFrames(std::vector<Settings::Frame> frames) {
        Settings settings;
        settings.frames = std::move(frames);
        return settings;
    }

    lumo::imagecompo::Component root_;
    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    tov::TextWaitMarkManager manager_{reader_, layers_, selector_};
};

TEST_F(TextWaitMarkManagerTest, TheSettingsChooseTheTextAreas) {
    struct Case {
        bool all;
        bool selected;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> want;
    };
    const Case cases[] = {
        // Every text area, the built-in one included, in ascending order; the
        // fake of the same type name is skipped.
        {true, true, {77}, {-2, 3, 5, 9}},
        {false, true, {5, 5, 3}, {3, 5}},
        {false, true, {}, {3}},
        {false, false, {9, 6, 77, -2}, {-2, 9}},
        {false, false, {}, {}},
    };
    for (const Case& c : cases) {
        Settings settings = withFrames({{kDot, 100}});
        settings.allTextAreas = c.all;
        settings.selectedTextArea = c.selected;
        settings.layerIds = c.ids;
        // Each `showMarks` replaces the marks from the previous call.
        manager_.showMarks(settings, nullptr);
        EXPECT_EQ(markedIds(), c.want) << c.all << c.selected << c.ids.size();
        EXPECT_TRUE(manager_.isShown());
    }
    // Nothing selected: only the listed areas.
    selector_.clear();
    Settings listed = withFrames({{kDot, 100}});
    listed.layerIds = {5};
    manager_.showMarks(listed, nullptr);
    EXPECT_EQ(markedIds(), (std::vector<std::int32_t>{5}));
}

TEST_F(TextWaitMarkManagerTest, SettingsWithoutFramesShowNoMark) {
    manager_.showMarks(withFrames({{kDot, 100}}), nullptr);
    ASSERT_EQ(manager_.marks().size(), 1u);
    Settings none;
    none.allTextAreas = true;
    manager_.showMarks(none, nullptr);
    // Without frames, the old marks are removed and none are made, so `isShown` is false and area
    // 3 has no children.
    EXPECT_TRUE(manager_.marks().empty());
    EXPECT_FALSE(manager_.isShown());
    EXPECT_EQ(area(3)->getChildCount(), 0u);
}

TEST_F(TextWaitMarkManagerTest, TheDefaultMarkFollowsTheSelectedAreasText) {
    area(3)->appendText(u"AB");
    // Layout runs in `update`, so the character positions the mark follows exist before
    // `showMarks` reads them.
    area(3)->update();
    manager_.showMarks(withFrames({{kDot, 100}}), nullptr);
    ASSERT_EQ(manager_.marks().size(), 1u);
    const auto mark = manager_.marks()[0];
    EXPECT_EQ(mark->getParent(), area(3).get());
    EXPECT_EQ(mark->getBounds(), (lumo::Rect{0, 0, 1, 14}));
    // The mark sits just past "AB", at x 16.
    EXPECT_EQ((std::pair{mark->getX(), mark->getY()}), (std::pair{16, 0}));
    EXPECT_TRUE(mark->isVisible());
    // A single frame runs no timer.
    EXPECT_FALSE(mark->isScheduled());

    // The mark does not fit after a full row: a new row.
    area(3)->appendText(u"CDE");
    area(3)->update();
    manager_.showMarks(withFrames({{kDot, 100}}), nullptr);
    // Five characters fill the 40-wide row, so the mark moves to x 0 of the next row, y 16.
    EXPECT_EQ((std::pair{manager_.marks()[0]->getX(), manager_.marks()[0]->getY()}), (std::pair{0, 16}));
}

TEST_F(TextWaitMarkManagerTest, MarksAreBuiltFromTheFramesAndAnimated) {
    Settings settings = withFrames({{kIcon, 100}, {-1, 200}, {kSingle, 300}});
    settings.fixedPosition = true;
    settings.x = 7;
    settings.y = 9;
    manager_.showMarks(settings, nullptr);
    ASSERT_EQ(manager_.marks().size(), 1u);
    const auto mark = manager_.marks()[0];
    ASSERT_EQ(mark->frames().size(), 3u);
    EXPECT_EQ(mark->frames()[0].image, picture(kIcon));
    EXPECT_EQ(mark->frames()[1].image, nullptr);
    EXPECT_EQ(mark->frames()[2].durationMs, 300);
    // Bounds are the union of the frame rectangles: x from -2 to 10 + 64 = 74 gives width 76, and
    // y from -4 to 20 + 32 = 52 gives height 56.
    EXPECT_EQ(mark->getBounds(), (lumo::Rect{-2, -4, 76, 56}));
    EXPECT_EQ((std::pair{mark->getX(), mark->getY()}), (std::pair{7, 9}));
    // More than one frame schedules the animation timer.
    EXPECT_TRUE(mark->isScheduled());
    EXPECT_FALSE(mark->followsProgress());
    for (int tick = 0; tick < 4; ++tick) advanceMs(33);
    // 4 × 33 = 132 ms is past frame 0's 100 ms and inside frame 1's 200 ms, so frame 1.
    EXPECT_EQ(mark->frameIndex(), 1u);

    // Frames without any picture (none, or ids the scenario lacks): a mark
    // that is never made visible.
    manager_.showMarks(withFrames({{-1, 100}, {99999, 100}, {-5, 100}}), nullptr);
    ASSERT_EQ(manager_.marks().size(), 1u);
    EXPECT_FALSE(manager_.marks()[0]->isVisible());
    // `mark` is the previous one: replacing it detached it and stopped its timer.
    EXPECT_TRUE(mark->getParent() == nullptr);
    EXPECT_FALSE(mark->isScheduled());
}

TEST_F(TextWaitMarkManagerTest, MarksFollowAProgressSourceOnlyWhenAskedTo) {
    const auto progress = std::make_shared<FixedProgress>();
    Settings settings = withFrames({{kDot, 100}, {kDot, 100}, {kDot, 100}, {kDot, 100}});
    // A progress source is ignored unless `followProgress` is set.
    manager_.showMarks(settings, progress);
    EXPECT_FALSE(manager_.marks()[0]->followsProgress());
    settings.followProgress = true;
    manager_.showMarks(settings, nullptr);
    // `followProgress` without a source also leaves the mark on time.
    EXPECT_FALSE(manager_.marks()[0]->followsProgress());
    manager_.showMarks(settings, progress);
    ASSERT_TRUE(manager_.marks()[0]->followsProgress());
    advanceMs(33);
    // By time alone, 33 ms would still be in frame 0; frame 2 comes from the fixed progress.
    EXPECT_EQ(manager_.marks()[0]->frameIndex(), 2u);
}

TEST_F(TextWaitMarkManagerTest, HidingTakesEveryMarkAway) {
    Settings settings = withFrames({{kDot, 100}, {kDot, 100}});
    settings.allTextAreas = true;
    manager_.showMarks(settings, nullptr);
    const std::vector<std::shared_ptr<tov::TextWaitMark>> shown = manager_.marks();
    // One mark per text area: -2, 3, 5 and 9.
    ASSERT_EQ(shown.size(), 4u);
    manager_.hideMarks();
    EXPECT_FALSE(manager_.isShown());
    EXPECT_TRUE(manager_.marks().empty());
    for (const auto& mark : shown) {
        EXPECT_EQ(mark->getParent(), nullptr);
        EXPECT_FALSE(mark->isVisible());
        EXPECT_FALSE(mark->isScheduled());
    }
    for (const std::int32_t id : {-2, 3, 5, 9}) EXPECT_EQ(area(id)->getChildCount(), 0u) << id;
}

TEST_F(TextWaitMarkManagerTest, AMarkLeavesWithItsDeletedTextArea) {
    Settings settings = withFrames({{kDot, 100}, {kDot, 100}});
    // Listed 9 plus selected 3 give two marks, ordered 3 then 9, so index 1 is area 9's.
    settings.layerIds = {9};
    manager_.showMarks(settings, nullptr);
    ASSERT_EQ(manager_.marks().size(), 2u);
    const std::shared_ptr<tov::TextWaitMark> mark = manager_.marks()[1];
    layers_.removeLayer(9);
    // Removing layer 9 takes its mark off the area at once.
    EXPECT_EQ(mark->getParent(), nullptr);
    // The manager still holds it, and the timer still runs harmlessly.
    for (int tick = 0; tick < 5; ++tick) advanceMs(33);
    manager_.hideMarks();
    // `hideMarks` still stops the timer of a mark whose area is gone.
    EXPECT_FALSE(mark->isScheduled());
}

}  // namespace
}  // namespace velmarin::test
