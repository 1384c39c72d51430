/*
 * Runs the rewind command: it pauses the game, asks the context manager to go back one history
 * point, and reports a problem through a message box from the optional factory. It then finishes
 * and resumes. historyLimitForRewindCount sizes the history so that the current point and the
 * rewind depth both fit.
 */
#include "save/rewind/UserCmdRewind.h"

#include <limits>

#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "platform/i18n/TextDomain.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/dialogs/MessageBoxFactory.h"

namespace tov {

std::int32_t historyLimitForRewindCount(std::int32_t maxCount) {
    // A negative depth gives 1, which is the current point alone.
    if (maxCount < 0) return 1;
    // Adding one to the maximum would overflow, so the maximum is returned as it is.
    if (maxCount == std::numeric_limits<std::int32_t>::max()) return maxCount;
    return maxCount + 1;
}

UserCmdRewind::UserCmdRewind(ContextManager& contexts, PauseState& pause,
                             std::shared_ptr<MessageBoxFactory> messageBoxes)
    : UserCmd(u"Rewind"), contexts_(contexts), pause_(pause), messageBoxes_(std::move(messageBoxes)) {}

UserCmdRewind::~UserCmdRewind() = default;

void UserCmdRewind::execute() {
    pause_.pause();
    // The current point takes one entry, so fewer than two leaves nothing to go back to.
    if (contexts_.getHistory().size() < 2) {
        showMessage(kNoPreviousDataMessage);
    } else if (!contexts_.rewind()) {
        contexts_.resetGame();
        showMessage(kRewindFailedMessage);
    }
    // The command finishes on every path, before the pause is lifted.
    finish(1);
    pause_.resume();
}

void UserCmdRewind::showMessage(const char* id) {
    messageBox_.reset();
    if (!messageBoxes_) return;
    messageBox_ = messageBoxes_->create(lumo::i18n::translate(id), MessageBoxBase::kOk);
    if (messageBox_) messageBox_->show();
}

}  // namespace tov
