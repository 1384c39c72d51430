/*
 * Runs the message history window as a user command. execute pauses the game and opens a new
 * window. The window's frame event resumes the game, finishes with 1 and releases the window.
 * deleteWindow releases and clears the pointer, so execute, the frame event and the destructor may
 * each call it.
 */
#include "textpres/usercmd/UserCmdMsgHistZaf.h"

#include "engine/pause/PauseState.h"
#include "screen/compo/InputableComponent.h"
#include "textpres/history/window/MessageHistoryWindowZaf.h"

namespace tov {

UserCmdMsgHistZaf::UserCmdMsgHistZaf(lumo::imagecompo::InputableComponent* root, PauseState& pause,
                                     AudioManager& audio, const MessageHistoryBuffer& history, const Options& options,
                                     ContextManager* contexts, std::shared_ptr<MessageBoxFactory> messageBoxes)
    : UserCmd(u"MessageHistory"),
      root_(root),
      pause_(pause),
      audio_(audio),
      history_(history),
      options_(options),
      contexts_(contexts),
      messageBoxes_(std::move(messageBoxes)) {}

UserCmdMsgHistZaf::~UserCmdMsgHistZaf() {
    if (window_ && window_->isClosable()) {
        // Still open at shutdown: its pause ends with it.
        window_->close();
        // The pause taken in execute is balanced here only while the window could still be closed.
        pause_.resume();
    }
    deleteWindow();
}

void UserCmdMsgHistZaf::execute() {
    if (!root_) {
        // No screen to open the window over.
        finish(0);
        return;
    }
    pause_.pause();
    // A window left from an earlier run is released before a new one is made.
    deleteWindow();
    window_ = new MessageHistoryWindowZaf(root_, history_, options_.copyEnabled, contexts_, messageBoxes_);
    window_->setVoicePlayer(std::make_unique<MessageHistoryVoicePlayer>(
        audio_, options_.audioClassId, options_.audioObjectId, options_.audioVolume));
    window_->addFrameListener(this, &UserCmdMsgHistZaf::onFrameEvent);
    window_->open(true);
}

void UserCmdMsgHistZaf::onFrameEvent(const lumo::zaf::FrameEvent& event) {
    // Frame events from any window other than the current one are ignored.
    if (!window_ || event.source != window_) return;
    pause_.resume();
    finish(1);
    // The window is released last, after the pause has ended and the command has finished.
    deleteWindow();
}

void UserCmdMsgHistZaf::deleteWindow() {
    if (!window_) return;
    window_->release();
    window_ = nullptr;
}

}  // namespace tov
