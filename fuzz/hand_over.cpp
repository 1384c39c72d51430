// Fuzzes the payload a second copy of the game hands to the running one, as
// the running copy's receiver takes it: the parts split at every U+0000 keep
// every unit of the payload, two parts are what the sender would have made of
// them, and the receiver runs exactly the request the first two parts name,
// with the second part as the command's name or the save file's path, and
// nothing for anything else.

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/shell/HandOverPayload.h"
#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdManager.h"
#include "platform/core/Window.h"
#include "tests/support/NullWindowImpl.h"

namespace {

// Counts its runs and keeps its last argument; finishes at once.
class HandedOverCmd final : public tov::UserCmd {
public:
    using UserCmd::UserCmd;
    void setArgument(const std::any& argument) override { this->argument = argument; }
    void execute() override {
        ++runs;
        finish(0);
    }

    int runs = 0;
    std::any argument;
};

struct HandOverReceiver {
    HandOverReceiver() {
        for (const char16_t* name : {u"QuickLoad", u"Config", u"MessageHistory", u"ReloadSec"}) {
            commandList.push_back(std::make_shared<HandedOverCmd>(name));
            commands->addUserCmd(commandList.back());
        }
    }

    std::shared_ptr<tov::UserCmdManager> commands = std::make_shared<tov::UserCmdManager>();
    std::vector<std::shared_ptr<HandedOverCmd>> commandList;
    tov::AppExternalCommandReceiver receiver{
        std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>()), commands};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::u16string> parts = tov::splitHandOverPayload(data, size);
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::vector<std::uint8_t> part = tov::makeHandOverPayload(parts[i], u"");
        joined.insert(joined.end(), part.begin(), part.end() - (i + 1 == parts.size() ? 2 : 0));
    }
    if (joined.size() != size / 2 * 2 || !std::equal(joined.begin(), joined.end(), data)) __builtin_trap();
    if (parts.size() == 2 && tov::makeHandOverPayload(parts[0], parts[1]) != joined) __builtin_trap();

    HandOverReceiver world;
    world.receiver.onPayload(data, size);
    for (const auto& command : world.commandList) {
        int expected = 0;
        if (parts.size() >= 2) {
            if (parts[0] == u"UserCmdExec" && parts[1] == command->getName()) expected = 1;
            if (parts[0] == u"QuickLoad" && command->getName() == u"QuickLoad") expected = 1;
        }
        if (command->runs != expected) __builtin_trap();
        if (expected && parts[0] == u"QuickLoad") {
            const auto* path = std::any_cast<std::u16string>(&command->argument);
            if (!path || *path != parts[1]) __builtin_trap();
        }
    }
    return 0;
}
