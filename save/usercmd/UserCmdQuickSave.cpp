/*
 * Runs the quick-save command as a small state machine. execute pauses the game and opens a
 * confirmation that shows the current summary. onConfirmClosed saves through the proxy into the
 * manager's next quick-save path, and a failed save moves to kShowingError until its box reports a
 * result. Every run reaches end(), which drops the box and the window, goes idle, resumes and
 * finishes.
 */
#include "save/usercmd/UserCmdQuickSave.h"

#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "platform/i18n/TextDomain.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/window/SaveConfirmWindow.h"
#include "screen/compo/InputableComponent.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {

UserCmdQuickSave::UserCmdQuickSave(std::shared_ptr<tov::UserSaveLoadProxy> proxy,
                                   lumo::imagecompo::InputableComponent* parent, tov::PauseState& pause,
                                   std::shared_ptr<tov::MessageBoxFactory> messageBoxes)
    : UserCmd(u"QuickSave"),
      proxy_(std::move(proxy)),
      parent_(parent),
      pause_(pause),
      messageBoxes_(std::move(messageBoxes)) {}

UserCmdQuickSave::~UserCmdQuickSave() {
    // A run still under way at exit: its pause ends with it.
    if (runState_ != kIdle) pause_.resume();
    messageBox_.reset();
    dropConfirmWindow();
}

void UserCmdQuickSave::execute() {
    if (runState_ != kIdle) return;
    if (!parent_ || !proxy_ || !proxy_->manager()) {
        finish(0);
        return;
    }
    tov::ContextManager& contexts = *proxy_->manager();
    pause_.pause();
    // The state is set before the window is built, so that a failure just below still goes through
    // failed and end, which lift the pause.
    runState_ = kConfirming;
    auto* confirm = new SaveConfirmWindow(parent_, true, &contexts);
    confirm->getCaption().setText(lumo::i18n::translate(kQuickSaveCaption));
    if (!confirm->showCurrentSummary(contexts)) {
        // Nothing to show means nothing that could be saved either.
        if (lumo::imagecompo::Component* parent = confirm->getParent()) parent->removeChild(confirm);
        confirm->release();
        failed();
        return;
    }
    confirm->addFrameListener(this, &UserCmdQuickSave::onConfirmClosed);
    confirm->open(true);
    confirm_ = confirm;
}

void UserCmdQuickSave::onConfirmClosed(const lumo::zaf::FrameEvent& event) {
    if (runState_ != kConfirming || !confirm_ || event.source != confirm_) return;
    // A cancel counts as success, so it ends quietly without the error box.
    bool saved = true;
    if (confirm_->isConfirmed()) {
        tov::ContextManager& contexts = *proxy_->manager();
        // The path is asked for only when the player confirms, and the comment typed into the
        // window goes with the save.
        saved = proxy_->saveGame(contexts.nextQuickSaveFilePath(), confirm_->getComment());
    }
    dropConfirmWindow();
    if (saved)
        end();
    else
        failed();
}

void UserCmdQuickSave::onMessageBoxResult(const tov::MessageBoxEvent&) {
    // A result that arrives when no error is being shown is ignored.
    if (runState_ != kShowingError) return;
    end();
}

void UserCmdQuickSave::failed() {
    // Without a factory, or when the factory makes no box, messageBox_ is null and the run ends at
    // once.
    messageBox_ = messageBoxes_ ? messageBoxes_->create(parent_, lumo::i18n::translate(kQuickSaveFailedMessage),
                                                        tov::MessageBoxBase::kOk)
                                : nullptr;
    if (!messageBox_) {
        end();
        return;
    }
    // The box stays owned by messageBox_ until end resets it.
    runState_ = kShowingError;
    messageBox_->addListener(this, &UserCmdQuickSave::onMessageBoxResult);
    messageBox_->show();
}

void UserCmdQuickSave::end() {
    messageBox_.reset();
    dropConfirmWindow();
    // Idle before the finish, so that a run started from it (by an observer)
    // is not refused.
    runState_ = kIdle;
    // The pause is lifted before the finish, so anyone observing the finish sees the game running.
    pause_.resume();
    finish(1);
}

void UserCmdQuickSave::dropConfirmWindow() {
    if (!confirm_) return;
    if (confirm_->isClosable()) confirm_->close();
    confirm_->release();
    confirm_ = nullptr;
}

}  // namespace pwlsys
