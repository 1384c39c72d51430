#pragma once
// Keeps one user command disabled for as long as it holds it. Its owner calls
// release before it goes away: the command may be gone by the time the holder's
// destructor would run.

namespace tov {

class UserCmd;

class UserCmdDisabler {
public:
    UserCmdDisabler() = default;
    UserCmdDisabler(const UserCmdDisabler&) = delete;
    UserCmdDisabler& operator=(const UserCmdDisabler&) = delete;

    // Holds the command (null: none) instead of the one held before; setting
    // the command already held changes nothing.
    void set(UserCmd* command);
    void release();
    UserCmd* held() const { return held_; }

private:
    UserCmd* held_ = nullptr;
};

}  // namespace tov
