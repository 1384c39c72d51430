#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/ActionListener.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/TimerTask.h"
#include "platform/core/Window.h"
#include "platform/core/WindowSdlRawListener.h"
#include "platform/text/Utf8.h"
#include "tests/support/NullWindowImpl.h"

using namespace lumo::core;

namespace {

class QuitTask : public TimerTask {
public:
    explicit QuitTask(int code) : code_(code) {}
    void run() override { postQuitMessage(code_); }

private:
    int code_;
};

class TestApp : public App {
public:
    explicit TestApp(std::function<bool(TestApp&)> init) : App(u"test"), init_(std::move(init)) {}
    bool init() override { return init_(*this); }
    void onMainWindowDestroyed() override { ++destroyedCalls; }
    int destroyedCalls = 0;

private:
    std::function<bool(TestApp&)> init_;
};

int exitCode() { return initFromMain(0, nullptr).getExitCode(); }

TEST(AppTest, QuitPostedByATaskEndsTheLoopWithItsCode) {
    QuitTask quit(7);
    TestApp app([&](TestApp&) {
        TimerTask::schedule(&quit, 50);
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(app.run());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_EQ(exitCode(), 7);
}

TEST(AppTest, FailedInitRunsNoLoopAndLeavesTheCode) {
    int before;
    {
        QuitTask quit(3);
        TestApp first([&](TestApp&) {
            TimerTask::schedule(&quit, 0);
            return true;
        });
        first.run();
        before = exitCode();
    }
    bool taskRan = false;
    struct FlagTask : TimerTask {
        bool* flag;
        void run() override { *flag = true; }
    } task;
    task.flag = &taskRan;
    TestApp app([&](TestApp&) {
        TimerTask::schedule(&task, 0);
        return false;
    });
    EXPECT_FALSE(app.run());
    EXPECT_FALSE(taskRan);
    EXPECT_EQ(exitCode(), before);
    TimerTask::cancel(&task);
}

TEST(AppTest, StandardParticipantsInOrder) {
    TestApp app([](TestApp&) { return false; });
    const auto& participants = app.getMainLoop().timeParticipants();
    ASSERT_EQ(participants.size(), 3u);
    EXPECT_EQ(participants[1], GlobalTimerTaskManager::getInstance());
    EXPECT_EQ(participants[2], MessagePump::getInstance());
    EXPECT_EQ(getCurrentApp(), &app);
}

// A window whose implementation records what the application does with it.
class FakeWindowImpl : public velmarin::test::NullWindowImpl {
public:
    explicit FakeWindowImpl(bool platformWindow) : platformWindow_(platformWindow) {}
    void show() override { ++shows; }
    void destroy() override {
        // The platform window tells its listeners it is going, as a closing
        // window does, once: a second destroy finds no window, and posts no
        // second quit for a later run to meet.
        if (destroys++ == 0 && listener) {
            bool handled = true;
            listener->onRawMessage(nullptr, WM_DESTROY, 0, 0, handled);
            listener->onRawMessage(nullptr, WM_NCDESTROY, 0, 0, handled);
        }
    }
    bool addRawListener(WindowSdlRawListener* l) override {
        if (!platformWindow_) return false;
        listener = l;
        return true;
    }
    int shows = 0, destroys = 0;
    WindowSdlRawListener* listener = nullptr;

private:
    bool platformWindow_;
};

TEST(AppTest, ClosingTheMainWindowEndsTheProgramWithZero) {
    auto* impl = new FakeWindowImpl(true);
    QuitTask quit(9);
    TestApp app([&](TestApp& self) {
        self.setMainWindow(std::make_shared<Window>(std::unique_ptr<WindowPlatformImpl>(impl)));
        // Closing the window from inside the loop: destroy posts the quit with 0.
        struct CloseTask : TimerTask {
            TestApp* app;
            void run() override { app->getMainWindow()->destroy(); }
        };
        static CloseTask close;
        close.app = &self;
        TimerTask::schedule(&close, 1);
        return true;
    });
    EXPECT_TRUE(app.run());
    EXPECT_EQ(impl->shows, 1);
    EXPECT_GE(impl->destroys, 1);
    EXPECT_GE(app.destroyedCalls, 1);
    EXPECT_EQ(exitCode(), 0);
}

TEST(AppTest, WindowThatIsNotAPlatformWindowStopsTheRun) {
    auto* impl = new FakeWindowImpl(false);
    TestApp app([&](TestApp& self) {
        self.setMainWindow(std::make_shared<Window>(std::unique_ptr<WindowPlatformImpl>(impl)));
        return true;
    });
    EXPECT_FALSE(app.run());
    EXPECT_EQ(impl->shows, 0);
    EXPECT_EQ(impl->destroys, 1);
}

TEST(AppTest, ArgumentsComeFromMainAsUtf16) {
    char a0[] = "prog", a1[] = "sc\xC3\xA9nario.sec5";
    char* argv[] = {a0, a1, nullptr};
    AppPlatformImpl& platform = initFromMain(2, argv);
    EXPECT_EQ(platform.getArgCount(), 2);
    EXPECT_EQ(platform.getArg(1), u"sc\u00E9nario.sec5");
    EXPECT_EQ(platform.getArg(2), u"");
    EXPECT_EQ(platform.getArg(-1), u"");
    // Bytes that are not UTF-8 (a folder named in Latin-1) survive for the
    // file to be opened by them.
    char a2[] = "/saves/\xE9t\xE9/game.sec5";
    char* latin1[] = {a0, a2, nullptr};
    initFromMain(2, latin1);
    EXPECT_EQ(platform.getArg(1), u"/saves/\xDCE9t\xDCE9/game.sec5");
    EXPECT_EQ(lumo::text::encodeFileName(platform.getArg(1)), a2);
    initFromMain(0, nullptr);
}

class CountingListener : public ActionListener {
public:
    void actionPerformed(const ActionEvent&) override { postQuitMessage(0); }
};

TEST(AppTest, PostFromAnotherThreadWakesAnIdleLoop) {
    CountingListener listener;
    std::thread poster;
    // Without a working wake-up the idle loop would sleep until this fallback.
    QuitTask fallback(1);
    TestApp app([&](TestApp&) {
        TimerTask::schedule(&fallback, 5000);
        poster = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ActionListenerVector v;
            v.push_back(&listener);
            v.fireActionPerformed(ActionEvent{});
        });
        return true;
    });
    app.run();
    poster.join();
    TimerTask::cancel(&fallback);
    EXPECT_EQ(exitCode(), 0) << "the loop slept through the post";
}

// The processor time used so far by the process (RUSAGE_SELF) or by the
// calling thread (RUSAGE_THREAD).
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the loop's passes: each pass asks every participant how long it may
// sleep and then lets it process.
class PassCounter : public MainLoopTimeWaitObject {
public:
    std::uint32_t getWaitMs(std::int64_t) override { return kInfiniteWait; }
    bool process() override {
        ++passes;
        return true;
    }
    int passes = 0;
};

TEST(AppTest, IdleLoopSleeps) {
    QuitTask quit(0);
    PassCounter counter;
    double processStart = 0;
    TestApp app([&](TestApp& self) {
        TimerTask::schedule(&quit, 5000);
        self.getMainLoop().addTimeWaitObject(&counter);
        processStart = cpuSeconds(RUSAGE_SELF);
        return true;
    });
    app.run();
    app.getMainLoop().removeTimeWaitObject(&counter);
    // Nothing happens for five seconds but the quit at their end: the loop
    // sleeps through them in a few passes, however late a loaded machine
    // wakes it, where a spinning loop would pass thousands of times.
    EXPECT_LE(counter.passes, 10) << "an idle loop must not spin";
    // The process as a whole (the timer's thread, the sanitizers' own) may
    // not spin either: a spinning thread would use seconds.
    const double process = cpuSeconds(RUSAGE_SELF) - processStart;
    EXPECT_LT(process, 0.5) << "no thread may spin while the loop is idle (" << process << " s of CPU in 5 s)";
}

}  // namespace
