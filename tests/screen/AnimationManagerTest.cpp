/*
 * Tests AnimationManager against a fake clock and the global timer task manager. Each test defines
 * tasks from AnimationParams, starts them with restartTask or startTask, and moves time with
 * tick(), which sets the clock to the manager's next due time and runs the due timer tasks.
 * RecordingTarget holds set values as pending until update(), so tests can count property sets and
 * commits separately. RecordingListener collects end events, which arrive only once the message
 * queue is drained. SetUp and TearDown reset the shared timer manager and drain the queue so
 * nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "screen/animation/AnimationManager.h"
#include "screen/animation/AnimationTargetElement.h"
#include "tests/support/FakeClock.h"

using namespace lumo::animation;
using lumo::core::GlobalTimerTaskManager;
using lumo::core::TimerTask;

namespace {

// Length of one timer frame; short durations below are written in frames so the number of ticks
// they take is exact.
constexpr std::int64_t kFrame = TimerTask::kFramePeriodNs;
// One millisecond in the clock's unit, the nanosecond; kAnimationSecond is 1,000,000,000 of them,
// so 200 * kAnimationMs is 0.2 s.
constexpr std::int64_t kAnimationMs = 1000000;
constexpr std::int64_t kAnimationSecond = 1000 * kAnimationMs;

// Keeps set values pending until update, as layers do.
class RecordingTarget : public AnimationTargetElement {
public:
    // A value set this frame is read before the committed one, as the manager would see it before
    // update; a channel never written reads 0.0, because operator[] inserts a zero entry.
    double getProperty(int index) override {
        auto it = pending.find(index);
        return it != pending.end() ? it->second : values[index];
    }
    // Counts every call, so tests can check that an unchanged value is not written again.
    void setProperty(int index, double value) override {
        pending[index] = value;
        ++sets;
    }
    // Commits all pending channels at once and counts the commit; the true result is what stopTask
    // hands back in StopWithJumpToEndOnAWaitingTask.
    bool update() override {
        for (const auto& [index, value] : pending) values[index] = value;
        pending.clear();
        ++updates;
        return true;
    }

    // Committed values by channel, the ones the tests assert on; pending holds values set since
    // the last update.
    std::map<int, double> values;
    std::map<int, double> pending;
    int sets = 0;
    int updates = 0;
};

class RecordingListener : public AnimationListener {
public:
    // Copies each event as delivered; because events are posted, this runs only inside
    // drainMessages.
    void onAnimationEvent(const AnimationEvent& event) override { events.push_back(event); }
    std::vector<AnimationEvent> events;
};

class AnimationManagerTest : public ::testing::Test {
protected:
    // The timer manager and message queue are process-wide singletons, so leftovers from an
    // earlier test are cleared before this one adds tasks.
    void SetUp() override {
        timers()->resetForTesting();
        drainMessages();
    }
    // Tasks are cleared first, so the manager drops its timer task before the timer manager is
    // reset and queued events are thrown away.
    void TearDown() override {
        manager.clearTasks();
        timers()->resetForTesting();
        drainMessages();
    }

    static GlobalTimerTaskManager* timers() { return GlobalTimerTaskManager::getInstance(); }
    static void drainMessages() {
        // Runs queued messages one at a time until dispatchOne reports that none is left.
        while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
        }
    }
    std::int64_t now() const { return static_cast<std::int64_t>(clock.get()); }
    // Runs the timer tasks at the manager's next due time.
    void tick() {
        // A failed assertion returns from tick only, so a loop in ticks keeps calling it and
        // reports the failure on each call.
        ASSERT_TRUE(manager.isScheduled());
        // Setting the clock exactly to the due time means no tick is ever late here.
        clock.set(static_cast<std::uint64_t>(manager.due()));
        timers()->runDueTasks(now());
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    // Builds a task that moves channel 0, unless the caller sets another, to `to` over `duration`;
    // with a single key value the start comes from the property itself (fromCurrent), read when
    // the task starts.
    static AnimationParams linearTo(RecordingTarget& target, double to, std::int64_t duration) {
        AnimationParams params;
        params.target = &target;
        params.duration = duration;
        params.keyValues = {to};
        params.computeKeyTimes();
        return params;
    }

    velmarin::test::FakeClock clock;
    AnimationManager manager;
};

TEST_F(AnimationManagerTest, OneLinearKeyMovesFromTheValueAtStart) {
    RecordingTarget target;
    target.values[3] = 5.0;
    AnimationParams params = linearTo(target, 25.0, kAnimationSecond);
    params.channel = 3;
    manager.addTask(1, params);
    EXPECT_TRUE(manager.findTask(1)->fromCurrent());
    ticks(3);
    EXPECT_EQ(target.sets, 0) << "a task does nothing before it is started";

    // The start time is taken before restartTask so the expected value follows from the clock: at
    // 0.5 s elapsed it is 5 + 20 * 0.5 = 15, and from 1 s on it stays 25.
    const std::int64_t start = timers()->getCurrentTime();
    manager.restartTask(1);
    for (int i = 0; i < 70; ++i) {
        tick();
        const double elapsed = static_cast<double>(now() - start);
        const double expected = elapsed < kAnimationSecond ? 5.0 + 20.0 * elapsed / kAnimationSecond : 25.0;
        ASSERT_NEAR(target.values[3], expected, 1e-9) << "frame " << i;
    }
}

TEST_F(AnimationManagerTest, EndModeAndRelativeValues) {
    struct Case {
        const char* name;
        std::int32_t endMode;
        bool relative;
        double end;
    };
    // With end mode 1 a relative task, like an absolute one, returns to the
    // value it started from (not twice that value).
    const Case cases[] = {
        {"hold", 0, false, 30.0},
        {"return", 1, false, 8.0},
        {"relative", 0, true, 18.0},
        {"relative return", 1, true, 8.0},
    };
    // Every case starts from 8.0: hold keeps the end value 30, return goes back to 8, and relative
    // adds 10 to the start to reach 18.
    for (const Case& c : cases) {
        RecordingTarget target;
        target.values[0] = 8.0;
        AnimationParams params;
        params.target = &target;
        // The checks below expect six ticks to land inside these 200 ms and sixteen ticks to land
        // past them.
        params.duration = 200 * kAnimationMs;
        params.endMode = c.endMode;
        if (c.relative) {
            params.setRelativeTo(10.0);
        } else {
            params.setFromTo(8.0, 30.0);
        }
        params.computeKeyTimes();
        manager.addTask(7, params);
        manager.restartTask(7);
        ticks(6);
        EXPECT_GT(target.values[0], 8.0) << c.name << ": moving in the middle";
        EXPECT_LT(target.values[0], c.relative ? 18.0 : 30.0) << c.name;
        ticks(10);
        EXPECT_EQ(target.values[0], c.end) << c.name;
        EXPECT_EQ(manager.findTask(7)->state(), AnimationTask::kIdle) << c.name;
        // Removing the task lets the next case add id 7 afresh with its own target, which is local
        // to each pass of the loop.
        manager.removeTask(7);
    }
}

TEST_F(AnimationManagerTest, DelayAndDiscreteSteps) {
    RecordingTarget target;
    AnimationParams params;
    params.target = &target;
    params.functionType = AnimationParams::kDiscrete;
    params.delay = 100 * kAnimationMs;
    params.duration = 3 * kAnimationSecond;
    params.keyValues = {1.0, 2.0, 3.0};
    // Three discrete keys over 3 s step at 0, 1 and 2 s after the delay: at 1.5 s the value is
    // 2.0, and until the delay ends it stays at the target's initial 0.0.
    params.computeKeyTimes();
    manager.addTask(1, params);
    const std::int64_t start = timers()->getCurrentTime();
    manager.restartTask(1);
    int changes = 0;
    double last = 0.0;
    for (int i = 0; i < 200; ++i) {
        tick();
        // e is the time since the delay ended and is negative while the task waits.
        const std::int64_t e = now() - start - params.delay;
        const double expected = e < 0 ? 0.0 : e < kAnimationSecond ? 1.0 : e < 2 * kAnimationSecond ? 2.0 : 3.0;
        ASSERT_EQ(target.values[0], expected) << "at " << e << " ns after the delay";
        if (target.values[0] != last) ++changes;
        last = target.values[0];
    }
    // Frames in which the step does not change write nothing and commit nothing, so changes, sets
    // and commits all come to 3.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(target.sets, 3) << "a property is set only when its value changes";
    EXPECT_EQ(target.updates, 3);
}

TEST_F(AnimationManagerTest, TasksOnOneTargetCommitOncePerFrame) {
    RecordingTarget shared, other;
    for (int channel = 0; channel < 3; ++channel) {
        AnimationParams params = linearTo(shared, 100.0, kAnimationSecond);
        params.channel = channel;
        manager.addTask(10 + channel, params);
        manager.restartTask(10 + channel);
    }
    manager.addTask(20, linearTo(other, 100.0, kAnimationSecond));
    manager.restartTask(20);
    // Thirty ticks give 90 sets, one per task per frame, but only 30 commits on the shared target,
    // one per frame.
    ticks(30);
    EXPECT_EQ(shared.updates, 30);
    EXPECT_EQ(shared.sets, 90);
    EXPECT_EQ(other.updates, 30);
    // Channel 2 of the shared target matches the lone task on the other target because both have
    // the same params and start together.
    EXPECT_NEAR(shared.values[2], other.values[0], 1e-12);
}

TEST_F(AnimationManagerTest, LateTicksOnlyMoveTime) {
    RecordingTarget target;
    RecordingListener listener;
    manager.addListener(&listener);
    manager.addTask(1, linearTo(target, 100.0, kAnimationSecond));
    AnimationParams shortOne = linearTo(target, 1.0, 100 * kAnimationMs);
    shortOne.channel = 1;
    manager.addTask(2, shortOne);
    const std::int64_t start = timers()->getCurrentTime();
    manager.restartTask(1);
    manager.restartTask(2);
    tick();
    ASSERT_EQ(target.updates, 1);

    // The main loop stalls for ten and a half frames: the timer runs the tick
    // eleven times to catch up, and only the last, less than a frame late,
    // applies values and commits, at its own due time.
    const std::int64_t lastDue = manager.due() + 10 * kFrame;
    clock.set(static_cast<std::uint64_t>(lastDue + kFrame / 2));
    timers()->runDueTasks(now());
    EXPECT_EQ(target.updates, 2);
    EXPECT_EQ(target.sets, 4) << "two at the first tick, task 2's end value, task 1 at the last";
    // Task 1's value is computed at lastDue, the last run's own due time, not at the clock: with
    // lastDue - start at 0.3 s it would be 30.
    EXPECT_NEAR(target.values[0], 100.0 * static_cast<double>(lastDue - start) / kAnimationSecond, 1e-9);
    // Task 2, 100 ms long, ended during a catch-up run and still wrote its end value there.
    EXPECT_EQ(target.values[1], 1.0);
    // Task 2 ended during a late tick; its event was posted all the same.
    drainMessages();
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].id, 2);
    manager.removeListener(&listener);
}

TEST_F(AnimationManagerTest, EndEventsCarryIdAndCount) {
    RecordingTarget target;
    RecordingListener first, second;
    manager.addListener(&first);
    manager.addListener(&first);
    manager.addListener(&second);
    // Adding the same listener twice keeps one entry.
    EXPECT_EQ(manager.listeners().size(), 2u);
    AnimationParams params = linearTo(target, 1.0, 50 * kAnimationMs);
    manager.addTask(5, params);
    manager.addTask(6, params);
    manager.restartTask(5);
    // Task 5 lasts 50 ms, so four ticks take it past its end; task 6 is not started and posts
    // nothing.
    ticks(4);
    EXPECT_TRUE(first.events.empty()) << "events are posted, not called";
    drainMessages();
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].source, &manager);
    EXPECT_EQ(first.events[0].kind, 0);
    EXPECT_EQ(first.events[0].id, 5);
    // count is the task's completion count, here its first end.
    EXPECT_EQ(first.events[0].count, 1);
    EXPECT_EQ(second.events.size(), 1u);

    manager.restartTask(5);
    ticks(4);
    // Stopping by a caller counts the end but posts nothing.
    manager.restartTask(6);
    // Stopped right after the restart, task 6 counts one completion, so its later natural end
    // carries count 2.
    manager.stopTask(6, false, false);
    EXPECT_EQ(manager.findTask(6)->completionCount(), 1);
    drainMessages();
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.events[1].id, 5);
    EXPECT_EQ(first.events[1].count, 2);

    manager.removeListener(&second);
    manager.restartTask(6);
    ticks(4);
    drainMessages();
    EXPECT_EQ(first.events.back().id, 6);
    EXPECT_EQ(first.events.back().count, 2);
    // second was removed before task 6 ended, so it keeps only its two earlier events.
    EXPECT_EQ(second.events.size(), 2u);
    manager.removeListener(&first);
}

TEST_F(AnimationManagerTest, StopWithJumpToEndOnAWaitingTask) {
    RecordingTarget target, next;
    target.values[0] = 4.0;
    AnimationParams params = linearTo(target, 40.0, kAnimationSecond);
    params.delay = 10 * kAnimationSecond;
    manager.addTask(1, params);
    AnimationParams follow = linearTo(next, 9.0, 100 * kAnimationMs);
    manager.addTask(2, follow);
    manager.findTask(1)->addFollower(manager.findTask(2));
    // A follower added twice is stored once.
    manager.findTask(1)->addFollower(manager.findTask(2));
    EXPECT_EQ(manager.findTask(1)->followers().size(), 1u);

    manager.restartTask(1);
    // With a 10 s delay the task is still waiting after one tick.
    tick();
    ASSERT_EQ(manager.findTask(1)->state(), AnimationTask::kWaiting);
    EXPECT_TRUE(manager.stopTask(1, true, true)) << "the target's update result comes back";
    EXPECT_EQ(target.values[0], 40.0);
    EXPECT_EQ(target.updates, 1);
    EXPECT_EQ(manager.findTask(1)->state(), AnimationTask::kIdle);
    EXPECT_EQ(manager.findTask(1)->completionCount(), 1);
    // Jumping to the end started task 2 at the current time, in the waiting state; eight ticks
    // then cover its 100 ms.
    EXPECT_EQ(manager.findTask(2)->state(), AnimationTask::kWaiting);
    EXPECT_EQ(manager.findTask(2)->startTime(), timers()->getCurrentTime());
    ticks(8);
    EXPECT_EQ(next.values[0], 9.0);

    // Stopping an idle task changes nothing; stopping without jumping leaves
    // the value where it was and starts no follower.
    EXPECT_FALSE(manager.stopTask(1, true, true));
    EXPECT_EQ(manager.findTask(1)->completionCount(), 1);
    // The committed value is zeroed so that any write by the next stop would show.
    target.values[0] = 0.0;
    manager.restartTask(1);
    EXPECT_FALSE(manager.stopTask(1, false, false));
    EXPECT_EQ(manager.findTask(2)->completionCount(), 1);
    EXPECT_EQ(manager.findTask(2)->state(), AnimationTask::kIdle);
    EXPECT_EQ(target.values[0], 0.0);
    // An unknown id also returns false.
    EXPECT_FALSE(manager.stopTask(99, true, true));
}

TEST_F(AnimationManagerTest, FollowersChainAndLoop) {
    RecordingTarget target;
    RecordingListener listener;
    manager.addListener(&listener);
    // 1 -> 2 -> 1: a loop of two moves, each 5 frames long.
    manager.addTask(1, linearTo(target, 10.0, 5 * kFrame));
    manager.addTask(2, linearTo(target, 0.0, 5 * kFrame));
    manager.findTask(1)->addFollower(manager.findTask(2));
    manager.findTask(2)->addFollower(manager.findTask(1));
    manager.restartTask(1);
    // Each cycle of the two moves is ten frames, so events alternate 1, 2, 1, 2 and each pair
    // shares a count: the event at index 5 is task 2's third end.
    ticks(60);
    drainMessages();
    ASSERT_GE(listener.events.size(), 8u);
    for (std::size_t i = 0; i < listener.events.size(); ++i) {
        EXPECT_EQ(listener.events[i].id, i % 2 == 0 ? 1 : 2);
        EXPECT_EQ(listener.events[i].count, static_cast<int>(i / 2) + 1);
    }

    // Unchained, the loop ends with task 2.
    manager.unchainTask(2, 1);
    EXPECT_EQ(manager.findTask(2)->findFollower(manager.findTask(1)), -1);
    ticks(30);
    EXPECT_EQ(manager.findTask(1)->state(), AnimationTask::kIdle);
    EXPECT_EQ(manager.findTask(2)->state(), AnimationTask::kIdle);

    // A removed follower is not started, and is not named in the saved state.
    manager.removeTask(2);
    // getTaskState takes a map entry, which is why the task is looked up through getTaskMap.
    const auto state = manager.getTaskState(*manager.getTaskMap().find(1));
    EXPECT_TRUE(state.followerIds.empty());
    manager.removeListener(&listener);
}

TEST_F(AnimationManagerTest, TaskStateNamesFollowersAndRestoresRunningTasks) {
    RecordingTarget target;
    target.values[0] = 2.0;
    manager.addTask(3, linearTo(target, 12.0, kAnimationSecond));
    manager.addTask(4, linearTo(target, 0.0, kAnimationSecond));
    manager.addTask(8, linearTo(target, 0.0, kAnimationSecond));
    manager.findTask(3)->addFollower(manager.findTask(8));
    // Followers are added as 8 and then 4, and the saved state keeps that order rather than
    // sorting by id.
    manager.findTask(3)->addFollower(manager.findTask(4));
    manager.restartTask(3);
    ticks(30);
    const auto saved = manager.getTaskState(*manager.getTaskMap().find(3));
    EXPECT_EQ(saved.id, 3);
    EXPECT_TRUE(saved.running);
    EXPECT_FALSE(saved.waiting);
    // baseValue is the property value when task 3 started, 2.0, not the value now.
    EXPECT_EQ(saved.baseValue, 2.0);
    EXPECT_EQ(saved.followerIds, (std::vector<int>{8, 4}));
    const double halfway = target.values[0];

    // A restored task resumes at its phase from the saved start value, even
    // where the property now holds something else.
    target.values[0] = 99.0;
    manager.addTask(3, linearTo(target, 12.0, kAnimationSecond));
    // Passing the saved start time and base value puts task 3 back at its phase instead of
    // starting it afresh.
    manager.startTask(3, false, true, saved.startTime, saved.baseValue);
    EXPECT_EQ(manager.findTask(3)->state(), AnimationTask::kRunning);
    // With both flags false, startTask leaves task 4 idle; an unknown id such as 42 is passed
    // over.
    manager.startTask(4, false, false, 0, 0.0);
    EXPECT_EQ(manager.findTask(4)->state(), AnimationTask::kIdle);
    manager.startTask(42, true, true, 0, 0.0);
    tick();
    // The slope is (12 - 2) per second, so one more frame adds 10 * kFrame / 1 s, whatever the
    // 99.0 written above.
    EXPECT_NEAR(target.values[0], halfway + 10.0 * kFrame / kAnimationSecond, 1e-9);
}

TEST_F(AnimationManagerTest, RestartingReadsTheStartValueAgain) {
    RecordingTarget target;
    manager.addTask(1, linearTo(target, 100.0, 10 * kFrame));
    manager.restartTask(1);
    ticks(5);
    // Ten frames from 0 to 100, so five ticks give 50.
    ASSERT_NEAR(target.values[0], 50.0, 1e-9);
    manager.stopTask(1, false, false);

    // Stopped in its first interval and restarted from a new value: the
    // interval is measured again from that value.
    target.values[0] = 80.0;
    manager.restartTask(1);
    ticks(1);
    // Restarted at 80, the task reads the property again and covers the 20 left in ten frames, 2
    // per frame: 82 after one tick, 100 after ten.
    EXPECT_NEAR(target.values[0], 82.0, 1e-9);
    ticks(9);
    EXPECT_EQ(target.values[0], 100.0);
}

TEST_F(AnimationManagerTest, TheTimerRunsExactlyWhileTasksExist) {
    RecordingTarget target;
    EXPECT_FALSE(manager.isScheduled());
    manager.addTask(1, linearTo(target, 1.0, 2 * kFrame));
    EXPECT_TRUE(manager.isScheduled());
    // The first task schedules the tick one frame after the timer manager's current time.
    EXPECT_EQ(manager.due(), timers()->getCurrentTime() + kFrame);
    manager.addTask(2, linearTo(target, 1.0, 2 * kFrame));
    manager.restartTask(1);
    ticks(4);
    // Ended tasks stay defined, to be started again, and keep the tick alive.
    EXPECT_EQ(manager.findTask(1)->state(), AnimationTask::kIdle);
    EXPECT_TRUE(manager.isScheduled());
    // Task 2 remains, idle, and keeps the tick scheduled; it stops only when no task is defined.
    manager.removeTask(1);
    EXPECT_TRUE(manager.isScheduled());
    manager.removeTask(2);
    EXPECT_FALSE(manager.isScheduled());
    EXPECT_EQ(timers()->getWaitMs(now()), lumo::core::kInfiniteWait) << "no timer task remains";
    // Removing id 2 a second time is allowed; clearTasks then unschedules just as removing the
    // last task did.
    manager.removeTask(2);
    manager.addTask(3, linearTo(target, 1.0, kFrame));
    manager.clearTasks();
    EXPECT_FALSE(manager.isScheduled());
}

TEST_F(AnimationManagerTest, DestroyingATargetStopsItsTasks) {
    RecordingTarget survivor;
    auto doomed = std::make_unique<RecordingTarget>();
    RecordingListener listener;
    manager.addListener(&listener);
    manager.addTask(1, linearTo(*doomed, 50.0, kAnimationSecond));
    manager.addTask(2, linearTo(survivor, 50.0, kAnimationSecond));
    AnimationParams waiting = linearTo(*doomed, 50.0, kAnimationSecond);
    waiting.delay = kAnimationSecond;
    manager.addTask(3, waiting);
    // Task 3 follows task 1 and has a one-second delay, so both tasks on the doomed target are
    // active when it is destroyed.
    manager.findTask(1)->addFollower(manager.findTask(3));
    for (int id : {1, 2, 3}) manager.restartTask(id);
    ticks(10);
    ASSERT_GT(doomed->values[0], 0.0);

    // Destroying the target detaches and stops its tasks, and neither of them posts an end event.
    doomed.reset();
    for (int id : {1, 3}) {
        const auto task = manager.findTask(id);
        EXPECT_EQ(task->target, nullptr);
        EXPECT_EQ(task->state(), AnimationTask::kIdle);
    }
    ticks(80);
    EXPECT_EQ(survivor.values[0], 50.0);
    EXPECT_FALSE(manager.stopTask(1, true, true));
    // Restarted without a target, task 1 still runs to its end, posts its event after task 2's and
    // starts its follower.
    manager.restartTask(1);
    ticks(70);
    drainMessages();
    // Only the surviving task and the restarted, detached one end by themselves.
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].id, 2);
    EXPECT_EQ(listener.events[1].id, 1);
    EXPECT_EQ(manager.findTask(3)->state(), AnimationTask::kWaiting) << "follower started without a target";
    manager.removeListener(&listener);
}

TEST_F(AnimationManagerTest, TasksOutliveOrPrecedeTheirTargetsSafely) {
    // A target that outlives its manager, and one that is animated by many
    // short-lived tasks, keep no stale links.
    RecordingTarget target;
    {
        // This manager is destroyed while its task is still running on target, which outlives it.
        AnimationManager local;
        local.addTask(1, linearTo(target, 1.0, kAnimationSecond));
        local.restartTask(1);
    }
    // Each pass adds one id of 0, 1 and 2 and removes the next, so tasks on one target are
    // replaced a thousand times; after the last pass ids 0 and 2 remain.
    for (int i = 0; i < 1000; ++i) {
        manager.addTask(i % 3, linearTo(target, 1.0, kAnimationSecond));
        manager.removeTask((i + 1) % 3);
    }
    manager.restartTask(0);
    tick();
    // Only task 0 was started, so one tick gives one commit.
    EXPECT_EQ(target.updates, 1);
}

}  // namespace
