#pragma once
// The progress dialog without its widgets: it starts one task, shows its
// progress and its messages at every poll (the dialog polls every
// kPollMilliseconds), lets the user ask it to stop, and tells at the end
// whether it succeeded. The user cannot close the dialog while the task runs;
// a dialog that must go all the same (its window destroyed from outside, the
// tool ending) stops the task. After a window destroyed from outside, a box
// tells how the task ended, with the messages the window did not get to show.

#include <cstddef>
#include <memory>
#include <string>

#include "programs/tov5_userdataman/core/Task.h"

namespace companion {
class CompanionBoxes;
}

namespace userdata {

class ProgressView;

class ProgressController {
public:
    static constexpr unsigned kPollMilliseconds = 250;

    // view and boxes must outlive the controller, which owns the task.
    ProgressController(std::unique_ptr<Task> task, std::u16string title, ProgressView& view,
                       companion::CompanionBoxes& boxes);

    const std::u16string& title() const { return title_; }

    // Starts the task: "中断" enabled, "閉じる" disabled.
    void start();
    // Shows what the task has reported since the last poll. False once the
    // task has ended and the end is shown: no further poll is needed.
    bool poll();
    enum class Request {
        Abort,  // "中断": asks the task to stop; it decides where
        Close,  // "閉じる", the window's close button and Escape: only once the task has ended
        Gone,   // the window was destroyed from outside: the task is stopped as by "中断" and
                // awaited, and a box titled as the window tells how it ended and the messages
                // the window had not shown yet
        End,    // the tool ends: the task is asked to stop
    };
    // True when the dialog ends. The task ends with the controller, which
    // waits for it.
    bool answer(Request request);

private:
    void showProgress();
    // "処理が完了しました。" or "処理は失敗しました。", once the task has ended.
    std::u16string_view statusText() const;
    void tellEndInABox();

    std::unique_ptr<Task> task_;
    const std::u16string title_;
    ProgressView& view_;
    companion::CompanionBoxes& boxes_;
    std::size_t shownCount_ = 0;
};

}  // namespace userdata
