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

using userdata::ProgressController;
using Request = userdata::ProgressController::Request;

namespace {

// A gate the test opens for the worker.
class Latch {
public:
    void open() { open_.store(true); }
    void wait() const {
        while (!open_.load()) std::this_thread::yield();
    }

private:
    std::atomic<bool> open_{false};
};

// A task whose steps the test lets through one at a time: each step waits for
// its latch, then reports what the script says.
class LatchedTask final : public userdata::Task {
public:
    using Step = std::function<void(LatchedTask&)>;
    explicit LatchedTask(std::vector<Step> steps) : steps_(std::move(steps)), latches_(steps_.size()) {}
    ~LatchedTask() override { stopWorker(); }

    void release(std::size_t step) { latches_[step].open(); }
    void releaseAll() {
        for (Latch& latch : latches_) latch.open();
    }
    // The worker has ended.
    void awaitEnd() const {
        while (isRunning()) std::this_thread::yield();
    }

protected:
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

class RecordingView final : public userdata::ProgressView {
public:
    void showProgress(std::int32_t p, std::u16string_view text) override {
        progress = p;
        countText = text;
    }
    void appendMessage(std::u16string_view text) override {
        messages.emplace_back(text);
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

struct Started {
    LatchedTask* task;
    std::unique_ptr<ProgressController> dialog;
};

Started start(std::vector<LatchedTask::Step> steps, RecordingView& view) {
    auto task = std::make_unique<LatchedTask>(std::move(steps));
    LatchedTask* raw = task.get();
    auto dialog = std::make_unique<ProgressController>(std::move(task), u"title", view);
    dialog->start();
    return {raw, std::move(dialog)};
}

// Polls as the dialog's timer does until the end is shown.
void pollToEnd(ProgressController& dialog) {
    while (dialog.poll()) std::this_thread::yield();
}

}  // namespace

TEST(ProgressControllerTest, WhileTheTaskRunsTheDialogCannotCloseAndAbortIsOffered) {
    RecordingView view;
    Started s = start({info(u"first"), info(u"second")}, view);
    EXPECT_EQ(s.dialog->title(), u"title");
    EXPECT_TRUE(view.abortEnabled);
    EXPECT_FALSE(view.closeEnabled);
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    EXPECT_TRUE(s.dialog->poll());
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    EXPECT_TRUE(view.status.empty());

    s.task->releaseAll();
    s.task->awaitEnd();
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
    EXPECT_FALSE(s.dialog->answer(Request::Abort));
    pollToEnd(*s.dialog);
    EXPECT_EQ(view.messages,
              (std::vector<std::u16string>{std::u16string(userdata::loadText(userdata::TextId::kCancelled))}));
    EXPECT_EQ(view.status, userdata::loadText(userdata::TextId::kFailed));
}

// A dialog whose window is gone, or whose tool ends, ends at once and asks
// the task to stop; the task has ended once the controller is gone.
TEST(ProgressControllerTest, ADialogThatMustGoStopsItsTask) {
    RecordingView view;
    Started s = start({[](LatchedTask& t) {
                          while (!t.isAbortRequested()) std::this_thread::yield();
                      }},
                      view);
    s.task->releaseAll();
    EXPECT_FALSE(s.dialog->answer(Request::Close));
    EXPECT_TRUE(s.dialog->answer(Request::End));
    EXPECT_TRUE(s.task->isAbortRequested());
    s.dialog.reset();
}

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
    RecordingView view;
    Started s = start({info(u"first"), info(u"last"), error(u"failed at the end")}, view);
    s.task->release(0);
    while (s.task->getMessageCount() < 1) std::this_thread::yield();
    view.onAppend = [&] {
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
