#pragma once
// A user command that counts its runs; it finishes at once unless told to
// keep running.

#include <functional>

#include "engine/usercmd/UserCmd.h"

namespace velmarin::test {

class CountingUserCmd final : public tov::UserCmd {
public:
    using UserCmd::UserCmd;
    void execute() override {
        ++runs;
        if (onRun) onRun();
        if (!keepRunning) finish(0);
    }

    int runs = 0;
    bool keepRunning = false;
    std::function<void()> onRun;
};

}  // namespace velmarin::test
