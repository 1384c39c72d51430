/*
 * Drives ProgressController with a scripted task and a view that records what it is told.
 * LatchedTask runs its steps on the Task's worker thread, each held back by its own Latch until
 * the test releases it, so the test decides what the task has reported before each poll. start
 * hands the task to the controller, gives it a FakeBoxes and starts it; the tests then call poll
 * as the dialog's timer would and answer with Close, Abort, End or Gone, and check the buttons,
 * messages, status and boxes that result. A Gone answer reports through a box, not the view.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "programs/tov5_userdataman/core/ProgressController.h"
#include "programs/tov5_userdataman/core/Task.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "tests/companions/CompanionTestSupport.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using userdata::ProgressController;
using Request = userdata::ProgressController::Request;

namespace {

// A gate the test opens for the worker.
class Latch {
public:
    void open() { open_.store(true); }
    // Spins, yielding the thread, until open has been called; there is no timeout.
    void wait() const {
        while (!open_.load()) std::this_thread::yield();
    }

private:
    // Atomic so the worker's load sees the test thread's store without a data race.
    std::atomic<bool> open_{false};
};

// A task whose steps the test lets through one at a time: each step waits for
// its latch, then reports what the script says.
class LatchedTask final : public userdata::Task {
public:
    using Step = std::function<void(LatchedTask&)>;
    // latches_ is declared after steps_, so steps_ is already filled when its size sizes latches_:
    // one latch per step.
    explicit LatchedTask(std::vector<Step> steps) : steps_(std::move(steps)), latches_(steps_.size()) {}
    // Calls stopWorker in the derived destructor, while steps_ and latches_, which run() reads,
    // still exist.
    ~LatchedTask() override { stopWorker(); }

    // step must be below the number of steps.
    void release(std::size_t step) { latches_[step].open(); }
    void releaseAll() {
        for (Latch& latch : latches_) latch.open();
    }
    // The worker has ended.
    void awaitEnd() const {
        while (isRunning()) std::this_thread::yield();
    }

protected:
    // Runs on the worker: steps go in order, and a step never released keeps the worker waiting at
    // its latch.
    void run() override {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            latches_[i].wait();
            steps_[i](*this);
        }
    }

private:
    std::vector<Step> steps_;
    std::vector<Latch> latches_;
};

LatchedTask::Step info(std::u16string text) {
    return [text](LatchedTask& t) { t.addMessage(text); };
}
LatchedTask::Step error(std::u16string text) {
    return [text](LatchedTask& t) { t.addError(text); };
}

// Each setter keeps only its last value while every appended message is kept; progress -1 and
// close enabled are starting values the controller must overwrite.
class RecordingView final : public userdata::ProgressView {
public:
    void showProgress(std::int32_t p, std::u16string_view text) override {
        progress = p;
        countText = text;
    }
    void appendMessage(std::u16string_view text) override {
        messages.emplace_back(text);
        // Lets a test act in the middle of the controller's poll, right after a message is shown.
        if (onAppend) onAppend();
    }
    void selectMessage(std::size_t index) override { selected = static_cast<int>(index); }
    void setStatusText(std::u16string_view text) override { status = text; }
    void enableButtons(bool abort, bool close) override {
        abortEnabled = abort;
        closeEnabled = close;
    }

    std::int32_t progress = -1;
    std::u16string countText;
    std::vector<std::u16string> messages;
    int selected = -1;
    std::u16string status;
    bool abortEnabled = false;
    bool closeEnabled = true;
    std::function<void()> onAppend;
};

// task points into the controller's own task and is valid only while dialog lives.
struct Started {
    LatchedTask* task;
    std::unique_ptr<FakeBoxes> boxes;  // outlives the dialog
    std::unique_ptr<ProgressController> dialog;
};

// The controller owns the task from here; its start is called before the pieces are returned.
Started start(std::vector<LatchedTask::Step> steps, RecordingView& view) {
    auto task = std::make_unique<LatchedTask>(std::move(steps));
    LatchedTask* raw = task.get();
    auto boxes = std::make_unique<FakeBoxes>();
    auto dialog = std::make_unique<ProgressController>(std::move(task), u"title", view, *boxes);
    dialog->start();
    return {raw, std::move(boxes), std::move(dialog)};
}

// Copies the loaded text into a string so it can be joined with others.
std::u16string text(userdata::TextId id) { return std::u16string(userdata::loadText(id)); }

// Polls as the dialog's timer does until the end is shown.
void pollToEnd(ProgressController& dialog) {
    while (dialog.poll()) std::this_thread::yield();
}

}  // namespace

// The worker waits at the first latch, so the task is running: Close is refused and only Abort is
// offered.
TEST(ProgressControllerTest, WhileTheTaskRunsTheDialogCannotCloseAndAbortIsOffered) {
    RecordingView view;
    Started s = start({info(u"first"), info(u"second")}, view);
    EXPECT_EQ(s.dialog->title(), u"title");
    EXPECT_TRUE(view.abortEnabled);
    EXPECT_FALSE(view.closeEnabled);
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    // poll returns true while the end is still to be shown.
    EXPECT_TRUE(s.dialog->poll());
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    EXPECT_TRUE(view.status.empty());

    s.task->releaseAll();
    s.task->awaitEnd();
    // Once the task has ended Close is accepted, and the poll that shows the end returns false.
    EXPECT_TRUE(s.dialog->answer(Request::Close));
    EXPECT_FALSE(s.dialog->poll());
    EXPECT_FALSE(view.abortEnabled);
    EXPECT_TRUE(view.closeEnabled);
}

TEST(ProgressControllerTest, MessagesAppearInOrderWithTheLastSelected) {
    RecordingView view;
    Started s = start({info(u"one"), info(u"two"), info(u"three")}, view);
    s.task->release(0);
    while (s.task->getMessageCount() < 1) std::this_thread::yield();
    EXPECT_TRUE(s.dialog->poll());
    EXPECT_EQ(view.messages, (std::vector<std::u16string>{u"one"}));
    EXPECT_EQ(view.selected, 0);

    s.task->release(1);
    s.task->release(2);
    s.task->awaitEnd();
    pollToEnd(*s.dialog);
    EXPECT_EQ(view.messages, (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(view.selected, 2);
}

// The status is kFailed when addError was called at least once, otherwise kSucceeded; each step
// adds one message, so the view shows as many as there are steps.
TEST(ProgressControllerTest, TheEndSaysWhetherAnyErrorWasReported) {
    struct Case {
        const char* what;
        std::vector<LatchedTask::Step> steps;
        userdata::TextId status;
    };
    const Case cases[] = {
        {"info messages only", {info(u"a"), info(u"b")}, userdata::TextId::kSucceeded},
        {"no message at all", {}, userdata::TextId::kSucceeded},
        {"one error among info messages", {info(u"a"), error(u"bad"), info(u"c")}, userdata::TextId::kFailed},
        {"an error alone", {error(u"bad")}, userdata::TextId::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingView view;
        Started s = start(c.steps, view);
        s.task->releaseAll();
        pollToEnd(*s.dialog);
        EXPECT_EQ(view.status, userdata::loadText(c.status));
        EXPECT_EQ(view.messages.size(), c.steps.size());
    }
}

TEST(ProgressControllerTest, AbortReachesTheTask) {
    RecordingView view;
    // The task works until it is asked to stop, then says so as an error.
    Started s = start({[](LatchedTask& t) {
                          while (!t.isAbortRequested()) std::this_thread::yield();
                          t.addError(std::u16string(userdata::loadText(userdata::TextId::kCancelled)));
                      }},
                      view);
    s.task->releaseAll();
    EXPECT_TRUE(s.dialog->poll());
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    // Abort does not close the dialog; it reaches the task, whose error then makes the status
    // kFailed.
    EXPECT_FALSE(s.dialog->answer(Request::Abort));
    pollToEnd(*s.dialog);
    EXPECT_EQ(view.messages,
              (std::vector<std::u16string>{std::u16string(userdata::loadText(userdata::TextId::kCancelled))}));
    EXPECT_EQ(view.status, userdata::loadText(userdata::TextId::kFailed));
}

// A dialog whose tool ends ends at once and asks the task to stop, with no
// box that would hold the tool up; the task has ended once the controller is gone.
TEST(ProgressControllerTest, ADialogThatMustGoStopsItsTask) {
    RecordingView view;
    Started s = start({[](LatchedTask& t) {
                          while (!t.isAbortRequested()) std::this_thread::yield();
                      }},
                      view);
    s.task->releaseAll();
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    // End closes at once and requests the abort; destroying the controller must then show no box.
    EXPECT_TRUE(s.dialog->answer(Request::End));
    EXPECT_TRUE(s.task->isAbortRequested());
    s.dialog.reset();
    EXPECT_TRUE(s.boxes->calls.empty());
}

// A window destroyed from outside while its task runs stops the task as
// "中断" does and waits for its end; a box titled as the window then says that
// it failed, with the messages the window never showed. The gone window's
// widgets are left alone.
TEST(ProgressControllerTest, AWindowDestroyedWhileTheTaskRunsStopsItAndSaysSoInABox) {
    RecordingView view;
    Started s = start({info(u"first"),
                       [](LatchedTask& t) {
                           t.addMessage(u"second");
                           while (!t.isAbortRequested()) std::this_thread::yield();
                           t.addError(text(userdata::TextId::kCancelled));
                           t.addMessage(u"put back");
                       }},
                      view);
    // "first" is shown by a poll; "second" is reported but never polled, before the window goes.
    s.task->release(0);
    while (s.task->getMessageCount() < 1) std::this_thread::yield();
    EXPECT_TRUE(s.dialog->poll());
    s.task->release(1);
    while (s.task->getMessageCount() < 2) std::this_thread::yield();

    // Gone waits for the task to end; the box gives the status, a blank line, then only the
    // messages not yet shown, one a line, and the view is not touched again.
    EXPECT_TRUE(s.dialog->answer(Request::Gone));
    EXPECT_FALSE(s.task->isRunning());
    EXPECT_EQ(s.boxes->calls,
              (std::vector<BoxCall>{{u"title",
                                     text(userdata::TextId::kFailed) + u"\n\nsecond\n" +
                                         text(userdata::TextId::kCancelled) + u"\nput back",
                                     false}}));
    EXPECT_EQ(view.messages, (std::vector<std::u16string>{u"first"}));
    EXPECT_TRUE(view.status.empty());
    EXPECT_TRUE(view.abortEnabled);
}

// A window destroyed once its task has ended tells that end all the same,
// whether or not the window showed it: the player may not have read it.
TEST(ProgressControllerTest, AWindowDestroyedAfterTheTaskEndedTellsThatEnd) {
    // With the end not shown the box lists every message after the status; once shown, the status
    // alone.
    struct Case {
        const char* what;
        std::vector<LatchedTask::Step> steps;
        bool endShown;
        std::u16string box;
    };
    const Case cases[] = {
        {"succeeded, the end not shown yet", {info(u"a"), info(u"b")}, false,
         text(userdata::TextId::kSucceeded) + u"\n\na\nb"},
        {"failed, the end not shown yet", {info(u"a"), error(u"bad")}, false,
         text(userdata::TextId::kFailed) + u"\n\na\nbad"},
        {"succeeded, the end shown", {info(u"a")}, true, text(userdata::TextId::kSucceeded)},
        {"failed, the end shown", {error(u"bad")}, true, text(userdata::TextId::kFailed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingView view;
        Started s = start(c.steps, view);
        s.task->releaseAll();
        s.task->awaitEnd();
        if (c.endShown) pollToEnd(*s.dialog);
        EXPECT_TRUE(s.dialog->answer(Request::Gone));
        EXPECT_EQ(s.boxes->calls, (std::vector<BoxCall>{{u"title", c.box, false}}));
    }
}

// Before any poll the view already shows (0/0) and 0; 2 of 8 shows 2500, i.e. 2 * 10000 / 8, while
// 5 of 3 shows as (3/3) and 10000.
TEST(ProgressControllerTest, TheCountsShowAsCurrentOverTotal) {
    RecordingView view;
    Started s = start({[](LatchedTask& t) { t.setProgress(2, 8); }, [](LatchedTask& t) { t.setProgress(5, 3); }},
                      view);
    EXPECT_EQ(view.countText, u"(0/0)");
    EXPECT_EQ(view.progress, 0);
    s.task->release(0);
    while (s.task->getProgress(nullptr, nullptr) == 0) std::this_thread::yield();
    s.dialog->poll();
    EXPECT_EQ(view.countText, u"(2/8)");
    EXPECT_EQ(view.progress, 2500);
    s.task->release(1);
    pollToEnd(*s.dialog);
    EXPECT_EQ(view.countText, u"(3/3)");
    EXPECT_EQ(view.progress, 10000);
}

// A task that reports its last messages and ends while the dialog is taking
// the earlier ones in: those last messages are shown all the same.
TEST(ProgressControllerTest, MessagesReportedJustBeforeTheEndAreShown) {
    // The first appended message releases the rest and waits for the task's end inside the same
    // poll; the later messages and the kFailed status must still appear.
    RecordingView view;
    Started s = start({info(u"first"), info(u"last"), error(u"failed at the end")}, view);
    s.task->release(0);
    while (s.task->getMessageCount() < 1) std::this_thread::yield();
    view.onAppend = [&] {
        // Cleared first, so the hook runs once only.
        view.onAppend = nullptr;
        s.task->release(1);
        s.task->release(2);
        s.task->awaitEnd();
    };
    pollToEnd(*s.dialog);
    EXPECT_EQ(view.messages, (std::vector<std::u16string>{u"first", u"last", u"failed at the end"}));
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(view.status, userdata::loadText(userdata::TextId::kFailed));
}
