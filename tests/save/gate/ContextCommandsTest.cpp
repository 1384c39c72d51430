// The save/load gate and the scenario's context commands, run through the
// decoder over a context manager and a scratch save folder: the gate after a
// new game, its switches in saved games, rotating saves, continue positions,
// the mode of 0x41, 0x46's choice of file, 0x42 of a missing file, and file
// names that would leave the save folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "engine/context/ContextSummaryItems.h"
#include "tests/save/gate/ContextCommandsFixture.h"
#include "tests/support/LogCapture.h"

namespace gatetest {
namespace {

using Executor = tov::ContextCmdExecutor;
using Load = tov::ContextManager::GameLoad;

// Each test gets a new fixture, so a fresh scratch save folder, context manager, gate and counting
// commands. The tests below call resetGame first and set the gate's switches themselves.
class ContextCommandsTest : public testing::Test, public ContextCommandsFixture {
protected:
    std::u16string path(const std::string& name) const { return velmarin::test::wide(saveFile(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(saveFile(name)); }
    void setDate(std::int64_t seconds) {
        // Replaces the date summarizer's item, so the next save is summarized with this time. The
        // rotating-save test relies on these dates to pick which file to replace.
        contexts.date.setItem(std::make_shared<tov::ContextSummaryDate>(lumo::util::TimeStamp{seconds}));
    }
    // The first holder's value in the file, -1 when it does not load.
    std::int32_t valueIn(const std::string& name) {
        // Loading overwrites contexts.first.value, so the live value is kept here and put back
        // afterwards. Later steps of a test then still see the value they set.
        const std::int32_t live = contexts.first.value;
        const bool loaded = contexts.manager.loadGame(path(name));
        const std::int32_t value = loaded ? contexts.first.value : -1;
        contexts.first.value = live;
        return value;
    }
    // Runs both switch commands in one program, each with key 0 set to 1 or 0.
    void switchGates(bool save, bool load) {
        run(CodeStream()
                .command(Executor::kSetSaveEnabled).intOperand(0, save ? 1 : 0).end()
                .command(Executor::kSetLoadEnabled).intOperand(0, load ? 1 : 0).end());
    }
};

TEST_F(ContextCommandsTest, AfterANewGameTheGateRefusesUntilTheScenarioOpensIt) {
    // The gate is opened before the reset so that the refusals below come from resetGame closing
    // it, not from a gate that was never opened.
    switchGates(true, true);
    ASSERT_TRUE(contexts.manager.resetGame());
    // A refused save returns false and writes no file, as the next line checks.
    EXPECT_FALSE(gate->saveGame(path("a.sdt"), u""));
    EXPECT_FALSE(exists("a.sdt"));
    EXPECT_EQ(gate->loadGame(path("a.sdt")), Load::kRefused);
    EXPECT_FALSE(commands.executeUserCmd(u"Save", {}));
    EXPECT_FALSE(commands.executeUserCmd(u"Load", {}));
    // Saving alone is opened: the Save command and gate saves now succeed, while loads are still
    // refused.
    switchGates(true, false);
    EXPECT_TRUE(commands.executeUserCmd(u"Save", {}));
    EXPECT_FALSE(commands.executeUserCmd(u"Load", {}));
    EXPECT_TRUE(gate->saveGame(path("a.sdt"), u""));
    EXPECT_EQ(gate->loadGame(path("a.sdt")), Load::kRefused);
    switchGates(true, true);
    EXPECT_TRUE(commands.executeUserCmd(u"Load", {}));
    EXPECT_EQ(gate->loadGame(path("a.sdt")), Load::kLoaded);
}

TEST_F(ContextCommandsTest, TheSwitchesAndTheModeGoWithASavedGame) {
    contexts.manager.resetGame();
    // Key 1 of kSetSaveEnabled turns on the mode that isSaveCurrentState reports. The save below
    // stores this mode together with both switches.
    run(CodeStream()
            .command(Executor::kSetSaveEnabled).intOperand(0, 1).intOperand(1, 1).end()
            .command(Executor::kSetLoadEnabled).intOperand(0, 1).end());
    ASSERT_TRUE(gate->saveGame(path("a.sdt"), u""));
    contexts.manager.resetGame();
    // The reset closes saving, clears the mode and disables the Save command once, so disableCount
    // becomes 1.
    EXPECT_FALSE(gate->saveCommands().isEnabled());
    EXPECT_FALSE(gate->isSaveCurrentState());
    EXPECT_EQ(save->disableCount(), 1);
    // Loading brings back the switches and the mode from the file, and the Save and Load commands
    // end with no disables left.
    ASSERT_TRUE(contexts.manager.loadGame(path("a.sdt")));
    EXPECT_TRUE(gate->saveCommands().isEnabled());
    EXPECT_TRUE(gate->loadCommands().isEnabled());
    EXPECT_TRUE(gate->isSaveCurrentState());
    EXPECT_EQ(save->disableCount(), 0);
    EXPECT_EQ(load->disableCount(), 0);
}

TEST_F(ContextCommandsTest, TheModeChoosesTheLastPointOrTheLiveState) {
    contexts.manager.resetGame();
    switchGates(true, true);
    // Value 1 is in the history point and value 2 is only live. With the mode off, the file holds
    // the point's value 1.
    contexts.first.value = 1;
    contexts.manager.recordHistoryPoint();
    contexts.first.value = 2;
    ASSERT_TRUE(gate->saveGame(path("point.sdt"), u""));
    // Key 1 alone turns the mode on. The next save then writes the live value 3 instead of the
    // last point.
    run(CodeStream().command(Executor::kSetSaveEnabled).intOperand(1, 1).end());
    contexts.first.value = 3;
    ASSERT_TRUE(gate->saveGame(path("live.sdt"), u""));
    EXPECT_EQ(valueIn("point.sdt"), 1);
    EXPECT_EQ(valueIn("live.sdt"), 3);
}

TEST_F(ContextCommandsTest, RotatingSavesFillEveryFileThenReplaceTheOldest) {
    contexts.manager.resetGame();
    // Key 7 = 3 rotates over three files named from the stem "auto.sdt". The first three saves
    // fill auto0, auto1 and auto2 with dates 300, 100 and 200. The fourth replaces the file with
    // the oldest date, auto1 (100), not auto0, which was written first.
    const std::int64_t dates[] = {300, 100, 200, 400};
    const char* const expected[] = {"auto0.sdt", "auto1.sdt", "auto2.sdt", "auto1.sdt"};
    for (int i = 0; i < 4; ++i) {
        setDate(dates[i]);
        contexts.first.value = 10 + i;
        run(CodeStream().command(Executor::kSave).operand(1, kAuto).intOperand(7, 3).end());
        EXPECT_EQ(valueIn(expected[i]), 10 + i) << i;
    }
    // Neither the stem itself nor a fourth index is ever written.
    EXPECT_FALSE(exists("auto.sdt"));
    EXPECT_FALSE(exists("auto3.sdt"));
}

// 0x40 with a continue position, then "after" as the chapter; at the position
// "resumed".
CodeStream saveWithResume(bool evenIfOff, std::int32_t* target) {
    // Program layout: the save with resume position key 3, then "after", then the end unit, then
    // "resumed" at the target. A save that works continues at the target; one that fails runs
    // "after" and stops at the end unit.
    CodeStream s;
    // Key 6 lets the save run while the gate's saving switch is off, which is the case after
    // resetGame.
    s.command(Executor::kSave).operand(1, kSaveName).intOperand(6, evenIfOff ? 1 : 0);
    const PositionOperand resume = PositionOperand::write(s, 3);
    s.end();
    s.command(Executor::kSetChapter).operand(0, kAfter).end().unit(26);
    *target = s.here();
    // The target is known only after the code before it is written, so the placeholder is patched
    // now. It has a fixed length, so no later offset moves.
    resume.patch(s, *target);
    s.command(Executor::kSetChapter).operand(0, kResumed).end();
    return s;
}

TEST_F(ContextCommandsTest, AGoodSaveContinuesAtItsPositionAndAFailedOneAfterTheCommand) {
    contexts.manager.resetGame();
    std::int32_t target = 0;
    run(saveWithResume(true, &target));
    EXPECT_EQ(chapter.getChapter(), u"resumed");
    ASSERT_TRUE(exists("save.sdt"));
    ASSERT_TRUE(contexts.manager.loadGame(path("save.sdt")));
    // PositionHolder wrote the decoder's position during the save, so the file records where the
    // game continues.
    EXPECT_EQ(position.loaded, target) << "the saved game resumes there";

    std::filesystem::remove(saveFile("save.sdt"));
    contexts.manager.resetGame();
    // With key 6 = 0 and saving off after the reset, the save is refused. No file appears and
    // execution falls through to "after".
    run(saveWithResume(false, &target));
    EXPECT_EQ(chapter.getChapter(), u"after");
    EXPECT_FALSE(exists("save.sdt"));
}

TEST_F(ContextCommandsTest, WithoutANewPointTheLastPointIsSaved) {
    contexts.manager.resetGame();
    contexts.first.value = 5;
    contexts.manager.recordHistoryPoint();
    contexts.first.value = 6;
    // Key 4 = 0 saves without recording a new point, so the file holds the last point's value 5.
    // Without key 4 the file holds the live value 6, as the next save shows.
    run(CodeStream().command(Executor::kSave).operand(1, kSaveName).intOperand(4, 0).end());
    EXPECT_EQ(valueIn("save.sdt"), 5);
    run(CodeStream().command(Executor::kSave).operand(1, kSaveName).end());
    EXPECT_EQ(valueIn("save.sdt"), 6);
}

TEST_F(ContextCommandsTest, ExtensionSlotAndCommentBuildTheFile) {
    contexts.manager.resetGame();
    // Key 5 = 1 adds the extension to the stem "save", giving "save.sdt", and key 2 stores "note"
    // as the summary's "comment" item. Key 0 = 7 picks slot file "slot007.sdt", zero-padded to
    // three digits.
    run(CodeStream()
            .command(Executor::kSave).operand(1, kSaveStem).intOperand(5, 1).operand(2, kNote).end()
            .command(Executor::kSave).intOperand(0, 7).end());
    EXPECT_TRUE(exists("save.sdt"));
    EXPECT_TRUE(exists("slot007.sdt"));
    const auto summary = contexts.manager.readFileSummary(path("save.sdt"), nullptr);
    ASSERT_TRUE(summary);
    const auto note = summary->findAs<tov::ContextSummaryString>("comment");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->getValue(), u"note");
}

TEST_F(ContextCommandsTest, WithoutAFileTheSaveScreenOpensWhileAllowed) {
    contexts.manager.resetGame();
    // Without a file name the command runs the Save user command (runs counts it). By default this
    // happens even though saving is off after the reset.
    run(CodeStream().command(Executor::kSave).end());
    EXPECT_EQ(save->runs, 1) << "key 6 lets the screen open while saving is off";
    // Key 6 = 0 withdraws that allowance, so the screen does not open and runs stays 1.
    run(CodeStream().command(Executor::kSave).intOperand(6, 0).end());
    EXPECT_EQ(save->runs, 1);
    run(CodeStream().command(Executor::kLoad).end());
    EXPECT_EQ(load->runs, 1);
}

// 0x46 over slot 3 (present) and "missing.sdt" in either order: the later wins.
TEST_F(ContextCommandsTest, TheFileTestTakesTheLaterOfSlotAndName) {
    contexts.manager.resetGame();
    // The slot file is written straight through the manager, past the gate, so only the file test
    // decides the branch.
    ASSERT_TRUE(contexts.manager.saveGame(contexts.manager.makeSlotFilePath(3)));
    for (const bool slotLast : {true, false}) {
        CodeStream s;
        s.command(Executor::kTestFile);
        // Key 0 holds the branch taken when the file exists, key 1 the one taken when it is
        // missing. Key 2 names slot 3 and key 3 names "missing.sdt".
        const PositionOperand present = PositionOperand::write(s, 0);
        const PositionOperand missing = PositionOperand::write(s, 1);
        if (slotLast) {
            s.operand(3, kMissing).intOperand(2, 3);
        } else {
            s.intOperand(2, 3).operand(3, kMissing);
        }
        s.end().unit(26);
        present.patch(s, s.here());
        s.command(Executor::kSetChapter).operand(0, kResumed).end().unit(26);
        missing.patch(s, s.here());
        s.command(Executor::kSetChapter).operand(0, kAfter).end();
        run(s);
        // With the slot last the file exists and the program reaches "resumed"; with the name last
        // it reaches "after".
        EXPECT_EQ(chapter.getChapter(), slotLast ? u"resumed" : u"after") << slotLast;
    }
}

TEST_F(ContextCommandsTest, LoadingAMissingFileStartsTheGameOver) {
    contexts.manager.resetGame();
    switchGates(true, true);
    contexts.first.value = 9;
    // Loading a missing file resets the game. The value returns to 0, saving closes and the
    // history is back at position 1.
    run(CodeStream().command(Executor::kLoad).operand(1, kMissing).end());
    EXPECT_EQ(contexts.first.value, 0);
    EXPECT_FALSE(gate->saveCommands().isEnabled());
    EXPECT_EQ(contexts.manager.getHistoryPosition(), 1);
}

TEST_F(ContextCommandsTest, AHistoryPointCommandRecordsOne) {
    contexts.manager.resetGame();
    // The limit of 4 is above the 3 entries expected, so no entry is dropped. After the reset the
    // history is at position 1, and each command, with or without a key 7 comment, adds one.
    contexts.manager.setHistoryLimit(4);
    run(CodeStream().command(Executor::kRecordHistoryPoint).operand(7, kNote).end()
            .command(Executor::kRecordHistoryPoint).end());
    EXPECT_EQ(contexts.manager.getHistoryPosition(), 3);
    EXPECT_EQ(contexts.manager.getHistory().size(), 3u);
}

// Every file below the scratch folder with its size and change time.
std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> listing(const std::string& root) {
    // Each path maps to its size and change time in nanoseconds. Comparing two listings therefore
    // shows any file created, removed or rewritten.
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // lstat describes a link itself rather than what it points to, so a link created under the
        // folder also shows up as a new entry.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        files[entry.path().string()] = {static_cast<std::uintmax_t>(st.st_size),
                                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return files;
}

TEST_F(ContextCommandsTest, NamesThatLeaveTheSaveFolderTouchNoFile) {
    contexts.manager.resetGame();
    switchGates(true, true);
    // A save file next to the save folder that "../x.sdt" would reach.
    contexts.first.value = 77;
    // Value 77 is written to x.sdt next to the save folder. A save or load that reached "../x.sdt"
    // would change this file or the game's value.
    ASSERT_TRUE(contexts.manager.saveGame(velmarin::test::wide(contexts.dir.file("x.sdt"))));
    // The subfolder "a" exists so that "a/b.sdt" could actually be created if the name were
    // followed.
    std::filesystem::create_directory(saveFile("a"));
    const std::vector<std::u16string> names = {u"../x.sdt", u"/x.sdt", u"a/b.sdt", u"a\\b.sdt", u"..",
                                               u".", std::u16string(u"x\0.sdt", 6)};
    for (const std::u16string& name : names) {
        const std::string label = lumo::text::utf16ToUtf8(name);
        std::vector<std::u16string> strings = kStrings;
        strings.push_back(name);
        // The hostile name is appended after the seven fixed strings, so its index is
        // kStrings.size(), which is 7.
        const std::string hostile = "CALL_NATIVE 3, " + std::to_string(kStrings.size());
        const auto before = listing(contexts.dir.path());
        // Each refused name is expected to log one warning under "gate". The count grows by two,
        // three and four across the three commands.
        const auto log = velmarin::test::captureLog(u"gate", lumo::log::kLevelWarning);

        // 0x40 fails, plain and rotating: it goes on after the command, not
        // at its position.
        for (const std::int32_t rotating : {0, 3}) {
            CodeStream s;
            // Both a plain save (key 7 = 0) and a rotating save (key 7 = 3) are tried with the
            // same name.
            s.command(Executor::kSave).operand(1, hostile).intOperand(7, rotating);
            const PositionOperand resume = PositionOperand::write(s, 3);
            s.end().command(Executor::kSetChapter).operand(0, kAfter).end().unit(26);
            resume.patch(s, s.here());
            s.command(Executor::kSetChapter).operand(0, kResumed).end();
            s.unit(26);
            world = std::make_unique<velmarin::test::ExecutorWorld>(s.bytes, strings);
            world->run({executor.get()});
            EXPECT_EQ(chapter.getChapter(), u"after") << label << " " << rotating;
        }
        EXPECT_EQ(log->lines.size(), 2u) << label;

        // 0x46 branches to "missing".
        CodeStream t;
        t.command(Executor::kTestFile);
        const PositionOperand present = PositionOperand::write(t, 0);
        const PositionOperand missing = PositionOperand::write(t, 1);
        // Only key 3 is given, so the hostile name alone decides. Refusing it counts as a missing
        // file, which leads to "note".
        t.operand(3, hostile).end().unit(26);
        present.patch(t, t.here());
        t.command(Executor::kSetChapter).operand(0, kResumed).end().unit(26);
        missing.patch(t, t.here());
        t.command(Executor::kSetChapter).operand(0, kNote).end().unit(26);
        world = std::make_unique<velmarin::test::ExecutorWorld>(t.bytes, strings);
        world->run({executor.get()});
        EXPECT_EQ(chapter.getChapter(), u"note") << label;
        EXPECT_EQ(log->lines.size(), 3u) << label;

        // 0x42 starts the game over instead of loading anything.
        contexts.first.value = 5;
        CodeStream u;
        u.command(Executor::kLoad).operand(1, hostile).end().unit(26);
        world = std::make_unique<velmarin::test::ExecutorWorld>(u.bytes, strings);
        world->run({executor.get()});
        EXPECT_EQ(contexts.first.value, 0) << label;
        EXPECT_EQ(log->lines.size(), 4u) << label;

        // Nothing under the scratch folder was created, removed or rewritten by any of the three
        // commands.
        EXPECT_EQ(listing(contexts.dir.path()), before) << label;
        // The refused load reset the game and closed the gate, so both switches are reopened for
        // the next name.
        switchGates(true, true);
    }
}

}  // namespace
}  // namespace gatetest
