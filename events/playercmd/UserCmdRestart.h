#pragma once
// "Restart": asks whether to start the game over; Yes resets the game
// through the context manager. A reset that fails is logged; the command
// still counts as done, since the player's answer was carried out as far as
// it could be.

#include "events/playercmd/UserCmdConfirmation.h"

namespace tov {

class ContextManager;

class UserCmdRestart final : public UserCmdConfirmation {
public:
    // The context manager must outlive the command.
    UserCmdRestart(ContextManager* contexts, MessageBoxFactory* boxes);

private:
    void onConfirmed() override;

    ContextManager* contexts_;
};

}  // namespace tov
