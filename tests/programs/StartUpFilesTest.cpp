// The game program's start over the files earlier runs left: a resume file
// wins over a save file named on the command line, a save file that cannot be
// loaded starts the game anew, an automatic save is offered back (also after
// a fault ended the game), and a start the player stops writes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "VelmarinSysApp.h"
#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "platform/text/Utf8.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/LogOutputsGuard.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SystemContextFileBuilder.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {
namespace {

using Answer = tov::StartUpBox::Answer;
using Buttons = tov::StartUpBox::Buttons;
using Bytes = std::vector<std::uint8_t>;

const std::string kScenario = std::string(VELMARIN_CHECK_SCENARIOS) + "/end_only.sec5";

constexpr char16_t kRecoveryCaption[] = u"自動セーブデータの復帰";
constexpr char16_t kRecoveryQuestion[] =
    u"自動セーブデータが見つかりました。\n"
    u"前回異常終了した場合は、このデータをロードすることで異常終了した場所の直前に戻れるかもしれません。\n"
    u"復帰を試みますか？";
constexpr char16_t kRecoveryFailed[] = u"申し訳ありません。復帰に失敗しました。\n";
constexpr char16_t kRecoveryDeclined[] =
    u"復帰しませんでした。\n"
    u"現在の自動セーブデータ(autosave.sdt.bak)は、ゲームを始めるか、プログラムを終了するまで変化しません。\n"
    u"必要なら今すぐファイルを別な場所にコピーしてください。";

std::string utf8Of(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct GameRun {
    int exitCode = -1;
    std::vector<tov::StartUpBox> boxes;
    std::u16string chapter;
};

class StartUpFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TempDir::makeFolder(home_.file("runtime"));
        std::filesystem::permissions(home_.file("runtime"), std::filesystem::perms::owner_all);
        environment_.set("XDG_DATA_HOME", home_.file("data"));
        environment_.set("XDG_CONFIG_HOME", home_.file("config"));
        environment_.set("XDG_RUNTIME_DIR", home_.file("runtime"));
        // The save folder, as the game names it.
        gametest::TestApp app;
        tov::AppSystem system;
        system.setApplication(&app);
        ASSERT_TRUE(system.openSecReader(lumo::text::utf8ToUtf16(kScenario)));
        ASSERT_TRUE(system.init());
        folder_ = utf8Of(system.getContextManager()->getContextDirectory());
    }

    // A game of this scenario at the chapter, saved under the name.
    std::string saveGame(const std::string& name, const std::u16string& chapter) {
        gametest::TestApp app;
        tov::AppSystem system;
        system.setApplication(&app);
        EXPECT_TRUE(system.openSecReader(lumo::text::utf8ToUtf16(kScenario)));
        EXPECT_TRUE(system.init());
        system.getChapterSummarizer()->setChapter(chapter);
        EXPECT_TRUE(system.getContextManager()->recordHistoryPoint());
        const std::string path = folder_ + name;
        EXPECT_TRUE(system.getContextManager()->saveGame(lumo::text::utf8ToUtf16(path)));
        return path;
    }

    // The program run to its end on the scenario with the further arguments,
    // its boxes recorded and answered in turn.
    GameRun play(std::vector<std::string> arguments, std::deque<Answer> answers = {}) {
        return start(kScenario, std::move(arguments), std::move(answers), true);
    }
    // The start alone (no main loop), for a scenario that waits for ever.
    GameRun start(const std::string& scenario, std::vector<std::string> arguments, std::deque<Answer> answers,
              bool toTheEnd) {
        std::vector<std::string> words = {VELMARIN_SYS_PROGRAM, "-s", scenario};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        lumo::core::initFromMain(static_cast<int>(argv.size()), argv.data());
        GameRun run;
        VelmarinSysApp app;
        app.getSystem()->setStartUpPrompt([&run, &answers](const tov::StartUpBox& box) {
            run.boxes.push_back(box);
            if (answers.empty()) return box.defaultAnswer;
            const Answer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        run.exitCode = toTheEnd ? app.play() : (app.init() ? 0 : 1);
        const auto chapter = app.getSystem()->getChapterSummarizer();
        run.chapter = chapter ? chapter->getChapter() : u"(no game)";
        return run;
    }

    // The start after a game of the scenario that left its automatic save
    // (chapter "Autosaved") asks whether to go on from it, and Yes does.
    void expectOfferedBackAtTheNextStart(const std::string& scenario) {
        const GameRun recovered = start(scenario, {}, {Answer::Yes}, false);
        EXPECT_EQ(recovered.exitCode, 0);
        ASSERT_EQ(recovered.boxes.size(), 1u);
        EXPECT_EQ(recovered.boxes[0].caption, kRecoveryCaption);
        EXPECT_EQ(recovered.boxes[0].text, kRecoveryQuestion);
        EXPECT_EQ(recovered.chapter, u"Autosaved");
    }

    // The games and saves made in this process fill the key maps.
    KeyMapsGuard keyMaps_;
    TempDir home_{"velmarin-start-files"};
    ScopedEnvironment environment_;
    // The game's start-up opens the user log of the save folder.
    velmarin::test::LogOutputsGuard logOutputs_;
    std::string folder_;
};

TEST_F(StartUpFilesTest, AResumeFileWinsOverTheCommandLineAndIsUsedOnce) {
    const std::string slot = saveGame("slot001.sdt", u"From the slot");
    saveGame("resume.cfg", u"Resumed");
    const GameRun resumed = play({slot});
    EXPECT_EQ(resumed.exitCode, 0);
    EXPECT_TRUE(resumed.boxes.empty());
    EXPECT_EQ(resumed.chapter, u"Resumed");
    EXPECT_FALSE(exists(folder_ + "resume.cfg"));
    // Without one the command line's save is where the game starts.
    const GameRun loaded = play({slot});
    EXPECT_EQ(loaded.exitCode, 0);
    EXPECT_EQ(loaded.chapter, u"From the slot");
    EXPECT_TRUE(exists(slot));
}

TEST_F(StartUpFilesTest, ASaveFileThatCannotBeLoadedStartsTheGameAnew) {
    const std::string slot = folder_ + "slot002.sdt";
    writeBytes(slot, {'n', 'o', 'p', 'e'});
    const GameRun run = play({slot});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.chapter, u"");
}

TEST_F(StartUpFilesTest, AnAutomaticSaveIsOfferedBackAndANormalEndRemovesIt) {
    const std::string autosave = folder_ + "autosave.sdt.bak";
    saveGame("autosave.sdt.bak", u"Before the crash");
    const GameRun yes = play({}, {Answer::Yes});
    EXPECT_EQ(yes.exitCode, 0);
    ASSERT_EQ(yes.boxes.size(), 1u);
    EXPECT_EQ(yes.boxes[0].caption, kRecoveryCaption);
    EXPECT_EQ(yes.boxes[0].text, kRecoveryQuestion);
    EXPECT_EQ(yes.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(yes.boxes[0].defaultAnswer, Answer::Yes);
    EXPECT_EQ(yes.chapter, u"Before the crash");
    EXPECT_FALSE(exists(autosave));

    saveGame("autosave.sdt.bak", u"Before the crash");
    const GameRun no = play({}, {Answer::No});
    EXPECT_EQ(no.exitCode, 0);
    ASSERT_EQ(no.boxes.size(), 2u);
    EXPECT_EQ(no.boxes[1].caption, kRecoveryCaption);
    EXPECT_EQ(no.boxes[1].text, kRecoveryDeclined);
    EXPECT_EQ(no.boxes[1].buttons, Buttons::Ok);
    EXPECT_EQ(no.chapter, u"");
    EXPECT_FALSE(exists(autosave));

    // The offer comes after a resume too, and Yes replaces that game.
    saveGame("autosave.sdt.bak", u"Automatic");
    saveGame("resume.cfg", u"Resumed");
    const GameRun both = play({}, {Answer::Yes});
    ASSERT_EQ(both.boxes.size(), 1u);
    EXPECT_EQ(both.chapter, u"Automatic");

    // A summary that reads over a body that does not: the failure is told
    // and the game starts anew.
    saveGame("autosave.sdt.bak", u"Broken");
    Bytes cut = readBytes(autosave);
    cut.resize(cut.size() - 10);
    writeBytes(autosave, cut);
    const GameRun failed = play({}, {Answer::Yes});
    ASSERT_EQ(failed.boxes.size(), 2u);
    EXPECT_EQ(failed.boxes[1].caption, kRecoveryCaption);
    EXPECT_EQ(failed.boxes[1].text, kRecoveryFailed);
    EXPECT_EQ(failed.boxes[1].buttons, Buttons::Ok);
    EXPECT_EQ(failed.chapter, u"");

    // One that cannot be read is not offered, and goes all the same.
    writeBytes(autosave, {1, 2, 3});
    const GameRun unreadable = play({});
    EXPECT_TRUE(unreadable.boxes.empty());
    EXPECT_FALSE(exists(autosave));
}

TEST_F(StartUpFilesTest, AStartThePlayerStopsEndsWithStatusOneAndWritesNothing) {
    const std::string persistent = folder_ + "persists.cfg";
    const std::string autosave = saveGame("autosave.sdt.bak", u"Kept");
    const Bytes autosaveBytes = readBytes(autosave);
    const Bytes damaged = SystemContextFileBuilder(u"TOV5 SYSTEM CONTEXT FILE:x:", 0).body({1}).build();
    writeBytes(persistent, damaged);
    std::filesystem::remove_all(home_.file("config"));
    const GameRun run = play({}, {Answer::No});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(readBytes(persistent), damaged);
    EXPECT_FALSE(exists(persistent + ".bad"));
    EXPECT_EQ(readBytes(autosave), autosaveBytes);
    EXPECT_FALSE(exists(home_.file("config")));
}

TEST_F(StartUpFilesTest, AGameKilledAfterItsAutomaticSaveIsOfferedItBackAtTheNextStart) {
    const std::string scenario = std::string(VELMARIN_CHECK_SCENARIOS) + "/autosave.sec5";
    const std::string autosave = folder_ + "autosave.sdt.bak";
    {
        // The scenario names its chapter, saves the automatic save and waits.
        ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", scenario}, {});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!exists(autosave) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.stop();
    }
    ASSERT_TRUE(exists(autosave));
    const Bytes saved = readBytes(autosave);

    const GameRun declined = start(scenario, {}, {Answer::No}, false);
    EXPECT_EQ(declined.exitCode, 0);
    ASSERT_EQ(declined.boxes.size(), 2u);
    EXPECT_EQ(declined.boxes[0].text, kRecoveryQuestion);
    EXPECT_EQ(declined.boxes[1].text, kRecoveryDeclined);
    EXPECT_EQ(declined.chapter, u"");
    // Left for the player to copy: only a normal end removes it.
    EXPECT_EQ(readBytes(autosave), saved);

    expectOfferedBackAtTheNextStart(scenario);
}

// A fault ends the game in an orderly way, and that is when the automatic
// save is wanted: it stays, and the next start offers it back.
TEST_F(StartUpFilesTest, AGameEndedByAFaultIsOfferedItsAutomaticSaveAtTheNextStart) {
    const std::string scenario = std::string(VELMARIN_CHECK_SCENARIOS) + "/autosave_fault.sec5";
    const std::string autosave = folder_ + "autosave.sdt.bak";
    const GameRun faulted = start(scenario, {}, {}, true);
    EXPECT_EQ(faulted.exitCode, 1);
    ASSERT_TRUE(exists(autosave));
    expectOfferedBackAtTheNextStart(scenario);
}

}  // namespace
}  // namespace velmarin::test
