// The player's save and load commands as the system object builds them:
// over the screen, the game's pause state and the gate, switched off with
// saving or loading, and the save-on-exit name only when the scenario saves
// on exit.

#include <gtest/gtest.h>

#include <optional>

#include "engine/pause/PauseState.h"
#include "engine/usercmd/UserCmdManager.h"
#include "game/AppSystem.h"
#include "platform/core/MessageQueue.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/usercmd/UserCmdSaveLoad.h"
#include "save/window/SaveWindow.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/game/GameTestSupport.h"

namespace {

using velmarin::test::OptionNode;

// Adds one lookup helper to the shared system fixture. Each test opens its own system through the
// fixture and calls init before it reads any command.
class AppSystemSaveLoadCommandsTest : public gametest::SystemFixture {
protected:
    // Finds the named command through the system's command manager and narrows it to the save/load
    // type. The name, copied one unit per char into a narrow string, labels the failure when the
    // lookup or the cast gives null.
    const pwlsys::UserCmdSaveLoad& saveLoad(tov::AppSystem& system, std::u16string_view name) {
        const auto* command =
            dynamic_cast<const pwlsys::UserCmdSaveLoad*>(system.getUserCmdManager()->findUserCmd(name).get());
        EXPECT_NE(command, nullptr) << std::string(name.begin(), name.end());
        return *command;
    }
};

TEST_F(AppSystemSaveLoadCommandsTest, TheGateSwitchesTheSavingAndTheLoadingPairs) {
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    const auto gate = system.getSaveLoadGate();
    const auto commands = system.getUserCmdManager();
    struct Case {
        bool saving;
        bool loading;
    };
    // The four cases cover every combination of the two flags, so each pair is shown to follow
    // only its own group. The last case leaves both groups off.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        gate->saveCommands().setEnabled(c.saving);
        gate->loadCommands().setEnabled(c.loading);
        // Save and QuickSave follow saveCommands; Load and QuickLoad follow loadCommands.
        EXPECT_EQ(commands->findUserCmd(u"Save")->isEnabled(), c.saving);
        EXPECT_EQ(commands->findUserCmd(u"QuickSave")->isEnabled(), c.saving);
        EXPECT_EQ(commands->findUserCmd(u"Load")->isEnabled(), c.loading);
        EXPECT_EQ(commands->findUserCmd(u"QuickLoad")->isEnabled(), c.loading);
    }
}

TEST_F(AppSystemSaveLoadCommandsTest, SaveOpensItsWindowOverTheScreenWhileTheGamePauses) {
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    system.getSaveLoadGate()->saveCommands().setEnabled(true);
    // The message pump runs after the command, so anything the command queued is handled before
    // the window and the pause count are read.
    ASSERT_TRUE(system.getUserCmdManager()->executeUserCmd(u"Save", {}));
    lumo::core::MessagePump::getInstance()->process();
    const pwlsys::UserCmdSaveLoad& save = saveLoad(system, u"Save");
    ASSERT_NE(save.getWindow(), nullptr);
    EXPECT_EQ(save.getWindow()->getParent(), system.getScreenInputComponent().get());
    // While the window is open the game holds exactly one pause. Closing the window and pumping
    // clears both the window pointer and that pause.
    EXPECT_EQ(system.getPauseState()->pauseCount(), 1);
    save.getWindow()->close();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_EQ(save.getWindow(), nullptr);
    EXPECT_EQ(system.getPauseState()->pauseCount(), 0);
}

}  // namespace
