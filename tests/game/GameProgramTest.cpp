// The game program started as a player starts it: a scenario that plays the
// sample's tune runs to the end by itself and leaves the window's placement
// behind, a second copy hands its requests to the first, but never to another
// user, and a start that fails says why.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RuntimePath.h"
#include "platform/text/Utf8.h"
#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"
#include "tests/game/GameScenario.h"
#include "tests/support/FileReplaceCounter.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace {

using velmarin::test::ChildProgram;
using velmarin::test::ForeignUserProcess;
using velmarin::test::ProgramRun;
using velmarin::test::TempDir;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kGameProgram = VELMARIN_SYS_PROGRAM;
const std::string kChecks = VELMARIN_CHECK_SCENARIOS;

// Settings, data and runtime folders of one test; headless video.
Environment homeEnvironment(const TempDir& home) { return velmarin::test::headlessHomeEnvironment(home.path()); }

std::string withoutLinesHolding(const std::string& text, const std::string& part) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find(part) == std::string::npos) kept += line;
        at = end;
    }
    return kept;
}

// The RMS of 16-bit samples, over the samples from the first that is not 0.
double rmsFromFirstSound(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::size_t first = 0;
    const std::size_t samples = bytes.size() / 2;
    auto at = [&bytes](std::size_t i) { return static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    while (first < samples && at(first) == 0) ++first;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = first; i < samples && n < count; ++i, ++n) sum += static_cast<double>(at(i)) * at(i);
    return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

TEST(GameProgram, TheTuneScenarioPlaysItsTuneToTheEnd) {
    TempDir home("velmarin-sample-home");
    Environment environment = homeEnvironment(home);
    const std::string output = home.file("audio.raw");
    environment.push_back({"SDL_VIDEODRIVER", "dummy"});
    environment.push_back({"SDL_AUDIODRIVER", "disk"});
    environment.push_back({"SDL_DISKAUDIOFILE", output});

    ChildProgram program(kGameProgram, {"-s", kChecks + "/tune.sec5"}, environment);
    const ProgramRun run = program.finish(60);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Nothing was reported (no message box, no warning) but SDL's own notice
    // of its disk driver.
    EXPECT_EQ(withoutLinesHolding(run.errors, "CRITICAL: "), "");

    const std::string settings = velmarin::test::runTool("cat '" + home.path() + "/config/Velmarin/Trial.reg'").output;
    for (const char* value : {"MainWindowPosX", "MainWindowPosY", "MainWindowClientSizeX", "MainWindowClientSizeY",
                              "MainWindowResizable", "MainWindowMaximized"})
        EXPECT_NE(settings.find(std::string("\"") + value + "\"=dword:"), std::string::npos) << value << "\n" << settings;
    EXPECT_NE(settings.find("\"MainWindowClientSizeX\"=dword:00000280"), std::string::npos) << settings;

    const std::vector<std::uint8_t> tune =
        velmarin::test::chunkBody(velmarin::test::readAll(kChecks + "/sample_sounds/tune.wav"), "data");
    ASSERT_FALSE(tune.empty());
    const double expected = rmsFromFirstSound(tune, tune.size() / 2);
    const double played = rmsFromFirstSound(velmarin::test::readAll(output), tune.size() / 2);
    ASSERT_GT(played, 0.0);
    EXPECT_NEAR(20.0 * std::log10(played / expected), 0.0, 1.0);
}

// With no display to show a window on, SDL falls back to a driver that draws
// nowhere: the game would wait for clicks that can never come. It says why
// it cannot start and ends with 1 instead; naming that driver (as the
// headless checks do) runs the game as before.
TEST(GameProgram, WithoutADisplayTheGameSaysSoAndEnds) {
    TempDir home("velmarin-no-display");
    chmod(home.path().c_str(), 0700);
    const Environment environment = {{"XDG_RUNTIME_DIR", home.path()},
                                     {"XDG_CONFIG_HOME", home.path() + "/config"},
                                     {"XDG_DATA_HOME", home.path() + "/data"},
                                     {"SDL_AUDIODRIVER", "dummy"}};
    const std::string scenario = kChecks + "/end_only.sec5";
    ChildProgram unseen(kGameProgram, {"-s", scenario}, environment, 0, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    const ProgramRun run = unseen.finish(60);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    const std::string message = "ディスプレイが見つかりません";
    EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(message), run.errors.rfind(message)) << run.errors;

    for (const char* driver : {"offscreen", "dummy"}) {
        Environment named = environment;
        named.push_back({"SDL_VIDEODRIVER", driver});
        ChildProgram seen(kGameProgram, {"-s", scenario}, named, 0, {"DISPLAY", "WAYLAND_DISPLAY"});
        const ProgramRun headless = seen.finish(60);
        EXPECT_EQ(headless.exitCode, 0) << driver << headless.errors;
        EXPECT_EQ(headless.errors.find(message), std::string::npos) << driver << headless.errors;
    }
}

// What the game keeps at its end goes in three batches, the window's
// placement, the user settings and the key bindings, and each batch replaces
// the settings file once: a kill can leave one batch out, never half of one.
TEST(GameProgram, TheEndOfAGameReplacesItsSettingsOnceABatch) {
    TempDir home("velmarin-exit-writes");
    const Environment environment = homeEnvironment(home);
    const std::string scenario = kChecks + "/end_only.sec5";
    // The first run makes the settings key and its sections.
    ChildProgram first(kGameProgram, {"-s", scenario}, environment);
    ASSERT_EQ(first.finish(60).exitCode, 0);

    velmarin::test::FileReplaceCounter renames(home.path() + "/config/Velmarin");
    ASSERT_TRUE(renames.valid());
    ChildProgram second(kGameProgram, {"-s", scenario}, environment);
    const ProgramRun run = second.finish(60);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(renames.take(), 3);
}

bool hasSocket(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) found = true;
    }
    closedir(dir);
    return found;
}

// The first copy waits on a sound that loops for ever; the second asks it to
// fast-forward, which ends the wait and so the scenario. The second copy
// runs where no window can be made: it ends before it would make one.
TEST(GameProgram, ASecondStartHandsItsRequestsToTheFirst) {
    TempDir home("velmarin-two-copies");
    const Environment environment = homeEnvironment(home);
    const std::string scenario = kChecks + "/endless.sec5";
    ChildProgram first(kGameProgram, {"-s", scenario}, environment);
    // A sanitized build on a busy machine may take many seconds to start.
    for (int i = 0; i < 2400 && !hasSocket(home.path()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(hasSocket(home.path()));

    Environment noWindows = environment;
    noWindows.push_back({"SDL_VIDEODRIVER", "no-such-driver"});
    ChildProgram second(kGameProgram, {"-s", scenario, "-u", "NoSuchCommand", "-u", "FastForwardOnForced", "-na"}, noWindows);
    const ProgramRun handedOver = second.finish(60);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.errors;
    EXPECT_EQ(std::count(handedOver.errors.begin(), handedOver.errors.end(), '\n'), 1) << handedOver.errors;

    const ProgramRun run = first.finish(60);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

// Another user's shared folder as the runtime folder, with that user holding
// the game's lock and listening at its socket: the game runs without a lock,
// says so, and tells the stranger nothing.
TEST(GameProgram, UnderAPlantedSharedRuntimeFolderTheGameTalksToNoStranger) {
    if (!ForeignUserProcess::canChangeUser()) GTEST_SKIP() << "needs root to run a process as another user";
    TempDir home("velmarin-planted");
    Environment environment = homeEnvironment(home);
    const std::string planted = home.file("shared");
    ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    ASSERT_EQ(chmod(planted.c_str(), 01777), 0);
    ASSERT_EQ(chown(planted.c_str(), ForeignUserProcess::kNobody, ForeignUserProcess::kNobody), 0);
    environment.push_back({"XDG_RUNTIME_DIR", planted});

    const std::string scenario = kChecks + "/end_only.sec5";
    tov::SecReader reader;
    ASSERT_TRUE(reader.open(lumo::text::utf8ToUtf16(scenario)));
    const std::u16string id = tov::makeGlobalAppId(reader);
    ASSERT_FALSE(id.empty());
    ForeignUserProcess stranger(lumo::core::makeRuntimePath(planted, id, ".lock", 4095),
                                lumo::core::makeRuntimePath(planted, id, ".sock", 107));
    ASSERT_TRUE(stranger.running());

    ChildProgram game(kGameProgram, {"-s", scenario, "-u", "FastForwardOnForced"}, environment);
    const ProgramRun run = game.finish(60);
    const ForeignUserProcess::Heard heard = stranger.stop();
    EXPECT_EQ(heard.connections, 0);
    EXPECT_EQ(heard.bytes, 0u);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("The folder " + planted + " is not this user's own; no lock or hand-over is used."),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("could not be created; running without it."), std::string::npos) << run.errors;
}

// A window no screen can have, as one flipped bit of the scenario's client
// size makes it, ends start-up with status 1 and a log that says why.
TEST(GameProgram, AWindowSizeNoScreenCanHaveEndsStartUpSayingWhy) {
    TempDir home("velmarin-window-size");
    const struct {
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{8389248, 480}, {640, 8389248}, {16384, 16385}, {0, 480}, {640, -480}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        const std::string scenario = home.file("game.sec5");
        const gametest::OptionNode window =
            gametest::OptionNode::map({{"ClientWidth", gametest::OptionNode::integer(c.width)},
                                       {"ClientHeight", gametest::OptionNode::integer(c.height)}});
        gametest::writeScenario(scenario, gametest::gameOptions({{"MainWindow", window}}));
        ChildProgram game(kGameProgram, {"-s", scenario}, homeEnvironment(home));
        const ProgramRun run = game.finish(60);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find(size), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Start-up stopped: the main window could not be created."), std::string::npos)
            << run.errors;
    }
}

}  // namespace
