/*
 * Tests the layer cursor manager against the recording backend. They cover which cursors it loads
 * and in what order, which cursor it picks at a point, when it shows one again, how pointer
 * messages reach it, the settings switch, and its entry limit. The fixture builds the manager
 * lazily in cursors(), and a test may reset cursors_ to get a fresh one. at() makes the manager
 * choose at a point and checks that the recorder's last shown cursor is the manager's current one.
 * Fake layers sit under the graph area by default, and their bounds are screen coordinates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/cursor/LayerCursorManager.h"
#include "layers/cursor/SettingItemLayerCursorEnabled.h"
#include "platform/core/WinDefs.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/layers/cursor/CursorWorld.h"

namespace {

using lumo::core::SystemCursor;
using velmarin::test::CursorRecorder;
using velmarin::test::CursorScreen;

class LayerCursorManagerTest : public velmarin::test::LayerManagerTest {
protected:
    tov::LayerCursorManager& cursors() {
        // Construction already loads cursors, as the first test shows, so building the manager
        // late lets a test change the recorder's resources or missing shapes first.
        if (!cursors_) cursors_ = std::make_unique<tov::LayerCursorManager>(screen_.window, screen_.root, manager);
        return *cursors_;
    }
    CursorRecorder& recorder() { return screen_.recorder; }
    static std::string name(const lumo::core::Cursor* cursor) { return CursorRecorder::nameOf(cursor); }
    // The cursor chosen at a point, which must also be the one shown.
    std::string at(std::int32_t x, std::int32_t y) {
        cursors().updateCursorAt(x, y);
        EXPECT_EQ(recorder().shown.back(), name(cursors().currentCursor()));
        return recorder().shown.back();
    }
    // A fake layer over the rectangle (every component here sits at 0, 0, so
    // own coordinates are the screen's).
    void addLayer(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t size,
                  std::int32_t parent = tov::LayerManager::kGraphAreaId) {
        addFake(id, parent)->component()->setBounds(x, y, size, size);
    }

    // Declared before cursors_, so the manager is destroyed first. The screen's destructor then
    // delivers any messages still queued.
    CursorScreen screen_{tree, std::make_unique<CursorRecorder>()};
    std::unique_ptr<tov::LayerCursorManager> cursors_;
};

TEST_F(LayerCursorManagerTest, StartsWithTheArrowTheDefaultAndNumberZeroAsTheBase) {
    EXPECT_EQ(name(cursors().arrowCursor()), "system 0");
    EXPECT_EQ(name(cursors().defaultCursor()), "ID_CURSOR_DEFAULT");
    EXPECT_EQ(name(cursors().baseCursor()), "system 0");
    EXPECT_EQ(name(cursors().currentCursor()), "ID_CURSOR_DEFAULT");
    EXPECT_TRUE(cursors().isLoaded(0));
    EXPECT_TRUE(cursors().isEnabled());
    // Construction loads the arrow, then the default resource. It then loads number 0 as the base:
    // ID_CURSOR_00 is absent, so it falls back to system shape 0.
    EXPECT_EQ(recorder().loads,
              (std::vector<std::string>{"system 0", "ID_CURSOR_DEFAULT", "ID_CURSOR_00", "system 0"}));
}

TEST_F(LayerCursorManagerTest, WithoutTheDefaultResourceTheDefaultIsTheArrow) {
    recorder().resources.erase("ID_CURSOR_DEFAULT");
    EXPECT_EQ(name(cursors().defaultCursor()), "system 0");
    // Without any cursor backend every cursor is the system's default (null).
    tov::LayerCursorManager bare(nullptr, screen_.root, manager);
    // The assignment is still recorded, but with no backend nothing is ever loaded.
    EXPECT_EQ(bare.currentCursor(), nullptr);
    EXPECT_TRUE(bare.assignCursor(1, 20));
    EXPECT_FALSE(bare.isLoaded(20));
}

TEST_F(LayerCursorManagerTest, NumbersLoadFromResourcesThenSystemShapes) {
    const struct {
        std::int32_t number;
        bool handMissing;
        const char* loaded;  // null: stays unloaded
        std::vector<std::string> asked;
    } cases[] = {
        {20, false, "ID_CURSOR_20", {"ID_CURSOR_20"}},
        {21, false, "ID_CURSOR_21", {"ID_CURSOR_21"}},
        {2, false, "system 2", {"ID_CURSOR_02", "system 2"}},
        {2, true, "ID_CURSOR_HAND", {"ID_CURSOR_02", "system 2", "ID_CURSOR_HAND"}},
        {10, false, "system 10", {"ID_CURSOR_10", "system 10"}},
        {5, false, nullptr, {"ID_CURSOR_05", "system 5"}},
        {15, false, nullptr, {"ID_CURSOR_15"}},
        {99, false, nullptr, {"ID_CURSOR_99"}},
        {100, false, nullptr, {}},
        {-1, false, nullptr, {}},
    };
    // Each number first asks for its two-digit resource name. In these cases 2, 5 and 10 then try
    // the system shape of that number, 15 and 99 do not, and 100 and -1 ask for nothing.
    for (const auto& c : cases) {
        cursors_.reset();
        recorder().missingShapes = {SystemCursor::kHelp};
        // Removing the hand shape makes number 2 fall through to ID_CURSOR_HAND, so number 2's
        // shape is kHand. Number 5 fails because kHelp is always missing here.
        if (c.handMissing) recorder().missingShapes.insert(SystemCursor::kHand);
        cursors();
        recorder().loads.clear();
        cursors().loadCursor(c.number);
        // Loads are cleared after construction, so only this loadCursor's requests are compared.
        EXPECT_EQ(recorder().loads, c.asked) << c.number;
        EXPECT_EQ(cursors().isLoaded(c.number), c.loaded != nullptr) << c.number;
        if (c.loaded) {
            addLayer(1, 300, 300, 10);
            cursors().assignCursor(1, c.number);
            EXPECT_EQ(at(305, 305), c.loaded) << c.number;
            manager.removeLayer(1);
        }
    }
    // A number found nowhere is asked for again next time; a loaded one is not.
    recorder().loads.clear();
    // The manager left by the last case loaded neither number, so both are asked for. The second
    // request for 20 is answered from the cursor already held.
    cursors().loadCursor(15);
    cursors().loadCursor(20);
    EXPECT_EQ(recorder().loads, (std::vector<std::string>{"ID_CURSOR_15", "ID_CURSOR_20"}));
    cursors().loadCursor(20);
    EXPECT_EQ(recorder().loads.size(), 2u);
}

TEST_F(LayerCursorManagerTest, TheLayerUnderThePointerChoosesTheCursor) {
    // Added before cursors() first runs, so the base loads from this resource instead of falling
    // back to the arrow.
    recorder().resources.insert("ID_CURSOR_00");  // a base distinct from the arrow
    addLayer(7, 100, 100, 100);
    addLayer(8, 110, 110, 20, 7);  // a child of 7
    addLayer(9, 300, 300, 50);
    ASSERT_EQ(name(cursors().baseCursor()), "ID_CURSOR_00");
    cursors().assignCursor(7, 20);
    cursors().assignCursor(9, 15);
    EXPECT_EQ(at(150, 150), "ID_CURSOR_20");
    EXPECT_EQ(at(115, 115), "ID_CURSOR_00") << "a child without an entry shows the base, not its parent's";
    cursors().assignCursor(8, 21);
    EXPECT_EQ(at(115, 115), "ID_CURSOR_21");
    EXPECT_EQ(at(310, 310), "ID_CURSOR_00") << "15 cannot be loaded";
    cursors().assignCursor(9, -1);
    EXPECT_EQ(cursors().layerCursor(9), -1);
    EXPECT_EQ(at(310, 310), "ID_CURSOR_00");
    cursors().assignCursor(9, 5);
    EXPECT_EQ(at(310, 310), "ID_CURSOR_00") << "the system has no help shape";
    EXPECT_EQ(at(500, 50), "ID_CURSOR_00") << "the graph area is a layer without an entry";
    EXPECT_EQ(at(700, 50), "ID_CURSOR_DEFAULT") << "outside every layer";

    cursors().setOverride(2);
    // With an override, every point over a layer shows number 2's cursor, the graph area included,
    // whatever entries the layers have.
    for (auto [x, y] : {std::pair{150, 150}, {115, 115}, {310, 310}, {500, 50}}) EXPECT_EQ(at(x, y), "system 2");
    EXPECT_EQ(at(700, 50), "ID_CURSOR_DEFAULT") << "the override applies to layers only";

    cursors().setEnabled(false);
    // Switched off, the manager shows the arrow at every point, even outside the layers.
    for (auto [x, y] : {std::pair{150, 150}, {115, 115}, {700, 50}}) EXPECT_EQ(at(x, y), "system 0");
    cursors().setEnabled(true);
    cursors().clearAll();
    EXPECT_EQ(at(150, 150), "ID_CURSOR_00");
    // clearAll leaves the enabled state alone but drops every entry and the override.
    EXPECT_EQ(cursors().entryCount(), 0u);
    EXPECT_FALSE(cursors().hasOverride());

    // An entry outlives its layer and applies to the next layer of that id.
    cursors().assignCursor(7, 21);
    manager.removeLayer(7);
    EXPECT_EQ(cursors().layerCursor(7), 21);
    // The new layer 7 sits elsewhere but takes the kept entry by its id.
    addLayer(7, 400, 0, 50);
    EXPECT_EQ(at(410, 10), "ID_CURSOR_21");
}

TEST_F(LayerCursorManagerTest, EveryChangeChoosesAgainAtTheLastPointerPosition) {
    addLayer(3, 0, 0, 100);
    cursors();
    // The move goes through the screen input, and the pump delivers it, so the manager knows the
    // pointer is at 50, 50.
    screen_.root.mouseMove(50, 50, 0);
    CursorScreen::pump();
    const auto shownAfter = [&](auto change) {
        recorder().shown.clear();
        change();
        return recorder().shown;
    };
    using Shown = std::vector<std::string>;
    EXPECT_EQ(shownAfter([&] { cursors().assignCursor(3, 20); }), Shown{"ID_CURSOR_20"});
    EXPECT_EQ(shownAfter([&] { cursors().assignCursorRange(1, 4, 21); }), Shown{"ID_CURSOR_21"});
    EXPECT_EQ(shownAfter([&] { cursors().setOverride(20); }), Shown{"ID_CURSOR_20"});
    EXPECT_EQ(shownAfter([&] { cursors().setEnabled(false); }), Shown{"system 0"});
    EXPECT_EQ(shownAfter([&] { cursors().setEnabled(false); }), Shown{}) << "no change, nothing shown";
    EXPECT_EQ(shownAfter([&] { cursors().setEnabled(true); }), Shown{"ID_CURSOR_20"});
    // Here the base is system shape 0, because ID_CURSOR_00 was never added. Clearing therefore
    // shows the arrow's shape over layer 3.
    EXPECT_EQ(shownAfter([&] { cursors().clearAll(); }), Shown{"system 0"});
    cursors().assignCursor(3, 21);
    EXPECT_EQ(shownAfter([&] { cursors().removeCursorRange(0, 5); }), Shown{"system 0"});
    cursors().assignCursor(3, 21);
    EXPECT_EQ(shownAfter([&] { cursors().removeCursor(3); }), Shown{"system 0"});
}

TEST_F(LayerCursorManagerTest, APointerMoveShowsTheCursorOnceTheScreenInputHasTakenIt) {
    addLayer(3, 0, 0, 100);
    addLayer(4, 200, 0, 100);
    cursors().assignCursor(3, 20);
    cursors().assignCursor(4, 21);
    recorder().shown.clear();
    // The window's raw move reaches the manager first, then the screen input.
    const auto move = [&](std::int32_t x, std::int32_t y) {
        bool handled = true;
        // handled starts true, so the check proves the manager sets it to false and leaves the
        // move to the rest of the window.
        cursors().onRawMessage(nullptr, WM_MOUSEMOVE, 0, 0, handled);
        EXPECT_FALSE(handled);
        screen_.root.mouseMove(x, y, 0);
    };
    move(50, 50);
    EXPECT_TRUE(recorder().shown.empty());
    CursorScreen::pump();
    EXPECT_EQ(recorder().shown, (std::vector<std::string>{"ID_CURSOR_20"}));
    // Moves before the queue runs choose once, from where the last one ended.
    move(60, 60);
    // Two moves before one pump produce a single choice, made at 250, 50, over layer 4.
    move(250, 50);
    CursorScreen::pump();
    EXPECT_EQ(recorder().shown, (std::vector<std::string>{"ID_CURSOR_20", "ID_CURSOR_21"}));
    // Other messages, and moves while switched off, change nothing.
    bool handled = true;
    cursors().onRawMessage(nullptr, WM_LBUTTONDOWN, 0, 0, handled);
    EXPECT_FALSE(handled);
    cursors().setEnabled(false);
    move(50, 50);
    CursorScreen::pump();
    EXPECT_EQ(recorder().shown.back(), "system 0");
    // The third cursor shown comes from setEnabled(false) itself. The move while switched off adds
    // none.
    EXPECT_EQ(recorder().shown.size(), 3u);
}

TEST_F(LayerCursorManagerTest, TheSwitchItemReadsAndWritesTheManager) {
    // This local name hides the fixture's layer manager, so the constructor reaches that one
    // through this->manager.
    auto manager = std::make_shared<tov::LayerCursorManager>(screen_.window, screen_.root, this->manager);
    tov::SettingItemLayerCursorEnabled item(manager);
    EXPECT_EQ(std::u16string(item.getId()), u"LayerCursorEnabled");
    EXPECT_TRUE(item.getBool());
    recorder().shown.clear();
    item.setBool(false);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(item.getValue(), 0);
    EXPECT_EQ(recorder().shown, (std::vector<std::string>{"system 0"}));
    item.setValue(1);
    EXPECT_TRUE(manager->isEnabled());
    manager.reset();
    EXPECT_TRUE(item.getBool()) << "reads on once the manager is gone";
    // Writing once the manager is gone must simply do nothing.
    item.setBool(false);
}

// ---- Assignments and their limit ----

TEST_F(LayerCursorManagerTest, RangesAssignAsIdByIdUpToTheLimitWithoutWalkingEveryInteger) {
    constexpr std::size_t kMax = tov::LayerCursorManager::kMaxEntries;
    // INT_MAX - 2 .. INT_MAX assigns three ids without running past INT_MAX.
    EXPECT_EQ(cursors().assignCursorRange(INT_MAX - 2, INT_MAX, 20), 3u);
    EXPECT_EQ(cursors().entryCount(), 3u);
    EXPECT_EQ(cursors().layerCursor(INT_MAX), 20);
    EXPECT_EQ(cursors().assignCursorRange(5, 4, 20), 0u) << "first above last";
    cursors().clearAll();

    // The whole int32 space stops at the limit, counted from the lowest id.
    EXPECT_EQ(cursors().assignCursorRange(INT_MIN, INT_MAX, 21), kMax);
    EXPECT_EQ(cursors().entryCount(), kMax);
    EXPECT_EQ(cursors().layerCursor(INT_MIN), 21);
    EXPECT_EQ(cursors().layerCursor(INT_MIN + static_cast<std::int32_t>(kMax) - 1), 21);
    EXPECT_EQ(cursors().layerCursor(INT_MIN + static_cast<std::int32_t>(kMax)), std::nullopt);
    // A full map refuses even an id it holds.
    EXPECT_FALSE(cursors().assignCursor(INT_MIN, 20));
    EXPECT_EQ(cursors().layerCursor(INT_MIN), 21);
    // A full map refuses the whole range, although every id in it is already held.
    EXPECT_EQ(cursors().assignCursorRange(INT_MIN, INT_MIN + 10, 20), 0u);
    cursors().removeCursorRange(INT_MIN, INT_MIN + 9);
    EXPECT_EQ(cursors().entryCount(), kMax - 10);
    EXPECT_TRUE(cursors().assignCursor(0, 20));
    cursors().clearAll();

    // Held ids are replaced in turn, new ones fill the gaps until the map is full.
    const auto held = static_cast<std::int32_t>(kMax - 2);
    // Assigns held ids 0 .. kMax - 3, which is kMax - 2 entries. With 100000 added, the map is one
    // short of full.
    cursors().assignCursorRange(0, held - 1, 1);  // ids 0 .. kMax - 3
    cursors().assignCursor(100000, 1);
    EXPECT_EQ(cursors().entryCount(), kMax - 1);
    // The kMax - 2 held ids are replaced first. New id kMax - 2 then fills the last free place,
    // and ids past it are refused. That gives kMax - 1 assignments, and id 100000, reached after
    // the map is full, keeps 1.
    EXPECT_EQ(cursors().assignCursorRange(0, 200000, 2), static_cast<std::size_t>(held) + 1)
        << "0 .. kMax - 3 replaced, then one new id fills the map";
    EXPECT_EQ(cursors().layerCursor(0), 2);
    EXPECT_EQ(cursors().layerCursor(held - 1), 2);
    EXPECT_EQ(cursors().layerCursor(held), 2);
    EXPECT_EQ(cursors().layerCursor(held + 1), std::nullopt);
    EXPECT_EQ(cursors().entryCount(), kMax);
    EXPECT_EQ(cursors().layerCursor(100000), 1) << "after the map was full";
}

}  // namespace
