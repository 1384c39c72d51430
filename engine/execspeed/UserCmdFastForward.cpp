/*
 * Implements the player's fast-forward commands. The base registers itself as a listener of the
 * execution speed and re-checks its Condition on each event, setting or releasing its
 * self-disabler. Subclasses' execute call into the speed and then, if they have a decoder, poll
 * it.
 */
#include "engine/execspeed/UserCmdFastForward.h"

#include "scenario/decoder/Decoder.h"

namespace tov {

UserCmdFastForwardBase::UserCmdFastForwardBase(std::u16string name, std::int32_t priority, bool exclusive,
                                               Condition condition, ExecSpeed& speed, Decoder* decoder)
    : UserCmd(std::move(name), priority, exclusive), speed_(speed), condition_(condition), decoder_(decoder) {
    speed_.addListener(this);
    // Checked once here, so a command starts out disabled when its condition fails, before any
    // event arrives.
    followCondition();
}

UserCmdFastForwardBase::~UserCmdFastForwardBase() {
    speed_.removeListener(this);
    selfDisabler_.release();
}

void UserCmdFastForwardBase::onExecSpeedModeChanged(const ExecSpeedEvent&) {
    // kMayRun depends on mayRun only, not on the mode, so mode events are ignored for it.
    if (condition_ != Condition::kMayRun) followCondition();
}

void UserCmdFastForwardBase::onExecSpeedStateChanged(const ExecSpeedEvent&) { followCondition(); }

void UserCmdFastForwardBase::hurryExecutingCommand() {
    // The Off command is built without a decoder, so for it this does nothing.
    if (decoder_) decoder_->poll();
}

bool UserCmdFastForwardBase::conditionHolds() const {
    switch (condition_) {
        case Condition::kIdleAndMayRun:
            // Disabled while any mode runs, kAutomatic included.
            return !speed_.isActive() && speed_.mayRun();
        case Condition::kIdleAndAllowed:
            // Needs only the scenario's permission; always_ and the read state do not matter.
            return !speed_.isActive() && speed_.isAllowed();
        case Condition::kRunning:
            return speed_.isActive();
        case Condition::kMayRun:
            return speed_.mayRun();
    }
    // Any other value counts as failing, which keeps the command disabled.
    return false;
}

void UserCmdFastForwardBase::followCondition() {
    if (conditionHolds()) {
        selfDisabler_.release();
    } else {
        selfDisabler_.set(this);
    }
}

UserCmdFastForwardOn::UserCmdFastForwardOn(Decoder& decoder, ExecSpeed& speed)
    : UserCmdFastForwardBase(u"FastForwardOn", 0, false, Condition::kIdleAndMayRun, speed, &decoder) {}

void UserCmdFastForwardOn::execute() {
    speed_.start(ExecSpeed::kSettingWait);
    hurryExecutingCommand();
    finish(1);
}

UserCmdFastForwardOnForced::UserCmdFastForwardOnForced(Decoder& decoder, ExecSpeed& speed)
    : UserCmdFastForwardBase(u"FastForwardOnForced", 0, false, Condition::kIdleAndAllowed, speed, &decoder) {}

void UserCmdFastForwardOnForced::execute() {
    speed_.startForced();
    hurryExecutingCommand();
    finish(1);
}

UserCmdFastForwardOnFastest::UserCmdFastForwardOnFastest(Decoder& decoder, ExecSpeed& speed)
    : UserCmdFastForwardBase(u"FastForwardOnFastest", 0, false, Condition::kIdleAndMayRun, speed, &decoder) {}

void UserCmdFastForwardOnFastest::execute() {
    speed_.startFastest();
    hurryExecutingCommand();
    finish(1);
}

UserCmdFastForwardOff::UserCmdFastForwardOff(ExecSpeed& speed, std::u16string name, std::int32_t priority,
                                             bool exclusive)
    : UserCmdFastForwardBase(std::move(name), priority, exclusive, Condition::kRunning, speed, nullptr) {}

void UserCmdFastForwardOff::execute() {
    speed_.stop();
    finish(1);
}

UserCmdFastForwardToggle::UserCmdFastForwardToggle(Decoder& decoder, ExecSpeed& speed)
    : UserCmdFastForwardBase(u"FastForwardToggle", 0, false, Condition::kMayRun, speed, &decoder) {}

void UserCmdFastForwardToggle::execute() {
    // Checked again because the enabled state follows queued events and may lag behind the speed.
    if (speed_.mayRun()) {
        if (speed_.isActive()) {
            // Stopping hurries nothing.
            speed_.stop();
        } else {
            speed_.start(ExecSpeed::kSettingWait);
            hurryExecutingCommand();
        }
    }
    finish(1);
}

}  // namespace tov
