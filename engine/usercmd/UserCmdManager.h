#pragma once
// The registry of user commands: every command the game knows, in the order
// they were registered, found and started by name.

#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/usercmd/UserCmd.h"

namespace tov {

class UserCmdManager {
public:
    virtual ~UserCmdManager() = default;

    // Appends the command unless it is null or this very object is registered
    // already. Two commands of one name are both kept; the first is found.
    void addUserCmd(std::shared_ptr<UserCmd> command);
    // Forgets the command; nothing happens when it is not registered.
    void removeUserCmd(const std::shared_ptr<UserCmd>& command);
    // The first command whose name is exactly `name` (letter case counts);
    // empty when none.
    std::shared_ptr<UserCmd> findUserCmd(std::u16string_view name) const;
    // Starts the named command with the argument and no sender. False, and
    // nothing changed, for an unknown name or a disabled or running command.
    bool executeUserCmd(std::u16string_view name, const std::any& argument);

    const std::vector<std::shared_ptr<UserCmd>>& commands() const { return commands_; }

private:
    std::vector<std::shared_ptr<UserCmd>> commands_;
};

}  // namespace tov
