// The two companions on the bundled sample, beside the game itself: their
// start-up sees the running game through its single-instance lock and waits;
// what the settings tool's OK writes is what the game starts with next time;
// the save-data manager backs up a slot the game saved, deletes the saves,
// restores them, and the game loads the restored slot. The companions run
// here without GTK, through the same start-up and controllers their windows
// drive; the game runs as the program itself, in a child process where it must
// hold its lock beside the tools, otherwise inside this test.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "platform/core/RuntimePath.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/core/Window.h"
#include "platform/text/Utf8.h"
#include "platform/util/AppSettings.h"
#include "platform/util/DisplaySettings.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionStartup.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/SettingsSheetModel.h"
#include "programs/tov5_settings/model/SettingsTexts.h"
#include "programs/tov5_userdataman/core/MainController.h"
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/companions/FakeMainDialogs.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace velmarin::test {
namespace {

using Awaits = PlayerStep::Awaits;
using Bytes = std::vector<std::uint8_t>;
using companiontest::BoxCall;
using companiontest::FakeBoxes;

std::string utf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }
std::u16string u16(const std::string& path) { return lumo::text::decodeFileName(path); }

std::vector<std::u16string> sampleArgument() { return {u16(VELMARIN_SAMPLE)}; }

// Ends the game as closing its window does.
void closeWindow() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// A home of the player's own: settings, saves and the game's lock live below
// it, for the game and for the companions alike.
class CompanionsOnTheSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, value] : sampleEnvironment(home_.path())) environment_.set(name, value);
    }

    // The game run inside this test keeps its lock until the test program
    // ends, as the program keeps it until it exits: a tool that follows it
    // here takes its lock in a runtime folder of its own while the scope lives.
    void useToolRuntime(ScopedEnvironment& scope) {
        const std::string folder = home_.file("tool-runtime");
        TempDir::makeFolder(folder);
        chmod(folder.c_str(), 0700);
        scope.set("XDG_RUNTIME_DIR", folder);
    }

    // The settings tool on the sample: its page opens, change sets its
    // controls, and OK writes them. The values written.
    tov5settings::ScreenPageValues okInTheSettingsTool(
        const std::function<void(tov5settings::ScreenPageControls&)>& change);

    TempDir home_{"velmarin-companions-sample"};
    ScopedEnvironment environment_;
};

// Whether the process holds an exclusive flock on the file, as /proc/locks
// tells: looked at from outside, so the lock is never taken away from it.
bool holdsFlock(pid_t pid, const std::string& path) {
    struct stat status{};
    if (stat(path.c_str(), &status) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(status.st_ino);
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, owner, device;
        fields >> number >> kind >> mode >> access >> owner >> device;
        if (kind == "FLOCK" && access == "WRITE" && owner == std::to_string(pid) && device.size() > inode.size() &&
            device.compare(device.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

// While the game runs, each companion's start-up shows its own request to end
// the game, named by the sample's title, and goes no further on Cancel; once
// the game has ended, OK lets the tool go on, holding the lock the game takes.
TEST_F(CompanionsOnTheSampleTest, WhileTheGameRunsBothCompanionsShowTheirWaitBox) {
    ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", VELMARIN_SAMPLE}, {});
    companion::CompanionContext sample;
    {
        FakeBoxes boxes;
        ASSERT_TRUE(sample.init(sampleArgument(), u"", boxes, tov5settings::settingsToolTexts()));
    }
    const std::string lock = lumo::core::makeRuntimePath(sample.globalAppId, ".lock");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holdsFlock(game.pid(), lock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(holdsFlock(game.pid(), lock)) << "the game did not take its lock " << lock;

    struct Tool {
        const char* name;
        const companion::CompanionTexts& texts;
        BoxCall waitBox;
    };
    const Tool tools[] = {
        {"tov5_settings", tov5settings::settingsToolTexts(),
         {u"外部設定ツール : アプリケーション終了のお願い",
          u"外部設定ツールは設定対象のアプリケーションと同時には実行できません。\n"
          u"アプリケーション「Velmarin Trial」を終了させてからOKボタンを押してください。",
          true}},
        {"tov5_userdataman", userdata::userDataManagerTexts(),
         {u"セーブデータ管理ツール : アプリケーション終了のお願い",
          u"セーブデータ管理ツールは対象となるアプリケーションと同時には実行できません。\n"
          u"アプリケーション「Velmarin Trial」を終了させてからOKボタンを押してください。",
          true}},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        FakeBoxes boxes;
        boxes.answers = {true, false};
        companion::CompanionContext context;
        lumo::core::SingleInstanceMutex mutex;
        EXPECT_FALSE(companion::startCompanion(context, mutex, sampleArgument(), u"", boxes, tool.texts));
        EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{tool.waitBox, tool.waitBox}));
        EXPECT_FALSE(mutex.isHeld());
        EXPECT_TRUE(holdsFlock(game.pid(), lock));
    }

    // The player ends the game while the box is open, then answers OK.
    FakeBoxes boxes;
    boxes.answers = {true};
    int gameStatus = -1;
    boxes.onAsk = [&game, &gameStatus] {
        kill(game.pid(), SIGTERM);
        const ProgramRun run = game.finish(60);
        gameStatus = run.exitCode;
    };
    companion::CompanionContext context;
    lumo::core::SingleInstanceMutex mutex;
    EXPECT_TRUE(companion::startCompanion(context, mutex, sampleArgument(), u"", boxes,
                                          userdata::userDataManagerTexts()));
    EXPECT_EQ(gameStatus, 0);
    EXPECT_EQ(boxes.calls, std::vector<BoxCall>{tools[1].waitBox});
    EXPECT_TRUE(mutex.isHeld());
    EXPECT_TRUE(holdsFlock(getpid(), lock));
}

// This test program's file name, as a program holding the lock names itself.
std::string ownProgramName() {
    const std::string path = lumo::text::encodeFileName(lumo::core::getModulePath());
    return path.substr(path.find_last_of('/') + 1);
}

// A game started while another program holds its lock finds no game to hand
// its requests to: it names the companion that holds the lock, or, when the
// holder names nobody, says that no running game answered, and ends with 1.
TEST_F(CompanionsOnTheSampleTest, AGameStartedBesideACompanionSaysWhyItDoesNotStart) {
    const std::string inUse = "セーブデータは " + ownProgramName() + " が使用中です。";
    {
        FakeBoxes boxes;
        companion::CompanionContext context;
        lumo::core::SingleInstanceMutex mutex;
        ASSERT_TRUE(companion::startCompanion(context, mutex, sampleArgument(), u"", boxes,
                                              userdata::userDataManagerTexts()));
        ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", VELMARIN_SAMPLE}, {});
        const ProgramRun run = game.finish(60);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find(inUse), std::string::npos) << run.errors;
    }

    companion::CompanionContext sample;
    FakeBoxes boxes;
    ASSERT_TRUE(sample.init(sampleArgument(), u"", boxes, tov5settings::settingsToolTexts()));
    const std::string lock = lumo::core::makeRuntimePath(sample.globalAppId, ".lock");
    const int holder = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", VELMARIN_SAMPLE}, {});
    const ProgramRun run = game.finish(60);
    close(holder);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("起動中のゲームが応答しませんでした。"), std::string::npos) << run.errors;
}

// The modes the settings tool offers here, in place of the display's.
class FixedModes final : public tov5settings::DisplayModeSource {
public:
    std::vector<lumo::core::DisplayMode> displayModes() override { return {{800, 600, 60, 32}, {1024, 768, 75, 16}}; }
};

tov5settings::ScreenPageValues CompanionsOnTheSampleTest::okInTheSettingsTool(
    const std::function<void(tov5settings::ScreenPageControls&)>& change) {
    ScopedEnvironment tool;
    useToolRuntime(tool);
    FakeBoxes boxes;
    companion::CompanionContext context;
    lumo::core::SingleInstanceMutex mutex;
    EXPECT_TRUE(companion::startCompanion(context, mutex, sampleArgument(), u"", boxes,
                                          tov5settings::settingsToolTexts()));
    FixedModes modes;
    tov5settings::SettingsSheetModel sheet(context, modes, boxes);
    EXPECT_EQ(sheet.caption(), u"Velmarin Trialの設定");
    tov5settings::ScreenPageControls controls = sheet.open();
    change(controls);
    EXPECT_TRUE(sheet.apply(controls));
    EXPECT_TRUE(boxes.calls.empty());
    return sheet.page().values();
}

struct DisplayAsStarted {
    lumo::screen2d::FullscreenSettings settings;
    bool resizable = false;
};

// The display settings the game has taken when its first page waits.
DisplayAsStarted startTheGameAndLook(const std::string& home) {
    DisplayAsStarted seen;
    const SampleRun run = playSample(home, {PlayerStep::act(Awaits::kClickWait, [&seen](tov::AppSystem& system) {
        seen.settings = system.getScreen()->getFullscreenSettings();
        seen.resizable = system.getMainWindow()->isResizable();
        closeWindow();
    })});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    return seen;
}

// The settings tool opens with what the game stored at its exit; OK writes
// the page, and the game's next start takes every value of it: the full-screen
// mode, the stretch, and whether the window is resizable. The values written
// differ from those the game had before. (The full-screen values are a record
// of the process, so a game run before in this test program may have left
// them other than the defaults.)
TEST_F(CompanionsOnTheSampleTest, TheSettingsToolsOkIsWhatTheGameStartsWithNextTime) {
    const DisplayAsStarted before = startTheGameAndLook(home_.path());
    const std::int32_t method = (before.settings.fullscreenStretchMethod + 1) % 3;

    const auto written = okInTheSettingsTool([&](tov5settings::ScreenPageControls& controls) {
        // The page shows what the game stored when it ended.
        EXPECT_EQ(controls.windowResizable, before.resizable);
        controls.changeDisplayMode = true;
        // "自動", then 800x600, then 1024x768.
        controls.resolution = before.settings.fullscreenWidth == 800 ? 2 : 1;
        controls.fitScreen = true;
        controls.stretchKeepInside = method == 0;
        controls.stretchCover = method == 1;
        controls.stretchIgnoreAspect = method == 2;
        controls.windowResizable = !before.resizable;
    });
    ASSERT_NE(written.fullscreenWidth, 0);
    ASSERT_NE(written.fullscreenWidth, before.settings.fullscreenWidth);
    ASSERT_EQ(written.fullscreenStretchMethod, method);

    const DisplayAsStarted after = startTheGameAndLook(home_.path());
    EXPECT_EQ(after.resizable, !before.resizable);
    EXPECT_EQ(after.settings.fitInWindow, !before.resizable);
    EXPECT_TRUE(after.settings.changeDisplayMode);
    EXPECT_EQ(after.settings.fullscreenWidth, written.fullscreenWidth);
    EXPECT_EQ(after.settings.fullscreenHeight, written.fullscreenHeight);
    EXPECT_EQ(after.settings.fullscreenBitsPerPixel, written.fullscreenBits);
    EXPECT_EQ(after.settings.fullscreenRefreshRate, written.fullscreenFreq);
    EXPECT_EQ(after.settings.fullscreenStretchMethod, method);
    EXPECT_TRUE(after.settings.fitInFullscreen);
}

// The game draws its full-screen picture centred and unscaled for a stored
// stretch method of 3, which the settings tool offers no radio for: OK in the
// tool without a change keeps the method, and the game's next start has it.
TEST_F(CompanionsOnTheSampleTest, AStretchMethodTheToolDoesNotOfferOutlivesItsOk) {
    startTheGameAndLook(home_.path());
    {
        lumo::util::AppSettings stored(u"Velmarin", u"Trial");
        ASSERT_TRUE(stored.open(u"", false));
        stored.writeInt(lumo::util::kFullscreenStretchMethodKey, lumo::util::kStretchCentred);
        ASSERT_FALSE(stored.hasError());
    }
    okInTheSettingsTool([](tov5settings::ScreenPageControls&) {});
    EXPECT_EQ(startTheGameAndLook(home_.path()).settings.fullscreenStretchMethod, lumo::util::kStretchCentred);
}

// The game saves slot 1 on its second page; the save-data manager finds the
// game's save folder, backs it up into a zip that holds the slot as saved,
// deletes the saves and restores them from the zip; the game started with
// the restored slot comes back to that page.
TEST_F(CompanionsOnTheSampleTest, ARestoredBackUpBringsBackSlotOneWhichTheGameLoads) {
    std::string slot;
    std::string gameFolder;
    const SampleRun saving =
        playSample(home_.path(), {sample::clickAtWait(),
                                  PlayerStep::act(Awaits::kClickWait, [&slot, &gameFolder](tov::AppSystem& system) {
                                      const auto contexts = system.getContextManager();
                                      gameFolder = lumo::text::encodeFileName(contexts->getContextDirectory());
                                      slot = lumo::text::encodeFileName(contexts->makeSlotFilePath(1));
                                      EXPECT_TRUE(contexts->saveCurrentGame(u16(slot)));
                                      closeWindow();
                                  })});
    ASSERT_EQ(saving.failure, "");
    ASSERT_EQ(saving.exitCode, 0);
    ASSERT_EQ(saving.views.size(), 2u);
    const std::u16string savedPage = saving.views[1].text;
    ASSERT_NE(savedPage.find(sample::kInvitationEnd), std::u16string::npos) << utf8(savedPage);
    ASSERT_EQ(std::filesystem::path(slot).filename(), "slot001.sdt");
    const Bytes saved = readAll(slot);
    ASSERT_FALSE(saved.empty());

    const std::string zip = home_.file("待避.zip");
    {
        ScopedEnvironment tool;
        useToolRuntime(tool);
        FakeBoxes boxes;
        companion::CompanionContext context;
        lumo::core::SingleInstanceMutex mutex;
        ASSERT_TRUE(companion::startCompanion(context, mutex, sampleArgument(), u"", boxes,
                                              userdata::userDataManagerTexts()));
        userdata::finishInterruptedRestores(context);
        userdatatest::FakeDialogs dialogs;
        userdatatest::FakeOpener opener;
        userdata::MainController window(context, boxes, dialogs, opener);
        window.refreshFolder();
        EXPECT_TRUE(std::filesystem::equivalent(lumo::text::encodeFileName(window.folder()), gameFolder))
            << utf8(window.folder()) << " is not " << gameFolder;

        dialogs.backupZip = u16(zip);
        window.backUp();
        const ToolResult listed = runTool("/usr/bin/unzip -Z1 '" + zip + "'");
        EXPECT_EQ(listed.status, 0) << listed.output;
        EXPECT_NE(listed.output.find("slot001.sdt\n"), std::string::npos) << listed.output;
        const ToolResult unpacked = runTool("/usr/bin/unzip -p '" + zip + "' slot001.sdt > '" +
                                            home_.file("from-zip.sdt") + "'");
        EXPECT_EQ(unpacked.status, 0) << unpacked.output;
        EXPECT_EQ(readAll(home_.file("from-zip.sdt")), saved);

        boxes.answers = {true};
        window.remove();
        EXPECT_FALSE(std::filesystem::exists(slot));

        dialogs.restoreZip = u16(zip);
        boxes.answers = {true};
        window.restore();
        EXPECT_EQ(dialogs.succeeded, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(boxes.calls.size(), 2u) << "only the questions of the deletion and the restore";
    }
    EXPECT_EQ(readAll(slot), saved);

    // The game named the slot on its command line loads it: its first wait
    // is the saved page, not the sample's first.
    const SampleRun loading =
        playSample(home_.path(), {PlayerStep::act(Awaits::kClickWait, [](tov::AppSystem&) { closeWindow(); })},
                   {.fromTheTitle = false, .arguments = {slot}});
    EXPECT_EQ(loading.failure, "");
    EXPECT_EQ(loading.exitCode, 0);
    ASSERT_EQ(loading.views.size(), 1u);
    EXPECT_EQ(loading.views[0].text, savedPage);
    EXPECT_EQ(loading.views[0].position, saving.views[1].position);
    EXPECT_NE(loading.views[0].text, saving.views[0].text);
}

}  // namespace
}  // namespace velmarin::test
