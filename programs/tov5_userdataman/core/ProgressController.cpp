/*
 * Drives one task from the dialog's timer. Each poll reads whether the task runs, shows its
 * progress, and appends the messages not yet shown. Once the task has ended, poll swaps the
 * enabled buttons and shows the status. shownCount_ is the index of the first message not yet in
 * the view, and tellEndInABox also starts from it.
 */
#include "programs/tov5_userdataman/core/ProgressController.h"

#include <charconv>

#include "programs/companion/CompanionBoxes.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

namespace userdata {
namespace {

void appendNumber(std::u16string& text, std::uint64_t value) {
    char digits[24];
    // 24 chars hold any uint64, which has at most 20 digits; the digits are ASCII, so each becomes
    // one char16_t.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// "(current/total)".
std::u16string countText(std::uint64_t current, std::uint64_t total) {
    std::u16string text = u"(";
    appendNumber(text, current);
    text += u'/';
    appendNumber(text, total);
    text += u')';
    return text;
}

}  // namespace

ProgressController::ProgressController(std::unique_ptr<Task> task, std::u16string title, ProgressView& view,
                                       companion::CompanionBoxes& boxes)
    : task_(std::move(task)), title_(std::move(title)), view_(view), boxes_(boxes) {}

void ProgressController::start() {
    task_->start();
    view_.enableButtons(true, false);
    showProgress();
}

bool ProgressController::poll() {
    // Read before the messages: a task seen ended here has reported them all.
    const bool running = task_->isRunning();
    showProgress();
    const std::size_t count = task_->getMessageCount();
    // With shownCount_ 3 and count 5, messages 3 and 4 are appended and message 4, the last, is
    // selected.
    if (shownCount_ < count) {
        for (; shownCount_ < count; ++shownCount_) view_.appendMessage(task_->getMessage(shownCount_));
        view_.selectMessage(shownCount_ - 1);
    }
    if (running) return true;
    // The last pass: "中断" off, "閉じる" on, and the progress once more.
    view_.enableButtons(false, true);
    showProgress();
    view_.setStatusText(statusText());
    return false;
}

bool ProgressController::answer(Request request) {
    switch (request) {
        case Request::Abort:
            task_->requestAbort();
            // False: the dialog stays open until the task ends and Close is asked.
            return false;
        case Request::Close:
            return !task_->isRunning();
        case Request::Gone:
            // Waits for the worker before reading the outcome and the messages.
            task_->stopWorker();
            tellEndInABox();
            return true;
        case Request::End:
            task_->requestAbort();
            return true;
    }
    return false;
}

std::u16string_view ProgressController::statusText() const {
    return loadText(task_->hasSucceeded() ? TextId::kSucceeded : TextId::kFailed);
}

void ProgressController::tellEndInABox() {
    std::u16string text(statusText());
    const std::size_t count = task_->getMessageCount();
    // The text is the status, a blank line, then one line per message the window did not show;
    // with none left it is the status alone.
    if (shownCount_ < count) text += u'\n';
    for (std::size_t i = shownCount_; i < count; ++i) {
        text += u'\n';
        text += task_->getMessage(i);
    }
    boxes_.showMessage(title_, text);
}

void ProgressController::showProgress() {
    std::uint64_t current = 0, total = 0;
    const std::int32_t progress = task_->getProgress(&current, &total);
    view_.showProgress(progress, countText(current, total));
}

}  // namespace userdata
