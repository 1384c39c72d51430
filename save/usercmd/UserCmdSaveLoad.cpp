/*
 * Runs the Save and Load commands, which differ only in the mode given to the window. execute
 * pauses the game and opens a SaveWindow built over the proxy, factory, reader and feature map.
 * onFrameClosed resumes the game, finishes and releases the window. window_ is the only run state,
 * and the destructor lifts the pause only while the window is still closable.
 */
#include "save/usercmd/UserCmdSaveLoad.h"

#include "engine/pause/PauseState.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/window/SaveWindow.h"
#include "screen/compo/InputableComponent.h"

namespace pwlsys {

UserCmdSaveLoad::UserCmdSaveLoad(bool saveMode, std::shared_ptr<tov::UserSaveLoadProxy> proxy,
                                 lumo::imagecompo::InputableComponent* parent, tov::PauseState& pause,
                                 std::shared_ptr<tov::MessageBoxFactory> messageBoxes,
                                 std::shared_ptr<tov::SecReader> secReader, std::shared_ptr<tov::FeatureMap> featureMap,
                                 std::u16string saveOnExitName)
    : UserCmd(saveMode ? u"Save" : u"Load"),
      saveMode_(saveMode),
      proxy_(std::move(proxy)),
      parent_(parent),
      pause_(pause),
      messageBoxes_(std::move(messageBoxes)),
      secReader_(std::move(secReader)),
      featureMap_(std::move(featureMap)),
      saveOnExitName_(std::move(saveOnExitName)) {}

UserCmdSaveLoad::~UserCmdSaveLoad() {
    // The pause is lifted only for a window that is still closable; deleteWindow then releases the
    // window in every case.
    if (window_ && window_->isClosable()) {
        // Still open at exit: its pause ends with it.
        window_->close();
        pause_.resume();
    }
    deleteWindow();
}

void UserCmdSaveLoad::setArgument(const std::any& argument) {
    // Each call overwrites the flag, so any other argument, or an empty one, turns it off again.
    evenIfOff_ = std::any_cast<tov::EvenIfSwitchedOff>(&argument) != nullptr;
}

void UserCmdSaveLoad::execute() {
    if (!parent_ || !proxy_ || !proxy_->manager()) {
        // Nothing to open the window over or to save through.
        finish(0);
        return;
    }
    pause_.pause();
    // The new window is built first; deleteWindow then closes and releases any earlier one before
    // window_ takes the new window.
    auto* window =
        new SaveWindow(parent_, saveMode_, saveOnExitName_, *proxy_, messageBoxes_, secReader_, featureMap_);
    deleteWindow();
    window_ = window;
    // The flag from the latest setArgument is passed on at each run and is not cleared here.
    window_->setEvenIfOff(evenIfOff_);
    window_->addFrameListener(this, &UserCmdSaveLoad::onFrameClosed);
    window_->open(true);
}

void UserCmdSaveLoad::onFrameClosed(const lumo::zaf::FrameEvent& event) {
    if (!window_ || event.source != window_) return;
    // Let go of the window first, so that a run started from the finish (by
    // an observer) keeps its own new window.
    SaveWindow* closed = window_;
    window_ = nullptr;
    pause_.resume();
    finish(1);
    // The window is released only after finish returns, since this handler runs inside that
    // window's close event.
    closed->release();
}

void UserCmdSaveLoad::deleteWindow() {
    if (!window_) return;
    if (window_->isClosable()) window_->close();
    window_->release();
    window_ = nullptr;
}

}  // namespace pwlsys
