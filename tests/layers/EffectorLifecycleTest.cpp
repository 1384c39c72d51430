// The effector's life cycle: targets, captures, the timer, pausing, late
// ticks and the completion callback.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/layers/EffectorFixture.h"

namespace velmarin::test {
namespace {

// Nanoseconds in a millisecond; the fake clock and runDueTasks work in nanoseconds.
constexpr std::uint64_t kMs = 1000000;

// Compares sizes, then the first width × 3 bytes of each row.
bool samePixels(const lumo::image::Image& a, const lumo::image::Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
    for (std::int32_t y = 0; y < a.getHeight(); ++y) {
        if (std::memcmp(a.getPixelAddress(0, y), b.getPixelAddress(0, y), static_cast<std::size_t>(a.getWidth()) * 3))
            return false;
    }
    return true;
}

// Before any capture the effector reports capturing, and a capture with no target fails. Attaching
// the same target again succeeds, but a different one is refused until releaseTarget.
TEST_F(EffectorTest, AttachKeepsTheFirstTargetUntilReleased) {
    Scene scene(40, 30, random);
    lumo::imagecompo::Component other;
    EXPECT_TRUE(scene.effector.isCapturing()) << "set until the first capture";
    EXPECT_FALSE(scene.effector.captureTarget(tov::ImageEffector::kBefore));
    EXPECT_TRUE(scene.effector.attachTarget(scene.target));
    EXPECT_TRUE(scene.effector.attachTarget(scene.target));
    EXPECT_FALSE(scene.effector.attachTarget(&other));
    scene.effector.releaseTarget();
    EXPECT_EQ(scene.effector.getTarget(), nullptr);
    EXPECT_TRUE(scene.effector.attachTarget(&other));
    scene.effector.releaseTarget();
}

TEST_F(EffectorTest, CaptureShowsChildrenOfAPreparedTargetAndFreezesTheScreen) {
    Scene scene(40, 30, random);
    auto red = makeRedField(40, 30);
    auto gradient = makeGradient(40, 30);
    scene.child->picture = red;
    // The target starts not opaque, so its flag can be shown to change on prepare and come back on
    // release.
    scene.target->setOpaque(false);
    ASSERT_TRUE(scene.effector.attachTarget(scene.target));
    ASSERT_TRUE(scene.effector.captureTarget(tov::ImageEffector::kBefore));
    EXPECT_FALSE(scene.effector.isCapturing());
    EXPECT_TRUE(samePixels(*scene.effector.getBeforeImage(), *red));
    scene.effector.restoreBeforeImage();
    scene.effector.prepareTarget();
    EXPECT_TRUE(scene.effector.isPrepared());
    EXPECT_TRUE(scene.target->isOpaque());
    EXPECT_FALSE(scene.target->areChildrenShown());

    // The scene changes under the frozen picture.
    scene.child->picture = gradient;
    // The child now shows the gradient, but the screen still shows the frozen red picture.
    EXPECT_TRUE(samePixels(*scene.paint(), *red));
    ASSERT_TRUE(scene.effector.captureTarget(tov::ImageEffector::kAfter));
    EXPECT_TRUE(samePixels(*scene.effector.getAfterImage(), *gradient));
    EXPECT_FALSE(scene.target->areChildrenShown()) << "hidden again after the capture";

    // A frozen effector is idle: finishing it changes nothing.
    bool called = false;
    scene.effector.onComplete = [&] { called = true; };
    // Nothing has been started, so finish keeps the target, the prepared state and the callback
    // untouched.
    scene.effector.finish();
    EXPECT_FALSE(called);
    EXPECT_TRUE(scene.effector.isPrepared());
    EXPECT_EQ(scene.effector.getTarget(), scene.target);

    scene.effector.releaseTarget();
    EXPECT_FALSE(scene.target->isOpaque()) << "the saved opaque flag comes back";
    EXPECT_TRUE(scene.target->areChildrenShown());
}

TEST_F(EffectorTest, ZeroDurationEndsInsideStartWithTheAfterPicture) {
    // Both a zero and a negative duration complete inside start.
    for (const std::int32_t duration : {0, -20}) {
        Scene scene(40, 30, random);
        auto gradient = makeGradient(40, 30);
        scene.freezeAndChange(makeRedField(40, 30), gradient);
        int calls = 0;
        scene.effector.onComplete = [&] { ++calls; };
        scene.effector.start(25, duration);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kIdle);
        EXPECT_EQ(scene.effector.getTarget(), nullptr);
        EXPECT_FALSE(scene.effector.isScheduled());
        EXPECT_TRUE(samePixels(*scene.effector.getOutputImage(), *gradient));
        EXPECT_TRUE(samePixels(*scene.paint(), *gradient));
        // The callback is cleared after its one call, so a later finish has nothing to call.
        EXPECT_FALSE(scene.effector.onComplete) << "cleared after the call";
        scene.effector.finish();
        EXPECT_EQ(calls, 1) << "finishing an idle effector calls nothing";
    }
}

TEST_F(EffectorTest, InstantKindsEndAtOnce) {
    // Kinds 0, 7, 37, 99, 250 and -5 are expected to take no steps, showing the after picture and
    // calling back once inside start.
    for (const std::int32_t kind : {0, 7, 37, 99, 250, -5}) {
        Scene scene(40, 30, random);
        auto gradient = makeGradient(40, 30);
        scene.freezeAndChange(makeRedField(40, 30), gradient);
        int calls = 0;
        scene.effector.onComplete = [&] { ++calls; };
        scene.effector.start(kind, 500);
        EXPECT_EQ(calls, 1) << "kind " << kind;
        EXPECT_TRUE(samePixels(*scene.effector.getOutputImage(), *gradient)) << "kind " << kind;
    }
}

TEST_F(EffectorTest, StartWithoutBothCapturesEndsAtOnceAndStillCallsBack) {
    Scene scene(40, 30, random);
    scene.child->picture = makeRedField(40, 30);
    ASSERT_TRUE(scene.effector.attachTarget(scene.target));
    ASSERT_TRUE(scene.effector.captureTarget(tov::ImageEffector::kBefore));
    // Only the before picture was captured, so start cannot run the transition. It is still
    // expected to call back, release the target and show the children again.
    scene.effector.prepareTarget();
    int calls = 0;
    scene.effector.onComplete = [&] { ++calls; };
    scene.effector.start(25, 1000);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene.effector.isEffectActive());
    EXPECT_EQ(scene.effector.getTarget(), nullptr);
    EXPECT_TRUE(scene.target->areChildrenShown());
}

TEST_F(EffectorTest, FixedStepKindRunsItsStepsOnItsPeriod) {
    Scene scene(64, 32, random);
    scene.freezeAndChange(makeRedField(64, 32), makeGradient(64, 32));
    int calls = 0;
    scene.effector.onComplete = [&] { ++calls; };
    // At width 64 kind 2 has 15 steps, and 150 ms / 15 gives the 10 ms period.
    scene.effector.start(2, 150);  // 15 steps of 10 ms
    EXPECT_TRUE(scene.effector.isFixedStep());
    EXPECT_EQ(scene.effector.getPeriodMs(), 10);
    EXPECT_EQ(scene.effector.getStepCount(), 15);
    EXPECT_EQ(scene.effector.getCurrentStep(), 0);
    const std::uint64_t start = clock.get();
    runTimersAt(start + 9 * kMs);
    EXPECT_EQ(scene.effector.getCurrentStep(), 0);
    runTimersAt(start + 10 * kMs);
    EXPECT_EQ(scene.effector.getCurrentStep(), 1);
    // A late pass catches up at the fixed rate.
    runTimersAt(start + 45 * kMs);
    // At 45 ms the expected step is 4, that is, 45 / 10 floored, in one late pass.
    EXPECT_EQ(scene.effector.getCurrentStep(), 4);
    runTimersAt(start + 149 * kMs);
    EXPECT_EQ(scene.effector.getCurrentStep(), 14);
    EXPECT_EQ(calls, 0);
    // Step 15 is the end: the callback runs once and the timer stops.
    runTimersAt(start + 150 * kMs);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kIdle);
    EXPECT_FALSE(scene.effector.isScheduled());
}

TEST_F(EffectorTest, FixedStepKindShorterThanItsStepsRunsOneStepAPass) {
    Scene scene(64, 32, random);
    scene.freezeAndChange(makeRedField(64, 32), makeGradient(64, 32));
    int calls = 0;
    scene.effector.onComplete = [&] { ++calls; };
    // 10 ms / 15 steps floors to a period of 0. Each pass is then expected to advance exactly one
    // step however late it is, so the 15th pass completes.
    scene.effector.start(2, 10);  // 15 steps in 10 ms: a period of 0
    EXPECT_EQ(scene.effector.getPeriodMs(), 0);
    std::uint64_t now = clock.get();
    for (std::int32_t pass = 1; pass < 15; ++pass) {
        now += 50 * kMs;  // however long the pass was late
        runTimersAt(now);
        EXPECT_EQ(scene.effector.getCurrentStep(), pass);
    }
    EXPECT_EQ(calls, 0);
    runTimersAt(now + kMs);
    EXPECT_EQ(calls, 1);
}

TEST_F(EffectorTest, TimeDrivenKindStepsOnElapsedMillisecondsAndSkipsLateTicks) {
    Scene scene(1000, 8, random);
    scene.freezeAndChange(makeRedField(1000, 8), makeGradient(1000, 8));
    // At width 1000 and 1000 ms there is one column per step, and the expected period is 4 ms.
    scene.effector.start(25, 1000);  // the wipe: one column a millisecond
    EXPECT_FALSE(scene.effector.isFixedStep());
    EXPECT_EQ(scene.effector.getPeriodMs(), 4);
    EXPECT_EQ(scene.effector.getStepCount(), 1000);
    EXPECT_TRUE(scene.target->rects.empty()) << "step 0 copies nothing";
    const std::uint64_t start = clock.get();

    runTimersAt(start + 4 * kMs);
    EXPECT_EQ(scene.effector.getCurrentStep(), 4);
    ASSERT_EQ(scene.target->rects.size(), 1u);
    // The tick at 4 ms draws columns 0 to 3.
    EXPECT_EQ(scene.target->rects[0], (lumo::Rect{0, 0, 4, 8}));

    // 10 ms late: the ticks due at 8 and 12 ms are late by a period or more
    // and draw nothing; the one due at 16 ms draws what they left out.
    scene.target->rects.clear();
    runTimersAt(start + 18 * kMs);
    // The elapsed time follows the due time of 16 ms, not the clock's 18 ms.
    EXPECT_EQ(scene.effector.getElapsedMs(), 16);
    EXPECT_EQ(scene.effector.getCurrentStep(), 16);
    ASSERT_EQ(scene.target->rects.size(), 1u);
    // Columns 4 to 15 are drawn in one rectangle, covering the skipped ticks' share.
    EXPECT_EQ(scene.target->rects[0], (lumo::Rect{4, 0, 12, 8}));
}

TEST_F(EffectorTest, PauseStopsTicksAndResumeContinuesAtTheSameElapsedTime) {
    Scene scene(1000, 8, random);
    scene.freezeAndChange(makeRedField(1000, 8), makeGradient(1000, 8));
    scene.effector.start(25, 1000);
    const std::uint64_t start = clock.get();
    runTimersAt(start + 8 * kMs);
    EXPECT_EQ(scene.effector.getElapsedMs(), 8);

    scene.effector.pause();
    EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kPaused);
    EXPECT_FALSE(scene.effector.isScheduled());
    scene.effector.pause();  // twice is once
    scene.target->rects.clear();
    // While paused, a pass long after the due time changes neither the elapsed time nor the
    // picture.
    runTimersAt(start + 5000 * kMs);
    EXPECT_EQ(scene.effector.getElapsedMs(), 8);
    EXPECT_TRUE(scene.target->rects.empty());
    scene.effector.start(10, 1000);  // not idle: ignored
    EXPECT_EQ(scene.effector.getKind(), 25);

    scene.effector.resume();
    EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kRunning);
    // Resuming at 5000 ms is expected to schedule the next tick one period later. That tick raises
    // the elapsed time from 8 to 12 and draws columns 8 to 11.
    runTimersAt(start + 5004 * kMs);
    EXPECT_EQ(scene.effector.getElapsedMs(), 12);
    ASSERT_EQ(scene.target->rects.size(), 1u);
    EXPECT_EQ(scene.target->rects[0], (lumo::Rect{8, 0, 4, 8}));
    scene.effector.resume();  // running: nothing
    EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kRunning);
}

TEST_F(EffectorTest, FinishWhileRunningShowsTheAfterPictureAndCallsBackOnce) {
    Scene scene(64, 32, random);
    auto gradient = makeGradient(64, 32);
    scene.freezeAndChange(makeRedField(64, 32), gradient);
    scene.effector.start(10, 1000);
    int calls = 0;
    scene.effector.onComplete = [&] { ++calls; };
    runTimersAt(clock.get() + 40 * kMs);
    scene.effector.finish();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene.effector.isScheduled());
    EXPECT_FALSE(scene.effector.isPrepared());
    // Finishing clears the kind to -1 and unprepares the target, so its children paint again.
    EXPECT_EQ(scene.effector.getKind(), -1);
    EXPECT_TRUE(samePixels(*scene.effector.getOutputImage(), *gradient));
    EXPECT_TRUE(samePixels(*scene.paint(), *gradient)) << "the children show again";
    scene.effector.finish();
    EXPECT_EQ(calls, 1);
}

// The first transition ends inside start(25, 0). Its callback freezes a new pair and starts a 100
// ms run, so the effector is running when start returns. The replacement callback only runs on the
// later finish.
TEST_F(EffectorTest, ACallbackMayStartTheNextTransition) {
    Scene scene(64, 32, random);
    scene.freezeAndChange(makeRedField(64, 32), makeGradient(64, 32));
    int second = 0;
    scene.effector.onComplete = [&] {
        scene.freezeAndChange(makeGradient(64, 32), makeRedField(64, 32));
        scene.effector.onComplete = [&] { ++second; };
        scene.effector.start(25, 100);
    };
    scene.effector.start(25, 0);
    EXPECT_EQ(scene.effector.getState(), tov::ImageEffector::kRunning);
    EXPECT_EQ(second, 0);
    scene.effector.finish();
    EXPECT_EQ(second, 1);
}

TEST_F(EffectorTest, PaintTimeKindMarksTheWholeTargetAndPaintsAtPaintTime) {
    Scene scene(64, 32, random);
    scene.freezeAndChange(makeRedField(64, 32), makeGradient(64, 32));
    // Kind 4 paints at paint time, so start alone must invalidate the whole 64 × 32 target last.
    scene.effector.start(4, 1000);
    EXPECT_TRUE(scene.effector.isPaintTime());
    ASSERT_FALSE(scene.target->rects.empty());
    EXPECT_EQ(scene.target->rects.back(), (lumo::Rect{0, 0, 64, 32}));
}

}  // namespace
}  // namespace velmarin::test
