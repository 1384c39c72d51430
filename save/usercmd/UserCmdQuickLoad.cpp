/*
 * Runs the quick-load command in two steps. execute pauses the game, gathers the entries to offer
 * (the one file argument, or else the quick-save list) and opens a confirmation window.
 * onConfirmClosed then loads the chosen path through the proxy, drops the window, finishes and
 * resumes. runState_ is kConfirming only between these two steps, which blocks a second run and
 * tells the destructor that a pause is still held.
 */
#include "save/usercmd/UserCmdQuickLoad.h"

#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "platform/i18n/TextDomain.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/window/SaveConfirmWindow.h"
#include "screen/compo/InputableComponent.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/widgets/TextLabel.h"

namespace pwlsys {

UserCmdQuickLoad::UserCmdQuickLoad(std::shared_ptr<tov::UserSaveLoadProxy> proxy,
                                   lumo::imagecompo::InputableComponent* parent, tov::PauseState& pause,
                                   std::shared_ptr<tov::MessageBoxFactory> messageBoxes)
    : UserCmd(u"QuickLoad"),
      proxy_(std::move(proxy)),
      parent_(parent),
      pause_(pause),
      messageBoxes_(std::move(messageBoxes)) {}

UserCmdQuickLoad::~UserCmdQuickLoad() {
    // A confirmation still open at exit: its pause ends with it.
    if (runState_ != kIdle) pause_.resume();
    messageBox_.reset();
    dropConfirmWindow();
}

void UserCmdQuickLoad::setArgument(const std::any& argument) {
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so any
    // other value leaves the stored path as it was.
    if (const auto* path = std::any_cast<std::u16string>(&argument)) pathArgument_ = *path;
}

void UserCmdQuickLoad::execute() {
    // A run in progress holds the pause and the window; running again would call pause a second
    // time and replace the window.
    if (runState_ != kIdle) return;
    if (!parent_ || !proxy_ || !proxy_->manager()) {
        // The argument is discarded even on this early exit, so a path never carries over to a
        // later run.
        pathArgument_.reset();
        finish(0);
        return;
    }
    tov::ContextManager& contexts = *proxy_->manager();
    pause_.pause();
    std::vector<SaveConfirmWindow::Entry> entries;
    const char* caption = pathArgument_ ? kFileLoadCaption : kQuickLoadCaption;
    if (pathArgument_) {
        // The path is moved out and the optional cleared before the file is read, so only this run
        // uses it.
        const std::u16string path = std::move(*pathArgument_);
        pathArgument_.reset();
        // A file whose summary cannot be read adds no entry, which leads to the no-data message
        // below.
        if (auto summary = contexts.readFileSummary(path, nullptr)) entries.push_back({path, std::move(summary)});
    } else {
        entries = contexts.listQuickSaves();
    }
    // This message also covers an unreadable argument file, not only an empty quick-save list.
    if (entries.empty()) {
        showMessage(kNoQuickSavesMessage);
        finish(1);
        pause_.resume();
        return;
    }
    // The new window is built before any earlier one is dropped; confirm_ then points only at this
    // confirmation.
    auto* confirm = new SaveConfirmWindow(parent_, false, &contexts);
    dropConfirmWindow();
    confirm_ = confirm;
    confirm_->getCaption().setText(lumo::i18n::translate(caption));
    confirm_->setDateList(entries);
    confirm_->addFrameListener(this, &UserCmdQuickLoad::onConfirmClosed);
    confirm_->open(true);
    runState_ = kConfirming;
}

void UserCmdQuickLoad::onConfirmClosed(const lumo::zaf::FrameEvent& event) {
    // Close events from another frame, or arriving after the run has ended, are ignored.
    if (runState_ != kConfirming || !confirm_ || event.source != confirm_) return;
    if (confirm_->isConfirmed()) {
        const tov::ContextManager::GameLoad load = proxy_->loadGame(confirm_->getChosenPath());
        // Any result but kLoaded shows the message that loadFailureMessage picks for it; the
        // command finishes either way.
        if (load != tov::ContextManager::GameLoad::kLoaded) showMessage(loadFailureMessage(load));
    }
    // The window is dropped before the finish, so getConfirmWindow is null for anyone observing
    // the finish.
    dropConfirmWindow();
    // Idle before the finish, so that a run started from it (by an observer)
    // is not refused.
    runState_ = kIdle;
    finish(1);
    pause_.resume();
}

void UserCmdQuickLoad::showMessage(const char* id) {
    messageBox_.reset();
    if (!messageBoxes_) return;
    messageBox_ = messageBoxes_->create(parent_, lumo::i18n::translate(id), tov::MessageBoxBase::kOk);
    if (messageBox_) messageBox_->show();
}

void UserCmdQuickLoad::dropConfirmWindow() {
    if (!confirm_) return;
    // close is called only when the window reports itself closable; release is called in either
    // case.
    if (confirm_->isClosable()) confirm_->close();
    confirm_->release();
    confirm_ = nullptr;
}

}  // namespace pwlsys
