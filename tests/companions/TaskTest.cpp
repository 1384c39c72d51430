/*
 * Tests the Task base through ScriptedTask, whose run() calls a given body, so each test scripts
 * progress, messages and abort checks of its own. The tests cover the progress ratio, success
 * decided from the messages, one start per task, and a destructor that waits for a running worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "programs/tov5_userdataman/core/Task.h"
#include "tests/companions/UserDataTestSupport.h"

namespace {

class ScriptedTask final : public userdata::Task {
public:
    explicit ScriptedTask(std::function<void(ScriptedTask&)> body) : body_(std::move(body)) {}
    // stopWorker runs in the destructor body, before body_ is destroyed, so a running body never
    // outlives its own function.
    ~ScriptedTask() override { stopWorker(); }

protected:
    void run() override { body_(*this); }

private:
    std::function<void(ScriptedTask&)> body_;
};

}  // namespace

TEST(TaskTest, ProgressIsCutToTheTotalInTenThousandths) {
    struct Case {
        std::uint64_t current, total, storedCurrent;
        std::int32_t progress;
    };
    // Progress is current over total in ten-thousandths, rounded down, with current cut to total:
    // 5/3 is stored as 3/3 and gives 10000, 2/3 gives 6666, and a total of 0 gives 0 with current
    // stored as 0.
    const Case cases[] = {
        {5, 3, 3, 10000}, {0, 0, 0, 0}, {7, 0, 0, 0}, {1, 3, 1, 3333}, {2, 3, 2, 6666},
        // No product overflows, however large the counts.
        {UINT64_MAX - 1, UINT64_MAX, UINT64_MAX - 1, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.total);
        ScriptedTask task([](ScriptedTask&) {});
        task.setProgress(c.current, c.total);
        // Starting at 99 shows that getProgress writes both outputs; null pointers are accepted
        // and only the ratio comes back.
        std::uint64_t current = 99, total = 99;
        EXPECT_EQ(task.getProgress(&current, &total), c.progress);
        EXPECT_EQ(current, c.storedCurrent);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(task.getProgress(nullptr, nullptr), c.progress);
    }
}

TEST(TaskTest, OneErrorAmongInfoMessagesMakesTheTaskFail) {
    ScriptedTask info([](ScriptedTask& t) {
        t.addMessage(u"one");
        t.addMessage(u"two");
    });
    // A task that has not run has not succeeded.
    EXPECT_FALSE(info.hasSucceeded());
    userdatatest::runToEnd(info);
    EXPECT_TRUE(info.hasSucceeded());
    EXPECT_EQ(userdatatest::messagesOf(info), (std::vector<std::u16string>{u"one", u"two"}));

    ScriptedTask failing([](ScriptedTask& t) {
        t.addMessage(u"one");
        t.addError(u"bad");
        t.addMessage(u"three");
    });
    userdatatest::runToEnd(failing);
    EXPECT_FALSE(failing.hasSucceeded());
    EXPECT_EQ(userdatatest::messagesOf(failing), (std::vector<std::u16string>{u"one", u"bad", u"three"}));
    // Past the last message, getMessage gives an empty text.
    EXPECT_EQ(failing.getMessage(3), u"");
}

TEST(TaskTest, StartsOnceAndRunsWhileTheWorkerWorks) {
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    ScriptedTask task([&](ScriptedTask&) {
        ++runs;
        while (!release) usleep(100);
    });
    EXPECT_FALSE(task.isRunning());
    task.start();
    // A second start while the worker runs does nothing: runs stays 1.
    task.start();
    EXPECT_TRUE(task.isRunning());
    EXPECT_FALSE(task.hasSucceeded());
    release = true;
    while (task.isRunning()) usleep(100);
    EXPECT_TRUE(task.hasSucceeded());
    EXPECT_EQ(runs, 1);
}

TEST(TaskTest, DestroyingARunningTaskStopsItsWorkerFirst) {
    // The worker touches the task until it sees the abort; destruction must
    // wait for it rather than free the task under it.
    std::atomic<bool> sawAbort{false};
    {
        auto task = std::make_unique<ScriptedTask>([&](ScriptedTask& t) {
            while (!t.isAbortRequested()) t.setProgress(1, 2);
            // After seeing the abort the body still sleeps 20 ms and then writes into the task, so
            // sawAbort is true only if the destructor waited for it.
            usleep(20000);
            t.addMessage(u"stopped");
            sawAbort = true;
        });
        task->start();
        usleep(2000);
    }
    EXPECT_TRUE(sawAbort);
}
