/*
 * Keeps commands in a vector searched linearly by name; executeUserCmd starts the first match
 * through start, which refuses disabled or running commands.
 */
#include "engine/usercmd/UserCmdManager.h"

#include <algorithm>

namespace tov {

void UserCmdManager::addUserCmd(std::shared_ptr<UserCmd> command) {
    // Duplicates are judged by pointer identity, so a second object with the same name is still
    // added.
    if (!command || std::find(commands_.begin(), commands_.end(), command) != commands_.end()) return;
    commands_.push_back(std::move(command));
}

void UserCmdManager::removeUserCmd(const std::shared_ptr<UserCmd>& command) {
    commands_.erase(std::remove(commands_.begin(), commands_.end(), command), commands_.end());
}

std::shared_ptr<UserCmd> UserCmdManager::findUserCmd(std::u16string_view name) const {
    for (const std::shared_ptr<UserCmd>& command : commands_) {
        if (command->getName() == name) return command;
    }
    return {};
}

bool UserCmdManager::executeUserCmd(std::u16string_view name, const std::any& argument) {
    const std::shared_ptr<UserCmd> command = findUserCmd(name);
    return command && command->start(argument);
}

}  // namespace tov
