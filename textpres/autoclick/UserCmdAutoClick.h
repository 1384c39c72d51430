#pragma once
// The player's switches of automatic clicking: "AutoClickOn", "AutoClickOff",
// "AutoClickOffExclusive" (priority 1, exclusive) and "AutoClickToggle". Each
// finishes at once. The on and off commands follow the mode and stay
// disabled while they would change nothing; the toggle is never disabled.

#include <cstdint>

#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdDisabler.h"
#include "platform/core/ActionListener.h"

namespace tov {

class AutoClickManager;

class UserCmdAutoClick final : public UserCmd, public lumo::core::ChangeListener {
public:
    enum Action : std::int32_t { kOn = 0, kOff = 1, kOffExclusive = 2, kToggle = 3 };

    // The manager must outlive the command.
    UserCmdAutoClick(AutoClickManager& manager, Action action);
    ~UserCmdAutoClick() override;

    void execute() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    Action action() const { return action_; }

private:
    void follow(bool enabled);

    AutoClickManager& manager_;
    const Action action_;
    UserCmdDisabler disabler_;
};

}  // namespace tov
