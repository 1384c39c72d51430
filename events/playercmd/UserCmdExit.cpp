/*
 * Builds the Exit command from the shared confirmation flow with its question; on Yes it destroys
 * the main window when one was given.
 */
#include "events/playercmd/UserCmdExit.h"

#include "platform/core/Window.h"
#include "platform/i18n/MessageId.h"

namespace tov {

UserCmdExit::UserCmdExit(std::shared_ptr<lumo::core::Window> mainWindow, MessageBoxFactory* boxes)
    : UserCmdConfirmation(u"Exit", lumo::i18n::messageId("Do you really want to exit the program?"), boxes),
      mainWindow_(std::move(mainWindow)) {}

void UserCmdExit::onConfirmed() {
    if (mainWindow_) mainWindow_->destroy();
}

}  // namespace tov
