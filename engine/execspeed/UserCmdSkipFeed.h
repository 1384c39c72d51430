#pragma once
// "SkipFeed": the player hurries what the scenario is doing once: runs of
// text show at once up to the next command that keeps running, and a command
// being executed is hurried. Always enabled.

#include "engine/usercmd/UserCmd.h"

namespace tov {

class Decoder;

class UserCmdSkipFeed final : public UserCmd {
public:
    // The decoder must outlive the command.
    explicit UserCmdSkipFeed(Decoder& decoder) : UserCmd(u"SkipFeed"), decoder_(decoder) {}
    void execute() override;

private:
    Decoder& decoder_;
};

}  // namespace tov
