/*
 * Tests the process-wide timer task manager against a fake clock. It covers waits rounded to whole
 * milliseconds, frame tasks catching up, zero periods, destruction, ordering, self-cancelling and
 * self-rescheduling runs, and the return to the real clock. FunctionTask counts its runs, records
 * the due time of each and can call a body. The fixture resets the shared manager before and after
 * each test so no task leaks into the next. step() runs whatever is due at the fake clock's time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/TimerTask.h"
#include "tests/support/FakeClock.h"

using lumo::core::GlobalTimerTaskManager;
using lumo::core::TimerTask;

namespace {

// A task whose run() records what happened, so tests can inspect the number of runs and each run's
// due time after the manager has processed them.
class FunctionTask : public TimerTask {
public:
    explicit FunctionTask(std::function<void(FunctionTask&)> body = {}) : body_(std::move(body)) {}
    void run() override {
        ++runs;
        // runDue() is the due time of the run under way; recording it shows how the manager
        // advanced repeating tasks.
        dues.push_back(runDue());
        // The body runs after the bookkeeping, so a body that cancels or reschedules the task
        // still has that run counted.
        if (body_) body_(*this);
    }
    int runs = 0;
    std::vector<std::int64_t> dues;

private:
    std::function<void(FunctionTask&)> body_;
};

class TimerTaskTest : public ::testing::Test {
protected:
    // The manager is a singleton shared by all tests; clearing it on both sides keeps one test's
    // tasks out of the next.
    void SetUp() override { manager()->resetForTesting(); }
    void TearDown() override { manager()->resetForTesting(); }
    static GlobalTimerTaskManager* manager() { return GlobalTimerTaskManager::getInstance(); }
    std::int64_t now() const { return static_cast<std::int64_t>(clock.get()); }
    // Processes with the fake clock's time passed in, so the result depends only on the clock the
    // test set.
    void step() { manager()->runDueTasks(now()); }

    velmarin::test::FakeClock clock;
};

TEST_F(TimerTaskTest, WaitRoundsUpToWholeMilliseconds) {
    struct Case {
        std::int64_t dueInNs;
        std::uint32_t waitMs;
    };
    // Rounding is upward: 1 ns waits 1 ms, exactly 1 ms waits 1, one ns more waits 2; a due time
    // now or already past gives 0.
    for (const Case& c : {Case{1, 1}, Case{1000000, 1}, Case{1000001, 2}, Case{0, 0}, Case{-5000000, 0}}) {
        FunctionTask task;
        TimerTask::scheduleNs(&task, c.dueInNs);
        EXPECT_EQ(manager()->getWaitMs(now()), c.waitMs) << "due in " << c.dueInNs << " ns";
        // Cancelled at once so the next case's wait reflects only its own task.
        TimerTask::cancel(&task);
    }
    // With nothing scheduled the manager reports kInfiniteWait instead of a number.
    EXPECT_EQ(manager()->getWaitMs(now()), lumo::core::kInfiniteWait);
}

TEST_F(TimerTaskTest, FrameTaskCatchesUpAfterDelay) {
    FunctionTask task;
    TimerTask::scheduleEveryFrame(&task);
    const std::int64_t firstDue = task.due();
    // The frame period is 16666667 ns, one sixtieth of a second rounded.
    EXPECT_EQ(firstDue, now() + 16666667);
    clock.set(static_cast<std::uint64_t>(firstDue) + 100000000);  // processing delayed by 100 ms
    step();
    // The 100 ms of delay hold six whole periods with a little to spare, so six or seven runs are
    // accepted.
    EXPECT_GE(task.runs, 6);
    EXPECT_LE(task.runs, 7);
    // Each catch-up run's due time is one period after the last, not the current time, so the
    // frame rhythm is kept after a delay.
    for (std::size_t i = 0; i < task.dues.size(); ++i) {
        EXPECT_EQ(task.dues[i], firstDue + static_cast<std::int64_t>(i) * 16666667);
    }
    TimerTask::cancel(&task);
}

TEST_F(TimerTaskTest, PeriodZeroRules) {
    FunctionTask rate;
    TimerTask::scheduleAtFixedRate(&rate, 0, 0);
    // A fixed-rate period of 0 is raised to 1, while a fixed-delay task keeps 0.
    EXPECT_EQ(rate.period(), 1);
    FunctionTask delay;
    TimerTask::scheduleWithFixedDelay(&delay, 0, 0);
    EXPECT_EQ(delay.period(), 0);
    TimerTask::cancel(&rate);

    // A zero-period fixed-delay task runs once per processing step.
    step();
    EXPECT_EQ(delay.runs, 1);
    step();
    EXPECT_EQ(delay.runs, 2);
    EXPECT_TRUE(delay.isScheduled());
    TimerTask::cancel(&delay);
}

TEST_F(TimerTaskTest, DestroyedTaskNeverRuns) {
    FunctionTask survivor;
    {
        // The manager must forget this task when it is destroyed at the end of the block while
        // still scheduled.
        FunctionTask doomed;
        TimerTask::schedule(&doomed, 1);
        TimerTask::schedule(&survivor, 1);
    }
    clock.advanceMs(5);
    // Only the survivor may run; calling run() on the destroyed task would touch freed memory.
    step();
    EXPECT_EQ(survivor.runs, 1);
}

TEST_F(TimerTaskTest, EqualDueTimesRunInSchedulingOrder) {
    std::vector<int> order;
    FunctionTask a([&](FunctionTask&) { order.push_back(1); });
    FunctionTask b([&](FunctionTask&) { order.push_back(2); });
    FunctionTask c([&](FunctionTask&) { order.push_back(3); });
    TimerTask::schedule(&b, 3);
    TimerTask::schedule(&a, 3);
    TimerTask::schedule(&c, 3);
    clock.advanceMs(3);
    step();
    // Equal due times run in the order the schedule calls were made (b, a, c), not in some order
    // of the tasks themselves.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(TimerTaskTest, RunMayCancelOrRescheduleItself) {
    FunctionTask cancels([](FunctionTask& self) { TimerTask::cancel(&self); });
    TimerTask::scheduleAtFixedRate(&cancels, 0, 1);
    int again = 0;
    FunctionTask reschedules([&](FunctionTask& self) {
        // Rescheduling with delay 0 from inside run() makes the task due again; it stops after the
        // third run.
        if (++again < 3) TimerTask::schedule(&self, 0);
    });
    TimerTask::schedule(&reschedules, 0);
    step();
    EXPECT_EQ(cancels.runs, 1);
    EXPECT_FALSE(cancels.isScheduled());
    // Delay 0 with the clock standing still: due again in the same step.
    EXPECT_EQ(reschedules.runs, 3);
    EXPECT_FALSE(reschedules.isScheduled());

    // Cancelling an unscheduled task, twice in a row, must leave it unscheduled and not fail.
    TimerTask::cancel(&cancels);  // cancelling an inactive task does nothing
    TimerTask::cancel(&cancels);
    EXPECT_FALSE(cancels.isScheduled());
}

TEST_F(TimerTaskTest, OffsetFormsCountFromTheRunningTasksDue) {
    FunctionTask follower;
    // Scheduled from inside leader's run with a 50 ms offset and period 0.
    FunctionTask leader([&](FunctionTask&) { TimerTask::scheduleWithFixedDelayNs(&follower, 50000000, 0); });
    TimerTask::schedule(&leader, 2);
    const std::int64_t leaderDue = leader.due();
    clock.advanceMs(10);
    step();
    // The offset is counted from the leader's due time, not from the processing time 10 ms later.
    EXPECT_EQ(follower.due(), leaderDue + 50000000);
    // The follower's due time is still some 40 ms ahead of the clock, so it does not run in the
    // same step.
    EXPECT_EQ(follower.runs, 0);
    TimerTask::cancel(&follower);
}

TEST_F(TimerTaskTest, ClockGoingBackwardsRunsNothing) {
    FunctionTask task;
    TimerTask::schedule(&task, 0);
    step();
    EXPECT_EQ(task.runs, 1);
    TimerTask::schedule(&task, 0);
    // A processing time earlier than the last one is treated as no time passing, so even the
    // zero-delay task waits.
    manager()->runDueTasks(now() - 1);
    EXPECT_EQ(task.runs, 1);
    TimerTask::cancel(&task);
}

// A fake clock ahead of the real one, as the default start is on a machine
// booted less than 1,000 s ago: once it ends, a task scheduled on the real
// clock runs when due, not when the real clock has caught up with the fake one.
TEST(FakeClockTest, TheTimerTasksGoBackToTheRealClockWhenItEnds) {
    GlobalTimerTaskManager* manager = GlobalTimerTaskManager::getInstance();
    {
        // One hour ahead of the real clock, so tasks that stayed at the fake time would not run
        // for an hour once the fake clock ends.
        velmarin::test::FakeClock clock(lumo::core::getCurrentTimeNs() + 3600000000000ull);
        manager->resetForTesting();
        FunctionTask task;
        TimerTask::schedule(&task, 5);
        clock.advanceMs(5);
        // process() takes no time argument and reads the clock itself, which is the fake clock
        // here.
        manager->process();
        EXPECT_EQ(task.runs, 1);
        // What a fixture's TearDown does while its fake clock is still in place.
        manager->resetForTesting();
    }
    // After the fake clock is gone, the manager's time must not be ahead of the real clock.
    EXPECT_LE(manager->getCurrentTime(), static_cast<std::int64_t>(lumo::core::getCurrentTimeNs()));
    FunctionTask task;
    TimerTask::schedule(&task, 0);
    // A zero-delay task has to run in the first processing step on the real clock.
    manager->process();
    EXPECT_EQ(task.runs, 1) << "the timer tasks were left at the fake clock's time";
    TimerTask::cancel(&task);
}

}  // namespace
