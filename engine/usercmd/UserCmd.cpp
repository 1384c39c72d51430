/*
 * Runs the start, disable and finish steps: a start is refused while the command is disabled
 * (unless forced) or running, the disable count notifies only at its edges, and finish tells the
 * sender before the observers.
 */
#include "engine/usercmd/UserCmd.h"

namespace tov {

void UserCmd::setArgument(const std::any&) {}

bool UserCmd::start(const std::any& argument, UserCmdSender* sender) {
    if (!isEnabled()) return false;
    return startEvenIfDisabled(argument, sender);
}

bool UserCmd::startEvenIfDisabled(const std::any& argument, UserCmdSender* sender) {
    if (running_) return false;
    sender_ = sender;
    // Set before execute, so a nested start is refused and a finish inside execute takes effect.
    running_ = true;
    setArgument(argument);
    execute();
    // A command that finished inside execute has told its observers already.
    if (running_) notifyStateObservers();
    return true;
}

void UserCmd::disable() {
    // Only the step from 0 to 1 notifies here, and in enable only the step back to 0; a step from
    // 1 to 2 is silent.
    if (++disableCount_ == 1) notifyStateObservers();
}

void UserCmd::enable() {
    if (--disableCount_ == 0) notifyStateObservers();
}

void UserCmd::finish(std::int32_t result) {
    if (!running_) return;
    running_ = false;
    if (sender_) sender_->onUserCmdFinished(this, result);
    notifyStateObservers();
}

void UserCmd::notifyStateObservers() {
    observers_.forEach([this](UserCmdStateObserver* observer) { observer->onUserCmdStateChanged(this); });
}

}  // namespace tov
