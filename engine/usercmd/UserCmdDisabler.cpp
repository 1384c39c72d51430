/*
 * Spends one disable count of a command per holder: set gives back the old command's count before
 * it takes the new one's.
 */
#include "engine/usercmd/UserCmdDisabler.h"

#include "engine/usercmd/UserCmd.h"

namespace tov {

void UserCmdDisabler::set(UserCmd* command) {
    if (command == held_) return;
    release();
    if (!command) return;
    command->disable();
    held_ = command;
}

void UserCmdDisabler::release() {
    if (!held_) return;
    UserCmd* command = held_;
    held_ = nullptr;
    command->enable();
}

}  // namespace tov
