// The game program on an X server of the test's own, as a player starts it
// over a scenario whose required files are missing: the start waits in the
// box that lists them, before any window of the game exists, and Return or
// Escape there (Abort is the default) ends the program with 1. A termination
// request sent while a box before the window waits (that one, or the
// automatic save's question) closes it and ends the program with 0, as such
// a request ends it anywhere. The boxes before the game's window show their
// Japanese texts, their buttons' included, in the desktop's fonts: with the
// fonts pinned, their pictures are the committed ones.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "tests/game/GameScenario.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ColorPng.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleCopy.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"
#include "tests/support/X11WindowPicture.h"
#include "tests/support/XvfbServer.h"
#include "tests/support/XvfbWindows.h"

namespace {

using velmarin::test::ChildProgram;
using velmarin::test::ColorPicture;
using velmarin::test::ProgramRun;
using velmarin::test::awaitShownWindow;
using velmarin::test::kProgramWindowWaitSeconds;
using velmarin::test::onDisplay;
using velmarin::test::windowsNamed;
using velmarin::test::XvfbServer;

const std::string kBoxProgram = VELMARIN_SYS_PROGRAM;
// The box's caption as the game's catalogue gives it, and the game's title.
const std::string kCaption = "ランタイムファイルチェックエラー";
const std::string kTitle = "Missing Files Check";
// The automatic save's boxes, as the game words them.
const std::string kRecoveryCaption = "自動セーブデータの復帰";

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

// Files the scenario requires, 500 of them, every fiftieth with a name far
// wider than the screen.
std::vector<std::u16string> manyFiles() {
    std::vector<std::u16string> required;
    for (std::size_t i = 0; i < 500; ++i)
        required.push_back(i % 50 == 0 ? u"movies\\" + std::u16string(400, u'w') + numbered(i) + u".mpg"
                                       : u"sound\\" + numbered(i) + u".ogg");
    return required;
}

// The desktop's toolkit draws with the IPA fonts alone, in fixed settings,
// and without animations, so that its pictures are the same on every run.
void pinDesktopLook(const std::string& home) {
    std::filesystem::create_directories(home + "/config/gtk-3.0");
    std::ofstream(home + "/config/gtk-3.0/settings.ini")
        << "[Settings]\ngtk-theme-name = Adwaita\ngtk-font-name = IPAPGothic 11\ngtk-enable-animations = false\n";
    std::ofstream(home + "/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>\n"
           "  <cachedir>" << home << "/fontconfig</cachedir>\n"
           "  <match target=\"font\">\n"
           "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
           "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
           "  </match>\n</fontconfig>\n";
}

// A home of its own with a scenario whose required files are missing, and
// the environment of a player's start on the display.
class MissingFilesGame {
public:
    MissingFilesGame(const XvfbServer& x, const std::vector<std::u16string>& required)
        : scenario_(home_.file("game.sec5")) {
        auto builder = gametest::scenarioBuilder();
        builder.options(gametest::OptionNode::map(
            gametest::gameOptions({{"Title", gametest::OptionNode::text(lumo::text::utf8ToUtf16(kTitle))}})));
        builder.requiredFiles(required);
        builder.writeTo(scenario_);
        setUp(x);
    }
    explicit MissingFilesGame(const XvfbServer& x) : MissingFilesGame(x, manyFiles()) {}
    // The bundled sample with the picture archive of that name renamed away.
    MissingFilesGame(const XvfbServer& x, const std::string& renamedArchive)
        : scenario_(velmarin::test::copySample(VELMARIN_SAMPLE, home_.file("game"), renamedArchive)) {
        setUp(x);
    }

    // desktopBoxes false: GTK finds no display it can use, and SDL's boxes
    // stand in for the desktop's.
    ChildProgram start(bool desktopBoxes = true) const {
        std::vector<std::pair<std::string, std::string>> environment = environment_;
        if (!desktopBoxes) environment.emplace_back("GDK_BACKEND", "wayland");
        return {kBoxProgram, {"-s", scenario_}, environment, 0,
                {"WAYLAND_DISPLAY", "GTK_IM_MODULE", "XMODIFIERS", "GTK_MODULES", "GDK_SCALE", "GDK_DPI_SCALE"}};
    }

    // A file of the game's save folder, and the game's settings file.
    std::string savedFile(const std::string& name) const { return home_.path() + "/data/Maker/Game/" + name; }
    std::string settingsFile() const { return home_.path() + "/config/Maker/Game.reg"; }

    // An automatic save of this scenario where the game looks for one, as a
    // game that ended abnormally leaves it.
    void leaveAutomaticSave() const {
        const velmarin::test::KeyMapsGuard keyMaps;
        velmarin::test::ScopedEnvironment environment;
        for (const auto& [name, value] : environment_)
            if (name.starts_with("XDG_")) environment.set(name.c_str(), value);
        gametest::TestApp app;
        tov::AppSystem system;
        system.setApplication(&app);
        ASSERT_TRUE(system.openSecReader(lumo::text::utf8ToUtf16(scenario_)));
        ASSERT_TRUE(system.init());
        ASSERT_TRUE(system.getContextManager()->recordHistoryPoint());
        ASSERT_TRUE(system.getContextManager()->saveGame(
            system.getContextManager()->makeContextFilePath(u"autosave.sdt.bak")));
    }

private:
    void setUp(const XvfbServer& x) {
        chmod(home_.path().c_str(), 0700);
        pinDesktopLook(home_.path());
        environment_ = {{"DISPLAY", x.display()},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"XDG_RUNTIME_DIR", home_.path()},
                        {"XDG_CONFIG_HOME", home_.path() + "/config"},
                        {"XDG_DATA_HOME", home_.path() + "/data"},
                        // A player's UTF-8 locale, in which the box shows the Japanese texts.
                        {"LC_ALL", "C.UTF-8"},
                        {"FONTCONFIG_FILE", home_.path() + "/fonts.conf"},
                        {"GTK_THEME", "Adwaita"},
                        {"GDK_BACKEND", "x11"},
                        {"NO_AT_BRIDGE", "1"},
                        // Sanitized builds: the X libraries keep allocations for the life of the process.
                        {"LSAN_OPTIONS", "suppressions=" VELMARIN_XVFB_LEAKS}};
    }

    velmarin::test::TempDir home_{"velmarin-missing-box"};
    std::string scenario_;
    std::vector<std::pair<std::string, std::string>> environment_;
};

bool samePicture(const ColorPicture& a, const ColorPicture& b) {
    return a.width == b.width && a.height == b.height && a.channels == b.channels && a.pixels == b.pixels;
}

// Waits at most seconds for the window to show the committed picture, and
// compares with it what it showed last. Writing the goldens
// (VELMARIN_UPDATE_GOLDEN=1), the picture is the one that has held still for
// a second.
void expectWindowPicture(const XvfbServer& x, const std::string& id, const std::string& golden, double seconds) {
    const std::string path = std::string(VELMARIN_GAME_TEST_DATA) + "/" + golden;
    const char* update = std::getenv("VELMARIN_UPDATE_GOLDEN");
    const bool updating = update && std::string(update) == "1";
    std::optional<ColorPicture> wanted;
    if (!updating) {
        std::ifstream in(path, std::ios::binary);
        wanted = velmarin::test::decodeColorPng(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(wanted.has_value()) << "no picture in " << path;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::optional<ColorPicture> shown;
    auto heldSince = std::chrono::steady_clock::now();
    for (;;) {
        std::optional<ColorPicture> now = velmarin::test::readX11WindowPicture(x.display(), std::stoul(id, nullptr, 0));
        const auto at = std::chrono::steady_clock::now();
        if (!now || !shown || !samePicture(*now, *shown)) heldSince = at;
        shown = std::move(now);
        if (shown && wanted && samePicture(*shown, *wanted)) break;
        if (shown && updating && at - heldSince >= std::chrono::seconds(1)) break;
        if (at >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(shown.has_value()) << "the window " << id << " could not be read";
    if (wanted && !samePicture(*shown, *wanted)) {
        const std::string actual = (std::filesystem::temp_directory_path() / (golden + ".actual.png")).string();
        std::ofstream(actual, std::ios::binary) << velmarin::test::encodeColorPng(*shown);
        ADD_FAILURE() << "the window shows another picture than " << path << ": it is in " << actual;
    }
    velmarin::test::expectGoldenColor(path, shown->width, shown->height, shown->channels, shown->pixels);
}

TEST(MissingFilesBoxOnXvfb, ReturnOrEscapeInTheBoxEndsTheStartBeforeAnyWindow) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    const MissingFilesGame start(x);

    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        ChildProgram game = start.start();
        const std::string id = awaitShownWindow(x, kCaption, kProgramWindowWaitSeconds);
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

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The box holds the main thread where no event pump runs: a termination
// request sent then closes it as cancelled, whether the desktop's box or
// SDL's stands there, and the game ends at once, with status 0, its window
// never shown. The missing files' box stops the start before anything is
// loaded; the automatic save's question comes once the game runs, so the
// exit data are written as at any end on such a request, and the automatic
// save, offered but not answered, stays for the next start.
TEST(MissingFilesBoxOnXvfb, ATerminationRequestClosesABoxBeforeTheWindowAndEndsTheGameWithStatusZero) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    const struct {
        const char* what;
        std::vector<std::u16string> missing;
        bool automaticSave;
        bool desktopBoxes;
        std::string caption;
    } boxes[] = {
        {"missing files, the desktop's box", manyFiles(), false, true, kCaption},
        {"missing files, SDL's box", manyFiles(), false, false, kCaption},
        {"the automatic save's question", {}, true, true, kRecoveryCaption},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.what);
        const MissingFilesGame start(x, box.missing);
        if (box.automaticSave) start.leaveAutomaticSave();
        const std::string autosave = fileText(start.savedFile("autosave.sdt.bak"));
        ASSERT_FALSE(std::filesystem::exists(start.savedFile("persists.cfg")));
        ChildProgram game = start.start(box.desktopBoxes);
        ASSERT_NE(awaitShownWindow(x, box.caption, kProgramWindowWaitSeconds), "")
            << onDisplay(x, "xwininfo -root -tree").output << game.finish(5).errors;
        ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
        const ProgramRun run = game.finish(kProgramWindowWaitSeconds);
        EXPECT_EQ(run.signal, 0) << run.errors;
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(windowsNamed(x, kTitle), std::vector<std::string>{});
        // The box went with it; the server drops the windows of a client that
        // has gone as it gets to it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kProgramWindowWaitSeconds);
        while (!windowsNamed(x, box.caption).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(windowsNamed(x, box.caption), std::vector<std::string>{});

        EXPECT_EQ(fileText(start.savedFile("autosave.sdt.bak")), autosave);
        EXPECT_EQ(std::filesystem::exists(start.savedFile("persists.cfg")), box.automaticSave);
        // A window never shown leaves no placement.
        EXPECT_EQ(fileText(start.settingsFile()).find("MainWindowPosX"), std::string::npos);
    }
}

// The bundled sample as a player has it after renaming its picture archive:
// the start stops in the box that lists the archive, before the game's
// window exists, and "Continue" (left of Abort, which has the focus) starts
// the game without it.
TEST(MissingFilesBoxOnXvfb, TheSampleWithoutItsPictureArchiveAsksBeforeItsWindowAndContinueStartsIt) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    const std::string sampleTitle = "Velmarin Trial";
    const MissingFilesGame start(x, std::string("sample.iar"));
    ChildProgram game = start.start();
    const std::string id = awaitShownWindow(x, kCaption, kProgramWindowWaitSeconds);
    ASSERT_NE(id, "") << onDisplay(x, "xwininfo -root -tree").output << game.finish(5).errors;
    EXPECT_EQ(windowsNamed(x, sampleTitle), std::vector<std::string>{});

    ASSERT_EQ(onDisplay(x, "timeout 20 xdotool windowfocus --sync " + id).status, 0);
    ASSERT_EQ(onDisplay(x, "xdotool key shift+Tab Return").status, 0);
    ASSERT_NE(awaitShownWindow(x, sampleTitle, kProgramWindowWaitSeconds), "")
        << onDisplay(x, "xwininfo -root -tree").output << game.finish(5).errors;
    EXPECT_EQ(windowsNamed(x, kCaption), std::vector<std::string>{});
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const ProgramRun run = game.finish(60);
    EXPECT_EQ(run.signal, 0) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// What the player meets in one box: its caption, its picture and the keys
// that answer it.
struct BoxStep {
    std::string caption;
    const char* golden;
    const char* keys;
};

struct StartUpBoxes {
    const char* what;
    std::vector<std::u16string> missing;
    bool automaticSave;
    std::vector<BoxStep> boxes;
    int exitCode;
};

// The missing-file box (Escape aborts), and the automatic save's question,
// answered No (the focus starts on Yes, so Tab and Return), then its notice.
TEST(MissingFilesBoxOnXvfb, TheBoxesBeforeTheWindowShowTheirTextsAndButtonsInTheDesktopsFonts) {
    const XvfbServer x("1280x1024x24");
    ASSERT_FALSE(x.display().empty()) << x.failure();
    // The pointer rests in a corner, away from the centred boxes' buttons.
    ASSERT_EQ(onDisplay(x, "xdotool mousemove 0 0").status, 0);
    const std::vector<StartUpBoxes> starts = {
        // Each line names a file and where it was looked for: names this
        // long keep the test's own folder in what the line leaves out.
        {"missing files",
         {u"sound\\bgm\\chapter01_opening_theme_full_length.ogg",
          u"画像\\背景\\hill_at_dusk_with_clouds_variant03_hires.png",
          u"movies\\opening_movie_with_credits_and_subtitles.mpg"},
         false,
         {{kCaption, "start_up_missing_files.png", "Escape"}},
         1},
        {"automatic save",
         {},
         true,
         {{kRecoveryCaption, "start_up_recovery_question.png", "Tab Return"},
          {kRecoveryCaption, "start_up_recovery_declined.png", "Return"}},
         0},
    };
    for (const StartUpBoxes& start : starts) {
        SCOPED_TRACE(start.what);
        const MissingFilesGame game(x, start.missing);
        if (start.automaticSave) game.leaveAutomaticSave();
        ChildProgram program = game.start();
        std::string previous;
        for (const BoxStep& box : start.boxes) {
            SCOPED_TRACE(box.golden);
            const std::string id = awaitShownWindow(x, box.caption, kProgramWindowWaitSeconds, previous);
            ASSERT_NE(id, "") << onDisplay(x, "xwininfo -root -tree").output << program.finish(5).errors;
            // Without a window manager the keyboard goes where the focus is set.
            ASSERT_EQ(onDisplay(x, "timeout 20 xdotool windowfocus --sync " + id).status, 0);
            expectWindowPicture(x, id, box.golden, 30);
            ASSERT_EQ(onDisplay(x, std::string("xdotool key ") + box.keys).status, 0);
            previous = id;
        }
        const ProgramRun run = program.finish(60);
        EXPECT_EQ(run.exitCode, start.exitCode) << run.errors;
    }
}

}  // namespace
