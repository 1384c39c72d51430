// Every player command switched off by the scenario, in each of its three
// ways (the command 0xb1, its native, a loaded game that was saved with the
// commands off), and then the game ends: each command goes with the service
// that made it, before the services it was built over, however long the
// scenario's natives outlive them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/usercmd/UserCmdCmdExecutor.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "scenario/NativeFunctionManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/CodeStream.h"
#include "tests/support/MainLoopRun.h"
#include "textpres/click/ClickCmdExecutor.h"

namespace {

using velmarin::test::CodeStream;
using Container = tov::UserCmdCmdExecutor::DisabledUserCmdContainer;

// The scenario's string units (UTF-16) are its fourth type.
constexpr int kUnitType = 3;

const std::vector<std::u16string> kCommands = {
    u"FastForwardOn", u"FastForwardOnForced", u"FastForwardOnFastest", u"FastForwardOff", u"FastForwardOffExclusive",
    u"FastForwardToggle", u"HideFrames", u"AutoClickOn", u"AutoClickOff", u"AutoClickOffExclusive", u"AutoClickToggle",
    u"MainMenu", u"SkipCommand", u"SkipFeed", u"Exit", u"Restart", u"Rewind", u"Save", u"Load", u"QuickSave",
    u"QuickLoad", u"Config", u"MessageHistory", u"ReplayLastVoice"};

// The services that commands are built over, by the name the system holds
// them under, with those commands.
const std::map<std::string, std::vector<std::u16string>> kBuiltOver = {
    {"ExecSpeed", {u"FastForwardOn", u"FastForwardOnForced", u"FastForwardOnFastest", u"FastForwardOff",
                   u"FastForwardOffExclusive", u"FastForwardToggle"}},
    {"AutoClickManager", {u"AutoClickOn", u"AutoClickOff", u"AutoClickOffExclusive", u"AutoClickToggle"}},
};

// SetEnabled (name, enabled) of the scenario's user-command natives.
std::string setEnabledNative() {
    return tov::makeNativeKey(0x31C7E598, 0xD01D, 0x41A8, {0x8A, 0xCC, 0xE6, 0x95, 0x36, 0x8A, 0xBA, 0x4D});
}

enum class Way { kCommand, kNative, kLoadedGame };

// Switches every command off, then waits for a click.
std::vector<std::uint8_t> switchingOffCode(Way way) {
    CodeStream code;
    for (const std::u16string& name : kCommands) {
        const std::string text = velmarin::test::wideStringConstant(name, kUnitType);
        if (way == Way::kNative)
            code.command(0x10).operand(5, text + "\nPUSH_I32 0\nPUSH_ZERO\nCALL_NATIVE 3, 0\nPOP_N 3").end();
        else
            code.command(tov::UserCmdCmdExecutor::kSetEnabled).operand(0, text).operand(1, "PUSH_I32 0").end();
    }
    return code.command(tov::ClickCmdExecutor::kWaitClick).end().unit(26).bytes;
}

class SwitchedOffCommandsTest : public gametest::SystemFixture, public testing::WithParamInterface<Way> {
protected:
    bool start(Way way) {
        auto builder = gametest::scenarioBuilder();
        builder.types({{"i32", gametest::TypeNode::primitive(2)},
                       {"Game", gametest::TypeNode::record({{"x", gametest::TypeNode::reference(0)}})},
                       {"System", gametest::TypeNode::record({{"y", gametest::TypeNode::reference(0)}})},
                       {"u16", gametest::TypeNode::primitive(1)}});
        builder.options(gametest::OptionNode::map(gametest::gameOptions(
            {{"IMPORT_FUNS", gametest::OptionNode::tuple({gametest::OptionNode::binary(setEnabledNative())})}})));
        builder.code(switchingOffCode(way));
        return startSystem(builder, app_);
    }

    bool runUntil(const std::function<bool()>& condition) {
        return velmarin::test::runMainLoopUntil(app_.getMainLoop(),
                                                std::chrono::steady_clock::now() + std::chrono::seconds(30), condition);
    }
};

TEST_P(SwitchedOffCommandsTest, EachCommandGoesBeforeWhatItWasBuiltOver) {
    ASSERT_TRUE(start(GetParam()));
    tov::AppSystem& system = *system_;
    const auto commands = system.getUserCmdManager();
    Container& container = system.getUserCmdCmdExecutor()->container();
    ASSERT_TRUE(runUntil([&] { return container.size() == kCommands.size(); }));

    if (GetParam() == Way::kLoadedGame) {
        const auto contexts = system.getContextManager();
        std::filesystem::create_directories(lumo::text::encodeFileName(contexts->getContextDirectory()));
        const std::u16string path = contexts->makeSlotFilePath(1);
        ASSERT_TRUE(contexts->saveCurrentGame(path));
        // A new game switches everything on again; the loaded one off.
        ASSERT_TRUE(system.getUserCmdCmdExecutor()->reset());
        ASSERT_EQ(container.size(), 0u);
        ASSERT_TRUE(contexts->loadGame(path));
        ASSERT_EQ(container.size(), kCommands.size());
    }
    // Every command the game knows is off, each by the scenario.
    std::map<std::u16string, std::weak_ptr<tov::UserCmd>> alive;
    for (const std::shared_ptr<tov::UserCmd>& command : commands->commands()) {
        EXPECT_TRUE(container.isHeld(command->getName())) << lumo::text::utf16ToUtf8(command->getName());
        EXPECT_GE(command->disableCount(), 1);
        alive[command->getName()] = command;
    }
    EXPECT_EQ(alive.size(), kCommands.size());

    std::vector<std::string> outlived;
    system.setServiceReleaseObserver([&](const std::string& service) {
        const auto over = kBuiltOver.find(service);
        if (over != kBuiltOver.end()) {
            for (const std::u16string& name : over->second)
                if (!alive[name].expired()) outlived.push_back(service);
        }
        if (service == "UserCmdManager") {
            for (const auto& [name, command] : alive)
                if (!command.expired()) outlived.push_back(service);
        }
    });
    system.shutdown();
    system_.reset();
    EXPECT_EQ(outlived, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOffCommandsTest, testing::Values(Way::kCommand, Way::kNative, Way::kLoadedGame),
                         [](const testing::TestParamInfo<Way>& info) {
                             return info.param == Way::kCommand  ? std::string("ByCommand")
                                    : info.param == Way::kNative ? std::string("ByNative")
                                                                 : std::string("ByLoadedGame");
                         });

}  // namespace
