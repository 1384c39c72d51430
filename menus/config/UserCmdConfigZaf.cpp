/*
 * Runs the settings window as a user command. execute builds a fresh window, releases any earlier
 * one, registers for the new window's frame events, opens it and pauses the game. A frame event
 * from that window resumes the game, finishes with 1 and releases the window. Without a parent the
 * command finishes with 0 and opens nothing. The destructor closes a window that is still open and
 * closable, and resumes, before releasing it.
 */
#include "menus/config/UserCmdConfigZaf.h"

#include "engine/pause/PauseState.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/config/FontSampleOptions.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

UserCmdConfigZaf::UserCmdConfigZaf(std::shared_ptr<UserSettingManager> userSettingManager,
                                   lumo::imagecompo::InputableComponent* parent,
                                   std::shared_ptr<PauseState> pauseState, std::shared_ptr<AudioManager> audioManager,
                                   std::shared_ptr<SecReader> secReader,
                                   std::shared_ptr<VirtualFontNameTable> virtualFontNameTable,
                                   std::shared_ptr<MessageBoxFactory> messageBoxFactory,
                                   std::vector<ConfigPageType> pageTypes)
    : UserCmd(u"Config"),
      userSettingManager_(std::move(userSettingManager)),
      parent_(parent),
      pauseState_(std::move(pauseState)),
      audioManager_(std::move(audioManager)),
      virtualFontNameTable_(std::move(virtualFontNameTable)),
      secReader_(std::move(secReader)),
      messageBoxFactory_(std::move(messageBoxFactory)),
      pageTypes_(std::move(pageTypes)) {
    readFontSampleOptions(secReader_.get());
}

UserCmdConfigZaf::~UserCmdConfigZaf() {
    // Without a pause state the window is only released, not closed.
    if (window_ && window_->isClosable() && pauseState_) {
        // Still open at exit: its pause ends with it.
        window_->close();
        pauseState_->resume();
    }
    deleteWindow();
}

void UserCmdConfigZaf::execute() {
    if (!parent_) {
        // No screen to open the window over.
        finish(0);
        return;
    }
    auto* window = new ConfigWindowZaf(parent_, audioManager_, secReader_, userSettingManager_,
                                       virtualFontNameTable_, messageBoxFactory_, pageTypes_);
    // The new window is fully built before the earlier one is released and replaced.
    deleteWindow();
    window_ = window;
    window_->addFrameListener(this, &UserCmdConfigZaf::onFrameEvent);
    window_->open(true);
    if (pauseState_) pauseState_->pause();
}

void UserCmdConfigZaf::onFrameEvent(const lumo::zaf::FrameEvent& event) {
    // Events from any other frame, or those arriving after the window is gone, are ignored.
    if (!window_ || event.source != window_) return;
    if (pauseState_) pauseState_->resume();
    finish(1);
    deleteWindow();
}

void UserCmdConfigZaf::deleteWindow() {
    // Clearing the pointer below makes a repeated call, such as the destructor's after
    // onFrameEvent, do nothing.
    if (!window_) return;
    window_->release();
    window_ = nullptr;
}

}  // namespace tov
