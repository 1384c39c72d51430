#pragma once
// The progress dialog without its widgets: it starts one task, shows its
// progress and its messages at every poll (the dialog polls every
// kPollMilliseconds), lets the user ask it to stop, and tells at the end
// whether it succeeded. The user cannot close the dialog while the task runs;
// a dialog that must go all the same (its window destroyed from outside, the
// tool ending) stops the task.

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
    enum class Request {
        Abort,  // "中断": asks the task to stop; it decides where
        Close,  // "閉じる", the window's close button and Escape: only once the task has ended
        End,    // the window is gone or the tool ends: the task is asked to stop
    };
    // True when the dialog ends. The task ends with the controller, which
    // waits for it.
    bool answer(Request request);

private:
    void showProgress();

    std::unique_ptr<Task> task_;
    const std::u16string title_;
    ProgressView& view_;
    std::size_t shownCount_ = 0;
};

}  // namespace userdata
