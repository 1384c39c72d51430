// The screen root's dirty list, its merge, painting and presenting, and the
// main-loop participant that drives them, against a fake screen.

#include "screen/compo/ScreenComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/compo/ScreenComponentFliper.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/LogCapture.h"

using lumo::Rect;
using lumo::imagecompo::ScreenComponent;
using lumo::imagecompo::ScreenComponentFliper;
using velmarin::test::FakeScreen2D;
using Rects = std::vector<Rect>;
using Calls = std::vector<std::string>;

namespace {

struct ScreenFixture {
    explicit ScreenFixture(std::int32_t w = 200, std::int32_t h = 100)
        : screen(std::make_shared<FakeScreen2D>(w, h)), root(screen) {
        root.setVisible(true);
        // The root starts fully dirty, so clearing it here lets each case see only the rectangles
        // it adds itself.
        root.clearDirty();
    }
    std::shared_ptr<FakeScreen2D> screen;
    ScreenComponent root;
};

// Widens each product to 64 bits before adding, so large sizes don't overflow; {0,0,10,10} and
// {5,0,10,10} give 200, with the overlap counted twice.
std::int64_t sumOfAreas(const Rects& rects) {
    std::int64_t sum = 0;
    for (const Rect& r : rects) sum += std::int64_t{r.width} * r.height;
    return sum;
}

TEST(ScreenComponentTest, StartsFullyDirtyWithTheScreensSize) {
    auto screen = std::make_shared<FakeScreen2D>(64, 48);
    ScreenComponent root(screen);
    EXPECT_FALSE(root.isVisible());
    EXPECT_EQ(root.getBounds(), (Rect{0, 0, 64, 48}));
    EXPECT_TRUE(root.isFullDirty());
    EXPECT_EQ(root.getDirtyArea(), 64 * 48);

    // With a null screen the bounds are empty, and invalidating, painting and presenting must
    // still leave the dirty list empty.
    ScreenComponent blind(nullptr);
    EXPECT_EQ(blind.getBounds(), (Rect{0, 0, 0, 0}));
    blind.invalidateRect(Rect{0, 0, 5, 5});
    blind.paintDirty();
    blind.present();  // no screen: nothing to call, nothing kept
    EXPECT_TRUE(blind.getDirtyRects().empty());
}

TEST(ScreenComponentTest, DirtyListTable) {
    struct Case {
        const char* what;
        Rects added;
        Rects expected;
    };
    const Rect full{0, 0, 200, 100};
    // A container takes the place of the first rectangle it holds and drops the other one it
    // holds. Areas add up without subtracting overlaps: 150*60 + 140*60 = 17400 fits the screen's
    // 20000, while 150*70 + 140*70 = 20300 goes past it and makes the list the one full rectangle.
    const Case cases[] = {
        {"contained one is dropped", {{10, 10, 50, 50}, {20, 20, 5, 5}}, {{10, 10, 50, 50}}},
        {"container replaces the first only",
         {{10, 10, 5, 5}, {100, 10, 5, 5}, {30, 30, 5, 5}, {0, 0, 50, 50}},
         {{0, 0, 50, 50}, {100, 10, 5, 5}, {30, 30, 5, 5}}},
        {"cut to the screen", {{190, 90, 50, 50}}, {{190, 90, 10, 10}}},
        {"wholly outside is dropped", {{200, 0, 10, 10}, {-20, -20, 20, 20}}, {}},
        {"empty is dropped", {{5, 5, 0, 10}}, {}},
        {"area up to the screen stays a list",
         {{0, 0, 150, 60}, {60, 40, 140, 60}},
         {{0, 0, 150, 60}, {60, 40, 140, 60}}},
        {"area strictly past the screen", {{0, 0, 150, 70}, {60, 30, 140, 70}}, {full}},
        {"full ignores further rectangles", {{0, 0, 150, 70}, {60, 30, 140, 70}, {1, 1, 2, 2}}, {full}},
    };
    // Each case gets a fresh fixture, so no rectangle carries over from the case before.
    for (const Case& c : cases) {
        ScreenFixture f;
        for (const Rect& r : c.added) f.root.invalidateRect(r);
        EXPECT_EQ(f.root.getDirtyRects(), c.expected) << c.what;
        EXPECT_EQ(f.root.getDirtyArea(), sumOfAreas(f.root.getDirtyRects())) << c.what;
    }
}

TEST(ScreenComponentTest, The129thRectangleMakesTheScreenFull) {
    ScreenFixture f(1000, 1000);
    // The rectangles are 60 apart on a 16 x 8 grid, so none holds another and all 128 stay listed.
    for (int i = 0; i < 128; ++i) f.root.invalidateRect(Rect{(i % 16) * 60, (i / 16) * 60, 2, 2});
    EXPECT_EQ(f.root.getDirtyRects().size(), 128u);
    EXPECT_FALSE(f.root.isFullDirty());
    f.root.invalidateRect(Rect{990, 990, 2, 2});
    EXPECT_TRUE(f.root.isFullDirty());
    f.root.invalidateRect(Rect{5, 5, 1, 1});
    EXPECT_EQ(f.root.getDirtyRects().size(), 1u);
    // A full list presents as "all", and the present resets the list to take rectangles one by one
    // again.
    f.root.present();
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"all", "flush"}));
    f.root.invalidateRect(Rect{5, 5, 1, 1});  // after the present the list takes rectangles again
    EXPECT_EQ(f.root.getDirtyRects(), (Rects{{5, 5, 1, 1}}));
}

TEST(ScreenComponentTest, WithoutTrackingEveryInvalidationIsFull) {
    ScreenFixture f;
    // With tracking off, even a 2 x 2 rectangle turns the list full.
    f.root.setTrackDirtyRects(false);
    f.root.invalidateRect(Rect{1, 1, 2, 2});
    EXPECT_TRUE(f.root.isFullDirty());
}

TEST(ScreenComponentTest, MergeTable) {
    struct Case {
        const char* what;
        Rects listed;
        Rects merged;
    };
    const Rect x{100, 80, 5, 5}, y{150, 80, 5, 5}, z{180, 80, 5, 5};
    // "overlapping strips" merge because the 15 x 10 union, 150, is below the sum, 200. "union
    // larger than the sum" stays apart at 19 x 19 = 361. "touching only" stays apart although its
    // union equals the sum, 200. In partner search order, {0,0,10,10} first takes {4,0,10,10},
    // whose union is 140, over {7,0,10,10}, whose union is 170. It then takes {7,0,...} for
    // {0,0,17,10}, and z fills the freed place.
    const Case cases[] = {
        {"single", {{0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"overlapping strips", {{0, 0, 10, 10}, {5, 0, 10, 10}}, {{0, 0, 15, 10}}},
        {"union larger than the sum", {{0, 0, 10, 10}, {9, 9, 10, 10}}, {{0, 0, 10, 10}, {9, 9, 10, 10}}},
        {"touching only", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 10, 10}, {10, 0, 10, 10}}},
        // The smallest union is taken first; a merged partner's place is
        // filled by the last rectangle.
        {"partner search order",
         {{0, 0, 10, 10}, x, {7, 0, 10, 10}, y, z, {4, 0, 10, 10}},
         {{0, 0, 17, 10}, x, z, y}},
        // A union that now meets an earlier rectangle takes it; the ones
        // between move down in order.
        {"earlier partner",
         {{12, 9, 1, 5}, {50, 50, 5, 5}, {9, 11, 3, 2}, {60, 60, 5, 5}, {9, 6, 4, 6}},
         {{50, 50, 5, 5}, {9, 6, 4, 8}, {60, 60, 5, 5}}},
    };
    // In "earlier partner", {12,9,1,5} finds no partner at first. Then {9,11,3,2} and {9,6,4,6}
    // merge, because 28 is below 30. The result, {9,6,4,7}, then takes {12,9,1,5}, because 32 is
    // below 33.
    for (const Case& c : cases) {
        ScreenFixture f;
        for (const Rect& r : c.listed) f.root.addDirtyRect(r);
        f.root.mergeDirtyRects();
        EXPECT_EQ(f.root.getDirtyRects(), c.merged) << c.what;
        EXPECT_EQ(f.root.getDirtyArea(), sumOfAreas(c.merged)) << c.what;
    }
}

TEST(ScreenComponentTest, RectanglesWithDifferentPaintStartsStaySeparate) {
    ScreenFixture f;
    auto* cover = velmarin::test::addNew(f.root, 0, 0, Rect{0, 0, 50, 50});
    cover->setOpaque(true);
    f.root.applyPendingChanges();
    f.root.clearDirty();
    // Merged, these would give a 50 x 20 union, 1000, which is below the sum, 1200. They stay
    // apart only because one starts painting at the opaque cover and the other reaches past it.
    f.root.addDirtyRect(Rect{10, 10, 20, 20});  // starts at the cover
    f.root.addDirtyRect(Rect{20, 10, 40, 20});  // reaches past it
    f.root.mergeDirtyRects();
    EXPECT_EQ(f.root.getDirtyRects(), (Rects{{10, 10, 20, 20}, {20, 10, 40, 20}}));
    f.root.clearDirty();
    f.root.addDirtyRect(Rect{10, 10, 20, 20});
    // Both lie within the cover, so the 600 union, below the sum of 800, is taken.
    f.root.addDirtyRect(Rect{20, 10, 20, 20});  // both on the cover
    f.root.mergeDirtyRects();
    EXPECT_EQ(f.root.getDirtyRects(), (Rects{{10, 10, 30, 20}}));
}

// Logs the clip rectangle it was painted under.
class ClipLogger : public velmarin::test::Node {
public:
    // Records the canvas clip at paint time, which tells which dirty rectangle each paint call was
    // made for.
    void paintSelf(lumo::screen2d::Canvas& canvas) override { clips.push_back(canvas.getImage()->getClipRect()); }
    // The log is shared: each rectangle is painted whole, on one thread.
    bool paintsInBands() const override { return false; }
    // Filled from the painting thread, which is why bands are turned off.
    Rects clips;
};

TEST(ScreenComponentTest, PaintsEachDirtyRectangleAndPresentsThem) {
    ScreenFixture f;
    auto* node = velmarin::test::addNew<ClipLogger>(f.root, 0, 0, Rect{0, 0, 200, 100});
    f.root.applyPendingChanges();
    f.root.clearDirty();
    const Rect savedClip = f.screen->canvas->getImage()->getClipRect();
    f.root.invalidateRect(Rect{1, 2, 3, 4});
    f.root.invalidateRect(Rect{50, 60, 7, 8});
    f.root.paintDirty();
    EXPECT_EQ(node->clips, (Rects{{1, 2, 3, 4}, {50, 60, 7, 8}}));
    // Painting sets a clip per rectangle and restores the caller's clip afterwards.
    EXPECT_EQ(f.screen->canvas->getImage()->getClipRect(), savedClip);
    f.root.present();
    // Each listed rectangle is presented on its own, then a single flush, and the present empties
    // the list.
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"rect 1,2,3,4", "rect 50,60,7,8", "flush"}));
    EXPECT_TRUE(f.root.getDirtyRects().empty());

    f.root.present();  // nothing dirty: nothing
    EXPECT_TRUE(f.screen->takePresentCalls().empty());

    // A screen that cannot present parts, or that needs everything, gets everything.
    f.screen->partial = false;
    // The list holds only this small rectangle, yet the screen without partial presents gets
    // "all".
    f.root.invalidateRect(Rect{1, 2, 3, 4});
    f.root.present();
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"all", "flush"}));
    f.screen->partial = true;
    // The list is already empty after the last present, so only fullPresentNeeded causes this full
    // present.
    f.screen->fullPresentNeeded = true;
    f.root.present();
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"all", "flush"}));
}

TEST(ScreenComponentFliperTest, WaitsFollowTheWork) {
    ScreenFixture f;
    ScreenComponentFliper fliper(&f.root);
    // Without a root, the fliper never asks to be woken and its process still returns true.
    EXPECT_EQ(ScreenComponentFliper(nullptr).getWaitMs(0), lumo::core::kInfiniteWait);
    EXPECT_TRUE(ScreenComponentFliper(nullptr).process());

    EXPECT_EQ(fliper.getWaitMs(0), lumo::core::kInfiniteWait);  // idle
    f.root.invalidateRect(Rect{1, 1, 4, 4});
    // Any dirty rectangle asks for an immediate pass.
    EXPECT_EQ(fliper.getWaitMs(0), 0u);

    // A busy present keeps the frame open and asks for 2 ms.
    f.screen->busy = true;
    // The rectangle is presented and flushed, but the busy screen leaves the frame pending, so the
    // fliper polls every 2 ms rather than sleeping.
    EXPECT_TRUE(fliper.process());
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"rect 1,1,4,4", "flush"}));
    EXPECT_TRUE(fliper.isFramePending());
    EXPECT_EQ(fliper.getWaitMs(0), 2u);
    f.screen->busy = false;
    EXPECT_EQ(fliper.getWaitMs(0), 0u);
    f.screen->canvas->setDepthCleared(true);
    // With the screen free, the pending frame is only ended, with no paint or present. Ending it
    // also clears the canvas's depth-cleared flag.
    EXPECT_TRUE(fliper.process());
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"end"}));
    EXPECT_FALSE(f.screen->canvas->isDepthCleared());
    EXPECT_EQ(fliper.getWaitMs(0), lumo::core::kInfiniteWait);

    // A screen that needs a full present is work too.
    f.screen->fullPresentNeeded = true;
    // An empty list still asks for an immediate pass when the screen needs a full present.
    EXPECT_EQ(fliper.getWaitMs(0), 0u);
}

TEST(ScreenComponentFliperTest, OneProcessPaintsPresentsFlushesAndEndsTheFrame) {
    ScreenFixture f;
    auto* node = velmarin::test::addNew<ClipLogger>(f.root, 0, 0, Rect{0, 0, 200, 100});
    f.root.applyPendingChanges();
    // A full dirty state makes the next process paint the whole 200 x 100 screen under one clip.
    f.root.setFullDirty();
    const auto log = velmarin::test::captureLog(u"fliper", 5);
    ScreenComponentFliper fliper(&f.root);
    // One pass does it all: it paints, presents everything, flushes and ends the frame, so no
    // frame is left pending.
    EXPECT_TRUE(fliper.process());
    EXPECT_EQ(node->clips, (Rects{{0, 0, 200, 100}}));
    EXPECT_EQ(f.screen->takePresentCalls(), (Calls{"all", "flush", "end"}));
    EXPECT_FALSE(fliper.isFramePending());
    EXPECT_TRUE(fliper.process());  // idle: nothing
    EXPECT_TRUE(f.screen->takePresentCalls().empty());

    // Only the first present is logged, with its time.
    f.root.invalidateRect(Rect{1, 1, 4, 4});
    // This second present must not add a second log line.
    EXPECT_TRUE(fliper.process());
    ASSERT_EQ(log->lines.size(), 1u);
    // rfind from position 0 returning 0 checks that the line starts with the prefix.
    EXPECT_EQ(log->lines[0].rfind(u"Screen: first frame presented at ", 0), 0u);
    // The last three characters carry the time unit.
    EXPECT_EQ(log->lines[0].substr(log->lines[0].size() - 3), u" us");
}

}  // namespace
