// What a game keeps at its end is written in one order: the resume file, the
// save on exit, the user settings and the key bindings, the persistent data
// (the window's placement goes first, when the window is destroyed). Each
// lands by a rename, so one inotify descriptor over the user folder and the
// settings folder sees the writes in the order they happened. A start that
// failed writes none of them, and a game its scenario ended has nothing to
// resume.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "game/AppSystem.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "scenario/NativeFunctionManager.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "events/usercmd/UserCmdEnabled.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/CodeStream.h"
#include "tests/support/FileReplaceCounter.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

using gametest::OptionEntries;
using gametest::OptionNode;
using gametest::TypeNode;
using velmarin::test::ChildProgram;
using velmarin::test::FileReplaceCounter;
using velmarin::test::ProgramRun;
using velmarin::test::TempDir;

namespace {

const std::string kProgram = VELMARIN_SYS_PROGRAM;

const char kSettingsKey[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";
// The player left the resume setting on. The key-binding section exists, as
// after any earlier exit (the first exit makes it in a write of its own).
const std::string kResumeOn = std::string(kSettingsKey) +
                              "\"ResumeOnStartup\"=dword:00000001\n\n"
                              "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings]\n";

// Every exit write happens: the resume setting is on (see kResumeOn), a
// game is saved at every exit, and the scenario switches saving on (a game
// cannot be saved before it does).
OptionEntries exitOptions(OptionEntries extra = {}) {
    extra.push_back({"SaveOnExitEnabled", OptionNode::integer(1)});
    return gametest::gameOptions(std::move(extra));
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Whether a process's status text (/proc/<pid>/status) shows a handler for
// the signal (its line SigCgt).
bool statusShowsHandler(const char* text, int signal) {
    const char* line = std::strstr(text, "\nSigCgt:");
    return line && ((std::strtoull(line + 8, nullptr, 16) >> (signal - 1)) & 1);
}

// Whether the process has a handler for the signal.
bool catchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    return statusShowsHandler(text.c_str(), signal);
}

// Waits until the process has a handler for the signal, or the deadline
// passes; returns whether it has one. Its status is read again every tenth of
// a millisecond through one descriptor: start-up takes most of a second, and
// the request must follow the handler's installation closely, which a longer
// sleep between the looks would not allow.
bool waitUntilCatching(pid_t pid, int signal, std::chrono::steady_clock::time_point deadline) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/status").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[8192];
    bool caught = false;
    for (;;) {
        const ssize_t n = pread(fd, text, sizeof text - 1, 0);
        if (n <= 0) break;  // the process has gone
        text[n] = '\0';
        if (statusShowsHandler(text, signal)) {
            caught = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    close(fd);
    return caught;
}

// A thread of the process other than its main one that does not block the
// signal, or 0.
pid_t otherThreadTaking(pid_t pid, int signal) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const pid_t tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        if (tid == pid) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0 && !((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1))
                return tid;
    }
    return 0;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// The game program with a scenario of the given code and exitOptions, in a
// home of its own; its user folder and settings folder exist before it starts.
class ExitOrderProgram {
public:
    explicit ExitOrderProgram(const std::vector<std::uint8_t>& code) {
        std::filesystem::create_directories(settingsFolder());
        std::filesystem::create_directories(userFolder());
        writeText(settingsFolder() + "/Game.reg", kResumeOn);
        auto builder = gametest::scenarioBuilder();
        // The scenario's string units (UTF-16) are type 3.
        builder.types({{"i32", TypeNode::primitive(2)},
                       {"Game", TypeNode::record({{"x", TypeNode::reference(0)}})},
                       {"System", TypeNode::record({{"y", TypeNode::reference(0)}})},
                       {"u16", TypeNode::primitive(1)}});
        builder.code(code);
        builder.options(OptionNode::map(exitOptions()));
        builder.writeTo(home_.file("game.sec5"));
    }
    std::string settingsFolder() const { return home_.path() + "/config/Maker"; }
    std::string userFolder() const { return home_.path() + "/data/Maker/Game"; }
    std::string scenario() const { return home_.file("game.sec5"); }
    velmarin::test::ChildProgram start() const {
        return {kProgram, {"-s", scenario()}, velmarin::test::headlessHomeEnvironment(home_.path())};
    }

private:
    TempDir home_{"velmarin-exit-order"};
};

TEST(ExitOrder, TheGameWritesItsExitDataInOrderWhenTheWindowClosesAndWhenTheScenarioEnds) {
    constexpr std::uint8_t kEnd = 26;
    // Saving on, then a save of its own once the main loop runs it: the
    // scenario's sign that start-up is over.
    const auto saveOn = [] {
        return velmarin::test::CodeStream()
            .command(tov::ContextCmdExecutor::kSetSaveEnabled)
            .intOperand(0, 1)
            .end()
            .command(tov::ContextCmdExecutor::kSave)
            .operand(1, velmarin::test::wideStringConstant(u"running.sdt", 3))
            .end();
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> code;
        bool closeWindow;
        bool resumed;
    } runs[] = {
        // A termination request closes the window as its close button does;
        // the scenario waits for a click that never comes.
        {"the player closes the window", saveOn().command(tov::ClickCmdExecutor::kWaitClick).end().unit(kEnd).bytes,
         true, true},
        {"the scenario ends", saveOn().unit(kEnd).bytes, false, false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const ExitOrderProgram game(run.code);
        FileReplaceCounter renames({game.settingsFolder(), game.userFolder()});
        ASSERT_TRUE(renames.valid());
        const std::string settings = game.settingsFolder() + "/Game.reg";
        const std::string user = game.userFolder() + "/";
        std::vector<std::string> written;
        ChildProgram program = game.start();
        if (run.closeWindow) {
            // The request goes to the main thread once the main loop runs the
            // scenario: it then ends the loop's wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (written.empty() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                written = renames.takePaths();
            }
            ASSERT_EQ(written, std::vector<std::string>{user + "running.sdt"});
            ASSERT_TRUE(catchesSignal(program.pid(), SIGTERM));
            syscall(SYS_tgkill, program.pid(), program.pid(), SIGTERM);
        }
        const ProgramRun ended = program.finish(60);
        EXPECT_EQ(ended.exitCode, 0) << ended.errors;

        for (const std::string& path : renames.takePaths()) written.push_back(path);
        std::vector<std::string> expected = {user + "running.sdt", settings};  // the window's placement
        if (run.resumed) expected.push_back(user + "resume.cfg");
        for (const std::string& path : {user + "onexit.sdt",
                                        settings,  // the user settings
                                        settings,  // the key bindings
                                        user + "persists.cfg"})
            expected.push_back(path);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(std::filesystem::exists(user + "resume.cfg"), run.resumed);
    }
}

// A termination request is never lost: sent at any moment of start-up it
// ends the game with status 0; sent to a thread other than the main one while
// the game sits idle, it closes the window and the exit data is written.
TEST(ExitOrder, ATerminationRequestAtAnyMomentEndsTheGameCleanly) {
    constexpr std::uint8_t kEnd = 26;
    const auto waitingGame = velmarin::test::CodeStream()
                                 .command(tov::ContextCmdExecutor::kSetSaveEnabled)
                                 .intOperand(0, 1)
                                 .end()
                                 .command(tov::ContextCmdExecutor::kSave)
                                 .operand(1, velmarin::test::wideStringConstant(u"running.sdt", 3))
                                 .end()
                                 .command(tov::ClickCmdExecutor::kWaitClick)
                                 .end()
                                 .unit(kEnd)
                                 .bytes;
    // Start-up: from the moment the request is caught (before that it ends
    // the process by default) through window creation and the first passes.
    for (const int afterMs : {0, 1, 3, 10, 30, 100, 300}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << " " << afterMs << " ms after it is caught");
            const ExitOrderProgram game(waitingGame);
            ChildProgram program = game.start();
            ASSERT_TRUE(
                waitUntilCatching(program.pid(), signal, std::chrono::steady_clock::now() + std::chrono::seconds(30)));
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            syscall(SYS_tgkill, program.pid(), program.pid(), signal);
            const ProgramRun ended = program.finish(60);
            EXPECT_EQ(ended.exitCode, 0) << ended.errors;
        }
    }

    SCOPED_TRACE("idle, to another thread");
    const ExitOrderProgram game(waitingGame);
    FileReplaceCounter renames({game.settingsFolder(), game.userFolder()});
    ASSERT_TRUE(renames.valid());
    const std::string user = game.userFolder() + "/";
    ChildProgram program = game.start();
    std::vector<std::string> written;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (written.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        written = renames.takePaths();
    }
    ASSERT_EQ(written, std::vector<std::string>{user + "running.sdt"});
    // Let the loop fall asleep on its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t other = otherThreadTaking(program.pid(), SIGTERM);
    ASSERT_NE(other, 0);
    syscall(SYS_tgkill, program.pid(), other, SIGTERM);
    // Nothing else would wake the loop: a request it slept through would
    // leave the game running until the limit kills it.
    const ProgramRun ended = program.finish(60);
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
    written = renames.takePaths();
    EXPECT_NE(std::find(written.begin(), written.end(), user + "onexit.sdt"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), user + "persists.cfg"), written.end());
}

class ExitOrderTest : public gametest::SystemFixture {
protected:
    std::string userFolder() const { return data() + "/Maker/Game"; }
};

TEST_F(ExitOrderTest, AnUnknownImportedNativeEndsInitAfterTheChainAndNothingIsWritten) {
    std::filesystem::create_directories(config() + "/Maker");
    std::filesystem::create_directories(userFolder());
    writeText(settingsFile(), kResumeOn);
    FileReplaceCounter renames({config() + "/Maker", userFolder()});
    ASSERT_TRUE(renames.valid());

    const std::array<std::uint8_t, 8> pauseRest = {0xA5, 0x58, 0xA1, 0x99, 0x85, 0x9F, 0xAB, 0x8D};
    const std::string known = tov::makeNativeKey(0x33116C1A, 0x5C57, 0x4D81, pauseRest);
    const std::string unknown(16, '\x42');
    {
        tov::AppSystem& system = openSystem(
            exitOptions({{"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(known), OptionNode::binary(unknown)})}}));
        EXPECT_FALSE(system.init());
        EXPECT_NE(system.getAudioManager(), nullptr);  // the chain ran
        EXPECT_FALSE(system.isPersistentDataLoaded());
        EXPECT_FALSE(system.isUserSettingsLoaded());
        EXPECT_FALSE(system.isSaveOnExitArmed());
        // Saving switched on changes nothing: nothing was armed.
        system.getSaveLoadGate()->saveCommands().setEnabled(true);
        system.shutdown();
        system_.reset();
    }
    EXPECT_EQ(renames.takePaths(), std::vector<std::string>{});
    EXPECT_EQ(filesIn(userFolder()), std::vector<std::string>{});
    EXPECT_EQ(readText(settingsFile()), kResumeOn);

    // With the seen-resource query and ImageResourceExists, registered by the resource layer, and the
    // text areas' reveal, registered with the text-area commands, and the fast-forward state, registered
    // with the execution speed, the start succeeds and the exit writes everything in its order.
    const std::string seen =
        tov::makeNativeKey(0xF481CDC6, 0xCB9D, 0x4B51, {0x89, 0xD7, 0x03, 0xF7, 0xF6, 0xB8, 0x44, 0xD7});
    const std::string imageExists =
        tov::makeNativeKey(0x1C609885, 0xBA7B, 0x4B03, {0xBA, 0xE7, 0x92, 0xFC, 0xCC, 0xE3, 0x84, 0xB3});
    const std::string textAreaReveal =
        tov::makeNativeKey(0x6E963730, 0x2D4C, 0x4A3A, {0x80, 0xA0, 0xCA, 0xC0, 0x2D, 0xA2, 0x94, 0xDE});
    const std::string fastForwarding =
        tov::makeNativeKey(0xB25A1C84, 0x8602, 0x4244, {0xB8, 0x84, 0x79, 0x61, 0x12, 0x6A, 0x32, 0xA5});
    tov::AppSystem& system = openSystem(exitOptions(
        {{"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(known), OptionNode::binary(seen),
                                            OptionNode::binary(imageExists), OptionNode::binary(textAreaReveal),
                                            OptionNode::binary(fastForwarding)})}}));
    ASSERT_TRUE(system.init());
    EXPECT_NE(system.getNativeFunctionManager()->nativeFunctionTable(), nullptr);
    // As the scenario's command would.
    system.getSaveLoadGate()->saveCommands().setEnabled(true);
    system.shutdown();
    const std::string user = userFolder() + "/";
    EXPECT_EQ(renames.takePaths(), (std::vector<std::string>{user + "resume.cfg", user + "onexit.sdt", settingsFile(),
                                                              settingsFile(), user + "persists.cfg"}));
}

}  // namespace
