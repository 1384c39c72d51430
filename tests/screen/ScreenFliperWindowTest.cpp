// The screen root and its fliper over a real SDL window (offscreen driver):
// a dirty pass reaches the window in one main-loop pass, and an idle screen
// lets the loop sleep.

#include <gtest/gtest.h>
#include <time.h>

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

// The window's messages, as the application's own pump takes them.
class WindowPump : public lumo::core::MainLoopTimeWaitObject {
public:
    std::uint32_t getWaitMs(std::int64_t) override { return lumo::core::kInfiniteWait; }
    bool process() override {
        velmarin::test::pumpEvents();
        return true;
    }
};

// Ends the loop once the time is up.
class Deadline : public lumo::core::MainLoopTimeWaitObject {
public:
    explicit Deadline(std::chrono::milliseconds length) : end_(std::chrono::steady_clock::now() + length) {}
    std::uint32_t getWaitMs(std::int64_t) override {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<std::uint32_t>(left.count()) : 0;
    }
    bool process() override { return std::chrono::steady_clock::now() < end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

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

    // Idle: the loop sleeps until the deadline, using almost no processor time.
    Deadline deadline(std::chrono::milliseconds(1000));
    loop.addTimeWaitObject(&deadline);
    const double cpuBefore = processCpuSeconds();
    loop.run();
    const double cpu = processCpuSeconds() - cpuBefore;
    EXPECT_LT(cpu, 0.01) << "seconds of processor time while idle for one second";
}

}  // namespace
