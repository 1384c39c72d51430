// The screen root and its fliper over a real SDL window (offscreen driver):
// a dirty pass reaches the window in one main-loop pass, and an idle screen
// lets the loop sleep.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/core/MainLoop.h"
#include "screen/compo/ScreenComponentFliper.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/ScreenFixtures.h"

using lumo::Rect;
using lumo::imagecompo::ScreenComponentFliper;
using lumo::imagecompo::ScreenInputComponent;
using velmarin::test::fillPattern;
using velmarin::test::rgbAt;
using velmarin::test::ScreenWindowTest;

namespace {

class Fill : public velmarin::test::Node {
public:
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        const Rect& b = getBounds();
        canvas.getImage()->setRect(b.x, b.y, b.width, b.height, color);
    }
    std::uint32_t color = 0x336699;
};

// Rows of shades of its colour, each row its own, so that a row shown from
// the wrong place, or not shown, is seen.
class Stripes : public velmarin::test::Node {
public:
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        const Rect& b = getBounds();
        for (std::int32_t y = 0; y < b.height; ++y)
            canvas.getImage()->setRect(b.x, b.y + y, b.width, 1, color ^ static_cast<std::uint32_t>(y * 0x030507));
    }
    std::uint32_t color = 0x204060;
};

// The root of a tree over the fixture's screen, painting on the given threads:
// stripes over the whole screen and a smaller stripes in front.
struct StripesTree {
    StripesTree(lumo::screen2d::Screen2D& screen, std::int32_t threads)
        : root(std::shared_ptr<lumo::screen2d::Screen2D>(&screen, [](lumo::screen2d::Screen2D*) {})) {
        root.setPaintThreads(threads);
        root.setVisible(true);
        back = velmarin::test::addNew<Stripes>(root, 0, 0, Rect{0, 0, 800, 600});
        front = velmarin::test::addNew<Stripes>(root, 100, 80, Rect{0, 0, 500, 400});
        front->color = 0x906030;
        root.applyPendingChanges();
    }
    void frame() {
        root.paintDirty();
        root.present();
    }
    ScreenInputComponent root;
    Stripes* back;
    Stripes* front;
};

// The window's messages, as the application's own pump takes them.
class WindowPump : public lumo::core::MainLoopTimeWaitObject {
public:
    std::uint32_t getWaitMs(std::int64_t) override { return lumo::core::kInfiniteWait; }
    bool process() override {
        velmarin::test::pumpEvents();
        return true;
    }
};

// Ends the loop once the time is up, counting the passes it saw. The wait is
// rounded up, so that the last part of a millisecond is slept, not spun.
class Deadline : public lumo::core::MainLoopTimeWaitObject {
public:
    explicit Deadline(std::chrono::milliseconds length) : end_(std::chrono::steady_clock::now() + length) {}
    std::uint32_t getWaitMs(std::int64_t) override {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<std::uint32_t>(left.count()) : 0;
    }
    bool process() override {
        ++passes;
        return std::chrono::steady_clock::now() < end_;
    }
    std::int32_t passes = 0;

private:
    std::chrono::steady_clock::time_point end_;
};

TEST_F(ScreenWindowTest, TheFliperPaintsIntoTheWindowAndThenSleeps) {
    makeScreen();
    std::shared_ptr<lumo::screen2d::Screen2D> shared(screen.get(), [](lumo::screen2d::Screen2D*) {});
    ScreenInputComponent root(shared);
    root.setVisible(true);
    auto* fill = velmarin::test::addNew<Fill>(root, 0, 0, Rect{0, 0, 800, 600});
    root.applyPendingChanges();

    ScreenComponentFliper fliper(&root);
    WindowPump pump;
    lumo::core::MainLoop loop;
    loop.setWaiter(&lumo::core::AppSdl::getInstance());
    loop.addTimeWaitObject(&pump);
    loop.addTimeWaitObject(&fliper);
    loop.runPass();
    EXPECT_EQ(shown().at(400, 300), 0x336699u);

    // A change made by an earlier participant of a pass is shown in that pass.
    fill->color = 0x884422;
    fill->invalidate(Rect{10, 20, 30, 40});
    loop.runPass();
    const auto s = shown();
    EXPECT_EQ(s.at(15, 25), 0x884422u);
    EXPECT_EQ(s.at(400, 300), 0x336699u);
    settle();
    for (int i = 0; i < 10 && fliper.getWaitMs(0) != lumo::core::kInfiniteWait; ++i) loop.runPass();
    ASSERT_EQ(fliper.getWaitMs(0), lumo::core::kInfiniteWait);

    // Idle: the loop sleeps until the deadline instead of running pass after
    // pass. Counted in passes, not processor time, which a loaded machine
    // inflates. A loop that spun would run thousands of passes in the second
    // even on a slow machine; one that sleeps runs a few, and a few more where
    // the display's own traffic wakes it.
    Deadline deadline(std::chrono::milliseconds(1000));
    loop.addTimeWaitObject(&deadline);
    loop.run();
    EXPECT_LE(deadline.passes, 50) << "passes of the loop while idle for one second";
}

// The same frames painted on one thread and in bands on four reach the window
// byte for byte: the whole screen, one change, and two overlapping changes
// that stay apart in the dirty list.
TEST_F(ScreenWindowTest, FramesPaintedInBandsReachTheWindowAsOnOneThread) {
    makeScreen();
    const auto frames = [&](std::int32_t threads) {
        std::vector<Shown> out;
        StripesTree tree(*screen, threads);
        tree.root.setFullDirty();
        tree.frame();
        out.push_back(shown());
        tree.front->color = 0x11AA55;
        tree.front->invalidate(Rect{10, 10, 120, 200});
        tree.frame();
        out.push_back(shown());
        tree.back->color = 0xC0C000;
        tree.back->invalidate(Rect{0, 0, 400, 300});
        tree.back->invalidate(Rect{200, 150, 400, 300});
        tree.frame();
        out.push_back(shown());
        for (const Shown& s : out) EXPECT_FALSE(s.pixels.empty());
        EXPECT_TRUE(showsInView(out.back(), canvas(), Rect{0, 0, 800, 600})) << threads << " threads";
        return out;
    };
    const std::vector<Shown> one = frames(1);
    fillPattern(canvas(), 1);
    screen->presentAll();
    screen->flush();
    const std::vector<Shown> four = frames(4);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(one[i].pixels == four[i].pixels) << "frame " << i;
}

// Rows painted in bands on several threads are shown by those threads as
// they finish, and the flush leaves them alone: a canvas changed behind the
// tree's back between painting and presenting shows there what was painted,
// and only the margin the flush adds around a changed rectangle from the
// changed canvas. On one thread the flush copies all it shows.
TEST_F(ScreenWindowTest, RowsPaintedInBandsAreShownByTheThreadsThatPaintedThem) {
    makeScreen();
    for (const std::int32_t threads : {4, 1}) {
        StripesTree tree(*screen, threads);
        tree.root.setFullDirty();
        tree.root.paintDirty();
        const auto painted = canvas().clone();
        fillPattern(canvas(), 2);
        tree.root.present();
        const bool early = threads > 1;
        EXPECT_TRUE(showsInView(shown(), early ? static_cast<lumo::image::ImageBitmap&>(*painted) : canvas(),
                                Rect{0, 0, 800, 600}))
            << threads << " threads";

        const Shown before = shown();
        tree.front->color ^= 0xFFFFFF;
        tree.front->invalidate(Rect{100, 100, 100, 100});  // the canvas's (200, 180, 100, 100)
        tree.root.paintDirty();
        const auto paintedPart = canvas().clone();
        fillPattern(canvas(), 3);
        tree.root.present();
        const Shown after = shown();
        ASSERT_FALSE(after.pixels.empty());
        int wrong = 0;
        for (std::int32_t y = 0; y < 600; ++y)
            for (std::int32_t x = 0; x < 800; ++x) {
                const bool area = x >= 200 && x < 300 && y >= 180 && y < 280;
                const bool margin = !area && x >= 150 && x < 350 && y >= 130 && y < 330;
                const std::uint32_t want = area && early ? rgbAt(static_cast<lumo::image::ImageBitmap&>(*paintedPart), x, y)
                                           : area || margin ? rgbAt(canvas(), x, y)
                                                            : before.at(x, y);
                wrong += after.at(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << threads << " threads";
        fillPattern(canvas(), 4);  // what the next tree paints over
    }
}

}  // namespace
