#pragma once
// The player's fast-forward commands. Each follows the execution speed's
// events and keeps itself disabled while it could do nothing, so buttons and
// menus bound to it show that. Every run finishes at once with result 1.
//
//   FastForwardOn          start, then hurry the command being executed
//   FastForwardOnForced    start through unread text, then hurry
//   FastForwardOnFastest   start without click waits, then hurry
//   FastForwardOff         stop (also as the exclusive FastForwardOffExclusive)
//   FastForwardToggle      stop when running, else start and hurry

#include <cstdint>
#include <string>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdDisabler.h"

namespace tov {

class Decoder;

class UserCmdFastForwardBase : public UserCmd, public ExecSpeedListener {
public:
    ~UserCmdFastForwardBase() override;

    void onExecSpeedModeChanged(const ExecSpeedEvent& event) override;
    void onExecSpeedStateChanged(const ExecSpeedEvent& event) override;

protected:
    // When a command may run.
    enum class Condition {
        kIdleAndMayRun,   // off, and fast forward may run
        kIdleAndAllowed,  // off, and the scenario allows it
        kRunning,         // fast forward runs
        kMayRun,          // fast forward may run; follows state events only
    };

    // The speed (and the decoder, when given) must outlive the command.
    UserCmdFastForwardBase(std::u16string name, std::int32_t priority, bool exclusive, Condition condition,
                           ExecSpeed& speed, Decoder* decoder);

    // The executing command's click or timed wait ends at once.
    void hurryExecutingCommand();

    ExecSpeed& speed_;

private:
    bool conditionHolds() const;
    void followCondition();

    const Condition condition_;
    Decoder* decoder_;
    UserCmdDisabler selfDisabler_;
};

class UserCmdFastForwardOn final : public UserCmdFastForwardBase {
public:
    UserCmdFastForwardOn(Decoder& decoder, ExecSpeed& speed);
    void execute() override;
};

class UserCmdFastForwardOnForced final : public UserCmdFastForwardBase {
public:
    UserCmdFastForwardOnForced(Decoder& decoder, ExecSpeed& speed);
    void execute() override;
};

class UserCmdFastForwardOnFastest final : public UserCmdFastForwardBase {
public:
    UserCmdFastForwardOnFastest(Decoder& decoder, ExecSpeed& speed);
    void execute() override;
};

class UserCmdFastForwardOff final : public UserCmdFastForwardBase {
public:
    UserCmdFastForwardOff(ExecSpeed& speed, std::u16string name, std::int32_t priority, bool exclusive);
    void execute() override;
};

class UserCmdFastForwardToggle final : public UserCmdFastForwardBase {
public:
    UserCmdFastForwardToggle(Decoder& decoder, ExecSpeed& speed);
    void execute() override;
};

}  // namespace tov
