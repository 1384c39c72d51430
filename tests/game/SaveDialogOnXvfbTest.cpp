// The game program on an X server of the test's own, asked to end (SIGTERM,
// as at logout) while its save-file dialog waits for the player: the dialog
// answers as cancelled, and the game ends as a termination request ends it
// anywhere else, with status 0, its exit data written and its lock free.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layers/color/ColorLayer.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/LayerBmpCaptureCmdExecutor.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "platform/text/Utf8.h"
#include "save/commands/ContextCmdExecutor.h"
#include "tests/game/GameScenario.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "tests/support/XvfbWindows.h"
#include "textpres/click/ClickCmdExecutor.h"

namespace {

using velmarin::test::ChildProgram;
using velmarin::test::CodeStream;
using velmarin::test::ProgramRun;
using velmarin::test::XvfbServer;

constexpr std::uint8_t key(int property) { return static_cast<std::uint8_t>(16 + property); }

// Saving on, a small layer captured (the dialog asks where to), then a wait
// for a click that never comes.
std::vector<std::uint8_t> captureCode() {
    constexpr std::int32_t kLayer = 7;
    constexpr std::uint8_t kColorKey = 2;
    return CodeStream()
        .command(tov::ContextCmdExecutor::kSetSaveEnabled)
        .intOperand(0, 1)
        .end()
        .command(tov::ColorLayerCmdExecutor::kCreate)
        .intOperand(0, kLayer)
        .intOperand(1, tov::LayerManager::kGraphAreaId)
        .intOperand(key(tov::ColorLayer::kWidth), 64)
        .intOperand(key(tov::ColorLayer::kHeight), 48)
        .intOperand(kColorKey, 0x204060)
        .end()
        .command(tov5ext::LayerBmpCaptureCmdExecutor::kCapture)
        .intOperand(0, kLayer)
        .end()
        .command(tov::ClickCmdExecutor::kWaitClick)
        .end()
        .unit(26)
        .bytes;
}

// Every file below folder, by its path.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

TEST(SaveDialogOnXvfb, ATerminationRequestCancelsTheDialogAndEndsTheGameCleanly) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    velmarin::test::TempDir home("velmarin-save-dialog");
    auto builder = gametest::scenarioBuilder();
    builder.options(gametest::OptionNode::map(
        gametest::gameOptions({{"SaveOnExitEnabled", gametest::OptionNode::integer(1)}})));
    builder.code(captureCode());
    builder.writeTo(home.file("game.sec5"));
    std::vector<std::pair<std::string, std::string>> environment = velmarin::test::headlessHomeEnvironment(home.path());
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"DISPLAY", x.display()},
             {"SDL_VIDEODRIVER", "x11"},
             {"GDK_BACKEND", "x11"},
             {"LC_ALL", "C.UTF-8"},
             // GTK would otherwise look for the session and accessibility buses.
             {"GSETTINGS_BACKEND", "memory"},
             {"NO_AT_BRIDGE", "1"},
             // Sanitized builds: the X libraries keep allocations for the life of the process.
             {"LSAN_OPTIONS", "suppressions=" VELMARIN_XVFB_LEAKS}})
        environment.emplace_back(name, value);

    ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", home.file("game.sec5")}, environment, 0,
                      {"WAYLAND_DISPLAY", "GTK_IM_MODULE", "XMODIFIERS", "GTK_MODULES"});
    const std::string title = lumo::text::utf16ToUtf8(tov5ext::LayerBmpCaptureCmdExecutor::kTitle);
    ASSERT_NE(velmarin::test::awaitShownWindow(x, title, velmarin::test::kProgramWindowWaitSeconds), "")
        << velmarin::test::onDisplay(x, "xwininfo -root -tree").output << game.finish(5).errors;
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const ProgramRun run = game.finish(60);
    EXPECT_EQ(run.signal, 0) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const char* complaint : {"Gtk-WARNING", "-CRITICAL", "GLib-GObject"})
        EXPECT_EQ(run.errors.find(complaint), std::string::npos) << run.errors;

    const std::string user = home.path() + "/data/Maker/Game/";
    EXPECT_TRUE(std::filesystem::exists(user + "onexit.sdt")) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(user + "persists.cfg")) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/config/Maker/Game.reg")) << run.errors;
    // Cancelled: no picture anywhere.
    for (const std::string& file : filesBelow(home.path())) EXPECT_FALSE(file.ends_with(".bmp")) << file;
    // The lock is free.
    bool sawLock = false;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        if (entry.path().extension() != ".lock") continue;
        sawLock = true;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << entry.path();
        close(fd);
    }
    EXPECT_TRUE(sawLock);
}

}  // namespace
