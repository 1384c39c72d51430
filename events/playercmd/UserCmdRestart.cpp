/*
 * Builds the Restart command from the shared confirmation flow; on Yes it asks the context manager
 * to reset the game.
 */
#include "events/playercmd/UserCmdRestart.h"

#include "engine/context/ContextManager.h"
#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace tov {

UserCmdRestart::UserCmdRestart(ContextManager* contexts, MessageBoxFactory* boxes)
    : UserCmdConfirmation(u"Restart", lumo::i18n::messageId("Do you really want to restart the program?"), boxes),
      contexts_(contexts) {}

void UserCmdRestart::onConfirmed() {
    // A missing context manager and a reset that returns false both end in the error log.
    if (contexts_ && contexts_->resetGame()) return;
    lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate("The game could not be started over."));
}

}  // namespace tov
