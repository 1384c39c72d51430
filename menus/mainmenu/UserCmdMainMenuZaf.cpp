/*
 * Runs the "MainMenu" user command: pauses the game, creates the menu window over the screen input
 * component and pops it up at the last pointer position. The window's frame event finishes the
 * command with 1, resumes the game and releases the window; destruction while the menu is open
 * closes it and resumes the game too.
 */
#include "menus/mainmenu/UserCmdMainMenuZaf.h"

#include "engine/pause/PauseState.h"
#include "menus/mainmenu/MainMenuWindowZaf.h"
#include "screen/compo/ScreenInputComponent.h"

namespace tov {

UserCmdMainMenuZaf::UserCmdMainMenuZaf(lumo::imagecompo::ScreenInputComponent* parent,
                                       std::shared_ptr<PauseState> pauseState, UserCmdManager& userCmdManager,
                                       std::shared_ptr<const SecReader> secReader, lumo::core::ExternalOpener* opener)
    : UserCmd(u"MainMenu"),
      parent_(parent),
      pauseState_(std::move(pauseState)),
      userCmdManager_(userCmdManager),
      secReader_(std::move(secReader)),
      opener_(opener) {}

UserCmdMainMenuZaf::~UserCmdMainMenuZaf() {
    // Only a window still open owes a resume; the close it receives here sends a frame event while
    // window_ is still set.
    if (window_ && window_->isClosable() && pauseState_) {
        // Still open at exit: its pause ends with it.
        window_->close();
        pauseState_->resume();
    }
    deleteWindow();
}

void UserCmdMainMenuZaf::execute() {
    if (!parent_) {
        // No screen to open the menu over.
        finish(0);
        return;
    }
    // Paused before the window exists; onFrameEvent resumes it.
    if (pauseState_) pauseState_->pause();
    auto* window = new MainMenuWindowZaf(parent_, items_, userCmdManager_, secReader_, opener_);
    // Any earlier window is released before the new one is taken.
    deleteWindow();
    window_ = window;
    window_->addFrameListener(this, &UserCmdMainMenuZaf::onFrameEvent);
    window_->open(true);
    const lumo::imagecompo::Point at = parent_->getLastMousePosition();
    // Placed after open, whose pack has sized the window.
    window_->popupAt(at.x, at.y);
}

void UserCmdMainMenuZaf::onFrameEvent(const lumo::zaf::FrameEvent& event) {
    // Events from any other frame are ignored.
    if (!window_ || event.source != window_) return;
    finish(1);
    if (pauseState_) pauseState_->resume();
    deleteWindow();
}

void UserCmdMainMenuZaf::deleteWindow() {
    if (!window_) return;
    // The window_ pointer is cleared so that later frame events and a second release are ignored.
    window_->release();
    window_ = nullptr;
}

}  // namespace tov
