#pragma once
// The progress dialog without its widgets: it starts one task, shows its
// progress and its messages at every poll (the dialog polls every
// kPollMilliseconds), lets the user ask it to stop, and tells at the end
// whether it succeeded. The dialog cannot be closed while the task runs.

#include <cstddef>
#include <memory>
#include <string>

#include "programs/tov5_userdataman/core/Task.h"

namespace userdata {

class ProgressView;

class ProgressController {
public:
    static constexpr unsigned kPollMilliseconds = 250;

    // view must outlive the controller, which owns the task.
    ProgressController(std::unique_ptr<Task> task, std::u16string title, ProgressView& view);

    const std::u16string& title() const { return title_; }

    // Starts the task: "中断" enabled, "閉じる" disabled.
    void start();
    // Shows what the task has reported since the last poll. False once the
    // task has ended and the end is shown: no further poll is needed.
    bool poll();
    // "中断": asks the task to stop; it decides where.
    void requestAbort() { task_->requestAbort(); }
    // "閉じる", the window's close button and Escape close the dialog only then.
    bool canClose() const { return !task_->isRunning(); }

private:
    void showProgress();

    std::unique_ptr<Task> task_;
    const std::u16string title_;
    ProgressView& view_;
    std::size_t shownCount_ = 0;
};

}  // namespace userdata
