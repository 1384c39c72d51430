// Scenario timers on the main loop's timer tasks: starting, one-shot and
// periodic ticks, catching up at a fixed rate or not, pausing with the
// game, and deleting a timer in its own tick.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "events/timer/TimerManager.h"
#include "tests/events/timer/TimerClock.h"

namespace velmarin::test {
namespace {

using tov::Timer;
using tov::TimerManager;

class TimerTest : public TimerClockTest {
protected:
    // Always uses id 1, so a second make replaces the first timer. The fixture's recorder is the
    // timer's first listener.
    std::shared_ptr<Timer> make(std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate = false) {
        timers.createTimer(1, delayMs, intervalMs, fixedRate);
        std::shared_ptr<Timer> timer = timers.findTimer(1);
        timer->addListener(&recorder);
        return timer;
    }
    // The clock reading taken when the fixture was built. Expected tick times are offsets from it.
    std::int64_t start() const { return startNs_; }

    // Read while the fixture is built. The base class, and with it the clock, exists before this
    // member.
    std::int64_t startNs_ = static_cast<std::int64_t>(clock.get());
    TimerManager timers;
    TickRecorder recorder{clock};
};

// The second start at 60 ms does not restart the 100 ms delay. The tick comes at 100 ms, not 160
// ms.
TEST_F(TimerTest, StartOnARunningTimerMovesNothing) {
    const auto timer = make(100, 0);
    timer->start();
    advanceMs(60);
    timer->start();
    advanceMs(39);
    EXPECT_TRUE(recorder.ticks.empty());
    advanceMs(1);
    // One tick of timer 1, with lateness 0, at the start time plus 100 ms.
    EXPECT_EQ(recorder.ticks, (std::vector<TimerTick>{{1, 0, start() + 100 * kMs}}));
}

// With delay 0 and no interval, the tick comes at the next pass, on time, and the timer stops.
// Nothing more comes in 500 ms until it is started again.
TEST_F(TimerTest, AOneShotWithDelayZeroTicksAtTheNextPassAndCanStartAgain) {
    const auto timer = make(0, 0);
    timer->start();
    step();
    ASSERT_EQ(recorder.ticks.size(), 1u);
    EXPECT_EQ(recorder.ticks[0].latenessNs, 0);
    EXPECT_FALSE(timer->isRunning());
    advanceMs(500);
    EXPECT_EQ(recorder.ticks.size(), 1u);
    timer->start();
    EXPECT_TRUE(timer->isRunning());
    step();
    EXPECT_EQ(recorder.ticks.size(), 2u);
}

TEST_F(TimerTest, APeriodicTimerWithDelayZeroTicksFirstAfterOneInterval) {
    // id 1 is reused on each round, and make replaces the previous round's timer. The recorded
    // ticks are cleared for each round.
    for (const bool fixedRate : {false, true}) {
        SCOPED_TRACE(fixedRate ? "fixed rate" : "fixed delay");
        recorder.ticks.clear();
        const std::int64_t from = now();
        make(0, 250, fixedRate)->start();
        step();
        advanceMs(249);
        EXPECT_TRUE(recorder.ticks.empty());
        advanceMs(1);
        advanceMs(250);
        // Delay 0 gives no tick at the start. The ticks come at from + 250 ms and from + 500 ms.
        EXPECT_EQ(recorder.ticks, (std::vector<TimerTick>{{1, 0, from + 250 * kMs}, {1, 0, from + 500 * kMs}}));
    }
}

TEST_F(TimerTest, HeldUpForThreeIntervalsAFixedRateTimerCatchesUpAndAFixedDelayOneDoesNot) {
    struct Case {
        bool fixedRate;
        std::vector<std::int64_t> latenessMs;  // of the ticks of the late pass
        std::int64_t nextTickMs;                // after the late pass
    };
    // Delay and interval 100 with the pass at 320 ms, so ticks were due at 100, 200 and 300. Fixed
    // rate delivers all three, 220, 120 and 20 ms late, and the next tick is due at 400, 80 ms on.
    // Fixed delay gives one tick 220 ms late and schedules the next one interval after the pass,
    // at 420, 100 ms on.
    const Case cases[] = {{true, {220, 120, 20}, 80}, {false, {220}, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedRate ? "fixed rate" : "fixed delay");
        recorder.ticks.clear();
        const auto timer = make(100, 100, c.fixedRate);
        timer->start();
        // The loop is held up: the pass comes 320 ms after the start.
        clock.advanceMs(320);
        step();
        std::vector<std::int64_t> lateness;
        for (const TimerTick& tick : recorder.ticks) {
            lateness.push_back(tick.latenessNs / kMs);
            EXPECT_EQ(tick.atNs, now());  // back to back, in the one pass
        }
        EXPECT_EQ(lateness, c.latenessMs);
        const std::size_t before = recorder.ticks.size();
        advanceMs(c.nextTickMs - 1);
        EXPECT_EQ(recorder.ticks.size(), before);
        advanceMs(1);
        EXPECT_EQ(recorder.ticks.size(), before + 1);
        // Clears the timer, so the next case starts with none running.
        timers.deleteAllTimers();
    }
}

TEST_F(TimerTest, ATimerPausedBeforeItsTickTicksAsLongAfterTheResume) {
    const auto timer = make(1000, 0);
    timer->start();
    advanceMs(700);
    timers.onPause({});
    EXPECT_TRUE(timer->isPaused());
    // 1000 ms delay minus the 700 ms gone before the pause leaves 300 ms.
    EXPECT_EQ(timer->remainingNs(), 300 * kMs);
    advanceMs(5000);
    EXPECT_TRUE(recorder.ticks.empty());
    timers.onResume({});
    advanceMs(299);
    EXPECT_TRUE(recorder.ticks.empty());
    advanceMs(1);
    EXPECT_EQ(recorder.ticks.size(), 1u);
}

TEST_F(TimerTest, StoppingAPausedTimerClearsThePauseAndResumeLeavesItStopped) {
    const auto timer = make(100, 100);
    timer->start();
    timers.onPause({});
    // Stopping clears the paused state. The resume then finds nothing to restart, and 1000 ms
    // bring no tick.
    timer->stop();
    EXPECT_FALSE(timer->isPaused());
    timers.onResume({});
    advanceMs(1000);
    EXPECT_TRUE(recorder.ticks.empty());
    EXPECT_FALSE(timer->isRunning());
}

TEST_F(TimerTest, DeletingATimerInItsOwnTickIsSafeAndTheLaterListenersAreStillTold) {
    auto timer = make(50, 50);
    // Listeners are told in the order they were added: recorder, deleter, then later. The deleter
    // removes timer 1 in the middle of its own tick.
    TickRecorder deleter(clock, [this] { timers.deleteTimer(1); });
    TickRecorder later(clock);
    timer->addListener(&deleter);
    timer->addListener(&later);
    std::weak_ptr<Timer> watch = timer;
    timer->start();
    // Only the tick holds it while it runs.
    timer.reset();
    advanceMs(50);
    EXPECT_EQ(deleter.ticks.size(), 1u);
    EXPECT_EQ(later.ticks.size(), 1u);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(timers.findTimer(1), nullptr);
    // Its 50 ms interval would have ticked ten more times, yet the recorder keeps its single tick.
    advanceMs(500);
    EXPECT_EQ(recorder.ticks.size(), 1u);
}

TEST_F(TimerTest, AListenerRemovedDuringATickIsNotToldLaterInItAndOneAddedWaitsForTheNext) {
    const auto timer = make(10, 10);
    TickRecorder late(clock);
    TickRecorder added(clock);
    // During the tick at 10 ms, the remover, added before late, takes late out and adds added.
    // Late is never told, and added first hears the tick at 20 ms.
    TickRecorder remover(clock, [&] {
        timer->removeListener(&late);
        timer->addListener(&added);
    });
    timer->addListener(&remover);
    timer->addListener(&late);
    timer->start();
    advanceMs(10);
    EXPECT_TRUE(late.ticks.empty());
    EXPECT_TRUE(added.ticks.empty());
    advanceMs(10);
    EXPECT_EQ(added.ticks.size(), 1u);
}

// Tells how many timers were deleted, and which.
class DeletionCounter final : public TimerManager::Listener {
public:
    // Keeps the ids in the order the manager reports their deletion.
    void onTimerDeleted(std::int32_t timerId) override { deleted.push_back(timerId); }
    std::vector<std::int32_t> deleted;
};

TEST_F(TimerTest, RangesActOnTheTimersThereInAscendingOrder) {
    DeletionCounter counter;
    timers.addListener(&counter);
    // The timers are created out of id order, including the largest int32 id.
    for (const std::int32_t id : {std::numeric_limits<std::int32_t>::max(), -7, 3})
        timers.createTimer(id, 10, 0, false);
    // First 5 after last 4 is an empty range, so nothing is deleted.
    timers.deleteTimersInRange(5, 4);
    EXPECT_TRUE(counter.deleted.empty());
    // Both ends of the range are included: -7 and 3 start, while the largest id stays stopped.
    timers.startTimersInRange(-7, 3);
    EXPECT_TRUE(timers.findTimer(-7)->isRunning());
    EXPECT_TRUE(timers.findTimer(3)->isRunning());
    EXPECT_FALSE(timers.findTimer(std::numeric_limits<std::int32_t>::max())->isRunning());
    timers.stopAllTimers();
    EXPECT_FALSE(timers.findTimer(3)->isRunning());
    // The whole id range ends at once and tells of exactly the three.
    timers.deleteTimersInRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(counter.deleted, (std::vector<std::int32_t>{-7, 3, std::numeric_limits<std::int32_t>::max()}));
    EXPECT_TRUE(timers.timers().empty());
    timers.removeListener(&counter);
}

TEST_F(TimerTest, RecreatingAnIdDeletesTheOldTimerFirstWhichTicksNoMore) {
    DeletionCounter counter;
    timers.addListener(&counter);
    const auto old = make(10, 10);
    old->start();
    // Re-creating id 1 reports the old timer's deletion first. The new object is stopped, and the
    // old one, though started with 10 ms, gives no tick in 100 ms.
    timers.createTimer(1, 20, 0, true);
    EXPECT_EQ(counter.deleted, (std::vector<std::int32_t>{1}));
    EXPECT_NE(timers.findTimer(1), old);
    EXPECT_FALSE(timers.findTimer(1)->isRunning());
    advanceMs(100);
    EXPECT_TRUE(recorder.ticks.empty());
    timers.removeListener(&counter);
}

TEST_F(TimerTest, NegativeDelayAndIntervalBecomeZero) {
    // Negative delay and interval are both clamped to 0.
    timers.createTimer(4, -5, -9, true);
    const auto timer = timers.findTimer(4);
    EXPECT_EQ(timer->delayMs(), 0);
    EXPECT_EQ(timer->intervalMs(), 0);
}

}  // namespace
}  // namespace velmarin::test
