/*
 * Commands that switch the AutoClickManager's mode on, off or over, each calling finish(0) right
 * after acting. The on, off and exclusive off variants register as observers in the constructor
 * and unregister in the destructor. On each change event from the manager they set their disabler,
 * so they stay disabled while running them would change nothing. The toggle skips registration and
 * never touches its disabler.
 */
#include "textpres/autoclick/UserCmdAutoClick.h"

#include "textpres/autoclick/AutoClickManager.h"

namespace tov {
namespace {

const char16_t* nameOf(UserCmdAutoClick::Action action) {
    switch (action) {
    case UserCmdAutoClick::kOn:
        return u"AutoClickOn";
    case UserCmdAutoClick::kOff:
        return u"AutoClickOff";
    case UserCmdAutoClick::kOffExclusive:
        return u"AutoClickOffExclusive";
    case UserCmdAutoClick::kToggle:
        break;
    }
    // kToggle, and any value outside the four cases, ends here with the toggle name.
    return u"AutoClickToggle";
}

}  // namespace

UserCmdAutoClick::UserCmdAutoClick(AutoClickManager& manager, Action action)
    : UserCmd(nameOf(action), action == kOffExclusive ? 1 : 0, action == kOffExclusive),
      manager_(manager),
      action_(action) {
    if (action_ == kToggle) return;
    manager_.addObserver(this);
    // Sets the starting disabled state, since no change event reports the mode as it already is.
    follow(manager_.isEnabled());
}

UserCmdAutoClick::~UserCmdAutoClick() {
    if (action_ == kToggle) return;
    manager_.removeObserver(this);
    disabler_.release();
}

void UserCmdAutoClick::execute() {
    switch (action_) {
    case kOn:
        manager_.setEnabled(true);
        break;
    case kOff:
    case kOffExclusive:
        manager_.setEnabled(false);
        break;
    case kToggle:
        manager_.setEnabled(!manager_.isEnabled());
        break;
    }
    finish(0);
}

void UserCmdAutoClick::stateChanged(const lumo::core::ChangeEvent& event) {
    // Events from any other source are ignored; any nonzero newValue counts as enabled.
    if (event.source == &manager_) follow(event.newValue != 0);
}

void UserCmdAutoClick::follow(bool enabled) {
    // On is pointless while the mode is on, off while it is off.
    const bool disabled = action_ == kOn ? enabled : !enabled;
    disabler_.set(disabled ? this : nullptr);
}

}  // namespace tov
