// The game program on an X server of the test's own, as a player starts it
// over a scenario whose required files are missing: the start waits in the
// box that lists them, before any window of the game exists, and Return or
// Escape there (Abort is the default) ends the program with 1; a
// termination request there ends it too.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text/Utf8.h"
#include "tests/game/GameScenario.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"
#include "tests/support/XvfbServer.h"

namespace {

using velmarin::test::ChildProgram;
using velmarin::test::ProgramRun;
using velmarin::test::TempDir;
using velmarin::test::ToolResult;
using velmarin::test::XvfbServer;

const std::string kBoxProgram = VELMARIN_SYS_PROGRAM;
// The box's caption as the game's catalogue gives it, and the game's title.
const std::string kCaption = "ランタイムファイルチェックエラー";
const std::string kTitle = "Missing Files Check";

// An X tool run on the test's display.
ToolResult onDisplay(const XvfbServer& x, const std::string& command) {
    return velmarin::test::runTool("DISPLAY=" + x.display() + " " + command);
}

// The windows named name, shown or not, anywhere in the display's tree, as
// xwininfo writes their ids. xwininfo is asked rather than xdotool, whose
// name search does not read the UTF-8 names the box's window carries.
std::vector<std::string> windowsNamed(const XvfbServer& x, const std::string& name) {
    std::vector<std::string> ids;
    std::istringstream tree(onDisplay(x, "xwininfo -root -tree").output);
    const std::string quoted = " \"" + name + "\": ";
    for (std::string line; std::getline(tree, line);) {
        if (line.find(quoted) == std::string::npos) continue;
        std::istringstream fields(line);
        std::string id;
        fields >> id;
        ids.push_back(id);
    }
    return ids;
}

// Waits at most seconds for a shown window named name; its id, or empty.
std::string awaitShownWindow(const XvfbServer& x, const std::string& name, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        for (const std::string& id : windowsNamed(x, name))
            if (onDisplay(x, "xwininfo -id " + id).output.find("Map State: IsViewable") != std::string::npos) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// The number after "<key>:" in xwininfo's report; -1 when there is none.
int reported(const std::string& info, const std::string& key) {
    const std::size_t at = info.find(key + ":");
    if (at == std::string::npos) return -1;
    std::istringstream in(info.substr(at + key.size() + 1));
    int value = -1;
    in >> value;
    return value;
}

std::u16string numbered(std::size_t i) {
    const std::string digits = std::to_string(1000 + i).substr(1);
    return std::u16string(digits.begin(), digits.end());
}

// A home of its own with a scenario whose 500 required files are missing,
// every fiftieth with a name far wider than the screen, and the environment
// of a player's start on the display.
class MissingFilesGame {
public:
    explicit MissingFilesGame(const XvfbServer& x) {
        chmod(home_.path().c_str(), 0700);
        std::vector<std::u16string> required;
        for (std::size_t i = 0; i < 500; ++i)
            required.push_back(i % 50 == 0 ? u"movies\\" + std::u16string(400, u'w') + numbered(i) + u".mpg"
                                           : u"sound\\" + numbered(i) + u".ogg");
        auto builder = gametest::scenarioBuilder();
        builder.options(gametest::OptionNode::map(
            gametest::gameOptions({{"Title", gametest::OptionNode::text(lumo::text::utf8ToUtf16(kTitle))}})));
        builder.requiredFiles(required);
        builder.writeTo(home_.file("game.sec5"));
        environment_ = {{"DISPLAY", x.display()},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"XDG_RUNTIME_DIR", home_.path()},
                        {"XDG_CONFIG_HOME", home_.path() + "/config"},
                        {"XDG_DATA_HOME", home_.path() + "/data"},
                        // A player's UTF-8 locale, in which the box shows the Japanese texts.
                        {"LC_ALL", "C.UTF-8"},
                        // Sanitized builds: the X libraries keep allocations for the life of the process.
                        {"LSAN_OPTIONS", "suppressions=" VELMARIN_XVFB_LEAKS}};
    }
    ChildProgram start() const {
        return {kBoxProgram, {"-s", home_.file("game.sec5")}, environment_, 0, {"WAYLAND_DISPLAY"}};
    }

private:
    TempDir home_{"velmarin-missing-box"};
    std::vector<std::pair<std::string, std::string>> environment_;
};

TEST(MissingFilesBoxOnXvfb, ReturnOrEscapeInTheBoxEndsTheStartBeforeAnyWindow) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    const MissingFilesGame start(x);

    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        ChildProgram game = start.start();
        const std::string id = awaitShownWindow(x, kCaption, 60);
        ASSERT_NE(id, "") << onDisplay(x, "xwininfo -root -tree").output << game.finish(5).errors;

        // The start waits in the box: the game has made no window yet, not
        // even a hidden one.
        EXPECT_EQ(windowsNamed(x, kTitle), std::vector<std::string>{});
        // Twenty names, each cut to a line, and the count of the rest fit on
        // the screen.
        const std::string info = onDisplay(x, "xwininfo -id " + id).output;
        EXPECT_GT(reported(info, "Width"), 0) << info;
        EXPECT_LE(reported(info, "Width"), 1280) << info;
        EXPECT_GT(reported(info, "Height"), 0) << info;
        EXPECT_LE(reported(info, "Height"), 1024) << info;

        // Without a window manager the keyboard goes where the focus is set.
        ASSERT_EQ(onDisplay(x, "timeout 20 xdotool windowfocus --sync " + id).status, 0);
        ASSERT_EQ(onDisplay(x, std::string("xdotool key ") + key).status, 0);
        const ProgramRun run = game.finish(60);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("Start-up stopped: the scenario was not opened."), std::string::npos)
            << run.errors;
        EXPECT_EQ(windowsNamed(x, kTitle), std::vector<std::string>{});
    }
}

// The box holds the main thread where no event pump runs: a termination
// request sent then still ends the game, as the signal's default would, and
// the box goes with it.
TEST(MissingFilesBoxOnXvfb, ATerminationRequestEndsTheGameWaitingInTheBox) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    const MissingFilesGame start(x);
    ChildProgram game = start.start();
    ASSERT_NE(awaitShownWindow(x, kCaption, 60), "") << onDisplay(x, "xwininfo -root -tree").output
                                                     << game.finish(5).errors;
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const ProgramRun run = game.finish(60);
    EXPECT_EQ(run.signal, SIGTERM) << run.errors;
    EXPECT_EQ(windowsNamed(x, kTitle), std::vector<std::string>{});
    // The box went with it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!windowsNamed(x, kCaption).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(windowsNamed(x, kCaption), std::vector<std::string>{});
}

}  // namespace
