#pragma once
// "SkipCommand": cuts short the command the scenario is executing (a timed
// wait, a click wait), as that command's executor understands skipping.
// Finishes at once, with 1, whatever the decoder was doing.

#include "engine/usercmd/UserCmd.h"

namespace tov {

class Decoder;

class UserCmdSkipCommand final : public UserCmd {
public:
    // The decoder must outlive the command.
    explicit UserCmdSkipCommand(Decoder& decoder) : UserCmd(u"SkipCommand"), decoder_(decoder) {}
    void execute() override;

private:
    Decoder& decoder_;
};

}  // namespace tov
