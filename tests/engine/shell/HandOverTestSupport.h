#pragma once
// A running copy in miniature: a user-command manager whose commands log what
// they run, and a window that logs when it is brought forward.

#include <memory>
#include <string>
#include <vector>

#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/usercmd/UserCmdManager.h"
#include "tests/engine/usercmd/UserCmdTestSupport.h"
#include "tests/support/NullWindowImpl.h"

namespace shelltest {

class ActivationLogImpl : public velmarin::test::NullWindowImpl {
public:
    explicit ActivationLogImpl(usercmdtest::Log& log) : log_(log) {}
    void activate() override { log_.push_back("window activate"); }

private:
    usercmdtest::Log& log_;
};

struct RunningCopy {
    RunningCopy() {
        for (const char16_t* name : {u"A", u"B", u"QuickLoad", u"ReloadSec"})
            commands->addUserCmd(std::make_shared<usercmdtest::ScriptedCmd>(log, name, true));
    }

    usercmdtest::Log log;
    std::shared_ptr<tov::UserCmdManager> commands = std::make_shared<tov::UserCmdManager>();
    std::shared_ptr<lumo::core::Window> window =
        std::make_shared<lumo::core::Window>(std::make_unique<ActivationLogImpl>(log));
    tov::AppExternalCommandReceiver receiver{window, commands};
};

}  // namespace shelltest
