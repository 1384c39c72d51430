// What outlives a run, as the system object reads it at start and writes it
// at exit: the persistent data with the player's questions when they cannot
// be read, the data of an earlier game as a start, the resume file and the
// save on exit.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"
#include "engine/readmarks/CpmCheckList.h"
#include "engine/settings/SettingItemResumeOnStartup.h"
#include "game/AppSystem.h"
#include "game/stage/Stage.h"
#include "game/stage/StaticStageInfo.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/usetime/UseTimeCounter.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/Object.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SystemContextFileBuilder.h"

namespace {

using gametest::OptionEntries;
using gametest::u16;
using velmarin::test::OptionNode;
using velmarin::test::SystemContextFileBuilder;
using Answer = tov::StartUpBox::Answer;
using Buttons = tov::StartUpBox::Buttons;
using Bytes = std::vector<std::uint8_t>;

// The title this game writes into its own persistent data file and expects when reading it; its
// UTF-16 units, the terminator included, also size the header prefix compared below.
constexpr char16_t kOwnTitle[] = u"TOV5 SYSTEM CONTEXT FILE::";

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty vector, since the
// stream iterator then starts at its end.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // Parent folders are created first, so a test can place a file before any run has made the
    // save folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Checks the entry itself, not what a link points to: a pipe, or a link whose target is gone,
// still counts as present.
bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

class PersistentDataTest : public gametest::SystemFixture {
protected:
    void TearDown() override {
        // The system object is released before the base fixture's teardown runs, so the base
        // teardown runs with it already gone.
        system_.reset();
        SystemFixture::TearDown();
    }
    std::string saveFolder() const { return data() + "/Maker/Game"; }
    // The file the system reads at start and writes at exit; tests plant damaged copies, pipes and
    // `.bad` neighbours beside it.
    std::string ownFile() const { return saveFolder() + "/persists.cfg"; }

    // A fresh system object whose boxes are recorded and answered in turn
    // (the box's default once the answers run out).
    tov::AppSystem& openRecorded(const OptionEntries& options, std::deque<Answer> answers = {}) {
        tov::AppSystem& system = openSystem(options);
        // Boxes from a system opened earlier in the same test are dropped, so the counts below
        // cover this start only.
        boxes_.clear();
        answers_ = std::move(answers);
        // The prompt records a copy of each box, then pops the next queued answer; the same answer
        // goes to a Yes/No question or an Ok notice alike.
        system.setStartUpPrompt([this](const tov::StartUpBox& box) {
            boxes_.push_back(box);
            if (answers_.empty()) return box.defaultAnswer;
            const Answer answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
        return system;
    }
    // One run: start, then the exit writes.
    bool run(const OptionEntries& options, std::deque<Answer> answers = {}) {
        tov::AppSystem& system = openRecorded(options, std::move(answers));
        // Shutdown runs even when the start failed, so the exit writes of a stopped start are
        // exercised as well.
        const bool started = system.init();
        system.shutdown();
        return started;
    }

    std::vector<tov::StartUpBox> boxes_;
    std::deque<Answer> answers_;
};

TEST_F(PersistentDataTest, AFirstStartIsSilentAndTheExitWritesTheOwnFile) {
    ASSERT_TRUE(run(gametest::gameOptions()));
    EXPECT_TRUE(boxes_.empty());
    ASSERT_TRUE(exists(ownFile()));
    const Bytes bytes = readBytes(ownFile());
    // The expected header is a built file cut after 2 × 27 + 4 = 58 bytes: 26 title characters
    // plus the terminator, at two bytes each, and four bytes more.
    const Bytes title = SystemContextFileBuilder(kOwnTitle, 0).cutAfter(2 * (std::size(kOwnTitle)) + 4);
    ASSERT_GE(bytes.size(), title.size());
    EXPECT_TRUE(std::equal(title.begin(), title.end(), bytes.begin()));
    // The next start reads it.
    tov::AppSystem& again = openRecorded(gametest::gameOptions());
    ASSERT_TRUE(again.init());
    EXPECT_TRUE(boxes_.empty());
    // A read result of 0 is taken as a file that reads whole; `readableOrAbsent` below relies on
    // the same rule.
    EXPECT_EQ(again.getContextManager()->readSystemContextFile(u16(ownFile()), kOwnTitle, 0), 0);
}

TEST_F(PersistentDataTest, DataThatCannotBeReadAreThePlayersQuestion) {
    const std::u16string opening = u"Failed to open persistent game data file. Do you want to continue?";
    const std::u16string reading = u"Failed to read persistent game data. Do you want to continue?";
    const std::u16string version = u"Unsupported version of persistent game data. Do you want to continue?";
    struct Case {
        const char* what;
        Bytes file;  // empty: a pipe in the file's place, which cannot be opened as data
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"a pipe", {}, opening},
        {"another title", SystemContextFileBuilder(u"TOV5 SYSTEM CONTEXT FILE:X:", 0).body({1}).build(), reading},
        {"a newer version", SystemContextFileBuilder(kOwnTitle, 1).body({1}).build(), version},
        {"a damaged body", SystemContextFileBuilder(kOwnTitle, 0).body({1, 2, 3}).build(), reading},
        {"cut short", SystemContextFileBuilder(kOwnTitle, 0).cutAfter(9), reading},
    };
    for (const Case& c : cases) {
        // Each damaged form is answered both ways: Yes must let the start go on with the data
        // marked loaded, and No must stop it.
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(c.what) + (answer == Answer::Yes ? " / Yes" : " / No"));
            // A fresh save folder and no settings file each time, so one pass's exit writes cannot
            // feed the next.
            std::filesystem::remove_all(saveFolder());
            std::filesystem::remove(settingsFile());
            std::filesystem::create_directories(saveFolder());
            if (c.file.empty())
                ASSERT_EQ(mkfifo(ownFile().c_str(), 0600), 0);
            else
                writeBytes(ownFile(), c.file);
            tov::AppSystem& system = openRecorded(gametest::gameOptions(), {answer});
            EXPECT_EQ(system.init(), answer == Answer::Yes);
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].caption, u"Error");
            EXPECT_EQ(boxes_[0].text, c.text);
            EXPECT_EQ(boxes_[0].buttons, Buttons::YesNo);
            // No is the default, so a prompt with no queued answer stops the start.
            EXPECT_EQ(boxes_[0].defaultAnswer, Answer::No);
            EXPECT_EQ(system.isPersistentDataLoaded(), answer == Answer::Yes);
            // A start the player stopped writes nothing at exit.
            const auto before = std::filesystem::last_write_time(ownFile());
            system.shutdown();
            if (answer == Answer::No) {
                EXPECT_EQ(std::filesystem::last_write_time(ownFile()), before);
                EXPECT_FALSE(exists(ownFile() + ".bad"));
                EXPECT_FALSE(exists(settingsFile()));
            }
        }
    }
}

// A holder that will not go back to its reset state.
class StubbornHolder : public tov::ContextHolder {
public:
    // Refusing the reset makes loading persistent data fail before any file is read.
    bool reset() override { return false; }
    // Writes one value, so a holder that saved would still leave bytes behind if any write
    // happened.
    void save(lumo::io::OutputStream& out) override { out.write(1); }
    bool load(lumo::io::InputStream&) override { return true; }
};

TEST_F(PersistentDataTest, HoldersThatRefuseToResetStopTheStartAfterANotice) {
    // The queued Yes goes to the Ok notice; the start stops anyway, since this box offers no
    // choice.
    tov::AppSystem& system = openRecorded(gametest::gameOptions(), {Answer::Yes});
    // Extensions are set up before the holder is added, and persistent data is loaded directly
    // rather than through a full start.
    ASSERT_TRUE(system.initGameExtensions());
    StubbornHolder stubborn;
    system.getContextManager()->addSystemHolder(&stubborn);
    EXPECT_FALSE(system.loadPersistentData());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, u"Error");
    EXPECT_EQ(boxes_[0].text, u"Failed to initialize persistent game data.");
    EXPECT_EQ(boxes_[0].buttons, Buttons::Ok);
    EXPECT_FALSE(system.isPersistentDataLoaded());
    system.shutdown();
    // A start that failed here writes neither the own file nor the settings file at exit.
    EXPECT_FALSE(exists(ownFile()));
    EXPECT_FALSE(exists(settingsFile()));
}

TEST_F(PersistentDataTest, AnUnreadableFileTheGameWentOnOverIsKeptAsideAtExit) {
    const Bytes damaged = SystemContextFileBuilder(kOwnTitle, 0).body({9, 9, 9}).build();
    writeBytes(ownFile(), damaged);
    // A stale `.bad` file is planted first, to show that the exit replaces it with the damaged
    // bytes the player went on over.
    writeBytes(ownFile() + ".bad", {1, 2});
    ASSERT_TRUE(run(gametest::gameOptions(), {Answer::Yes}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(readBytes(ownFile() + ".bad"), damaged);
    // The written file is read at the next start without a question.
    ASSERT_TRUE(run(gametest::gameOptions()));
    EXPECT_TRUE(boxes_.empty());
    // A start that read cleanly leaves the `.bad` copy as it was.
    EXPECT_EQ(readBytes(ownFile() + ".bad"), damaged);
}

TEST_F(PersistentDataTest, AnEarlierGamesDataStartTheGameAndTheOwnFolderIsWritten) {
    // The earlier game leaves its data behind.
    const OptionEntries earlierGame = {{"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
                                       {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)},
                                       {"Registry", gametest::registryMap(u"Maker", u"Earlier")},
                                       {"ContextTitle", OptionNode::text(u"Old")},
                                       {"SystemContextVersionCode", OptionNode::integer(3)},
                                       {"CPM_COUNT", OptionNode::integer(16)}};
    {
        tov::AppSystem& system = openRecorded(earlierGame);
        ASSERT_TRUE(system.init());
        system.getCpmCheckList()->markRead(5);
        system.shutdown();
    }
    const std::string earlierFile = data() + "/Maker/Earlier/persists.cfg";
    ASSERT_TRUE(exists(earlierFile));
    const Bytes earlierBytes = readBytes(earlierFile);
    // This game's own folder holds a file of a newer version.
    writeBytes(ownFile(), SystemContextFileBuilder(kOwnTitle, 4).body({1}).build());

    const OptionEntries options = gametest::gameOptions(
        {{"CPM_COUNT", OptionNode::integer(16)},
         {"InitialSystemContextSources",
          OptionNode::tuple({OptionNode::integer(7),
                             OptionNode::map({{"Application", OptionNode::text(u"Earlier")},
                                              {"ContextTitle", OptionNode::text(u"Old")},
                                              {"SystemContextVersionCode", OptionNode::integer(3)}}),
                             // The own folder again: listed once.
                             OptionNode::map({{"ContextTitle", OptionNode::text(u"Other")}})})}});
    tov::AppSystem& system = openRecorded(options);
    ASSERT_TRUE(system.init());
    EXPECT_TRUE(boxes_.empty());
    const auto& sources = system.getContextManager()->getSystemContextSources();
    // Only two sources remain: the third entry, with no application, names the own folder, which
    // already comes first with this game's title.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].folder, u16(saveFolder()) + u"/");
    EXPECT_EQ(sources[0].title, kOwnTitle);
    EXPECT_EQ(sources[1].folder, u16(data()) + u"/Maker/Earlier/");
    EXPECT_EQ(sources[1].title, u"TOV5 SYSTEM CONTEXT FILE:Old:");
    EXPECT_EQ(sources[1].versionCode, 3);
    EXPECT_TRUE(system.getCpmCheckList()->isRead(5));
    system.shutdown();
    // The earlier game's file is only read, never rewritten, while this game's exit writes its own
    // file at version 0.
    EXPECT_EQ(readBytes(earlierFile), earlierBytes);
    EXPECT_EQ(system.getContextManager()->readSystemContextFile(u16(ownFile()), kOwnTitle, 0), 0);
}

TEST_F(PersistentDataTest, ReadMarksSystemVariablesAndTheStagesInfoComeBack) {
    const OptionEntries options = gametest::gameOptions({{"CPM_COUNT", OptionNode::integer(16)}});
    {
        tov::AppSystem& system = openRecorded(options);
        ASSERT_TRUE(system.init());
        system.getCpmCheckList()->markRead(3);
        system.getCpmCheckList()->markRead(14);
        const auto& variables = system.getVariableManager()->systemVariables();
        // At least four bytes are needed for the 32-bit value stored at the start of the system
        // variables.
        ASSERT_GE(variables->size(), 4u);
        const std::int32_t y = 4242;
        // Copied byte by byte, so the storage needs no particular alignment; the same four bytes
        // are read back after the restart.
        std::memcpy(variables->data(), &y, 4);
        system.getStage()->staticInfo()->setLayerId(u"Hero", 17);
        system.shutdown();
    }
    tov::AppSystem& system = openRecorded(options);
    ASSERT_TRUE(system.init());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(system.getCpmCheckList()->isRead(3));
    EXPECT_TRUE(system.getCpmCheckList()->isRead(14));
    // Mark 4 stays clear, showing the restored set holds only marks 3 and 14 and not a filled
    // range.
    EXPECT_FALSE(system.getCpmCheckList()->isRead(4));
    std::int32_t y = 0;
    std::memcpy(&y, system.getVariableManager()->systemVariables()->data(), 4);
    EXPECT_EQ(y, 4242);
    EXPECT_EQ(system.getStage()->staticInfo()->layerIdFor(u"Hero"), 17);
}

// The chapter stands for the game's state: it goes with every saved game.
void setChapter(tov::AppSystem& system, const std::u16string& chapter) {
    system.getChapterSummarizer()->setChapter(chapter);
    // The history point must be recorded for the chapter to reach files written later; a failure
    // ends the calling test here.
    ASSERT_TRUE(system.getContextManager()->recordHistoryPoint());
}

std::u16string commentOf(tov::AppSystem& system, const std::string& path) {
    const auto summary = system.getContextManager()->readFileSummary(u16(path), nullptr);
    // Distinct markers for an unreadable file and a missing comment make a failed comparison show
    // which case it was.
    if (!summary) return u"(unreadable)";
    const auto comment = summary->findAs<tov::ContextSummaryString>("comment");
    return comment ? comment->getValue() : u"(none)";
}

class ResumeTest : public PersistentDataTest {
protected:
    std::string resumeFile() const { return saveFolder() + "/resume.cfg"; }
    // Starts, lets the scenario allow saving, sets the chapter and the
    // resume setting, and exits.
    void playAndExit(const OptionEntries& options, const std::u16string& chapter, bool resume) {
        tov::AppSystem& system = openRecorded(options);
        ASSERT_TRUE(system.init());
        // Saving is enabled before the chapter and the history point, since the exit writes a
        // resume or exit save only with a state to save.
        system.getSaveLoadGate()->saveCommands().setEnabled(true);
        setChapter(system, chapter);
        system.getResumeSetting()->setBool(resume);
        system.shutdown();
    }
};

TEST_F(ResumeTest, WithTheSettingOnTheNextStartGoesOnFromTheExitOnce) {
    playAndExit(gametest::gameOptions(), u"Chapter 9", true);
    ASSERT_TRUE(exists(resumeFile()));
    {
        tov::AppSystem& system = openRecorded(gametest::gameOptions());
        ASSERT_TRUE(system.init());
        // The resume file carries its own fixed comment, whatever the chapter.
        EXPECT_EQ(commentOf(system, resumeFile()), u"for Resume On Startup");
        EXPECT_EQ(system.getResumeFilePath(), u16(resumeFile()));
        ASSERT_TRUE(system.resumeOnStartup());
        EXPECT_EQ(system.getChapterSummarizer()->getChapter(), u"Chapter 9");
        // Loading the resume file removes it, so a second call in the same run finds nothing and
        // returns false.
        EXPECT_FALSE(exists(resumeFile()));
        // The setting was stored with the player's settings.
        EXPECT_TRUE(system.getResumeSetting()->getBool());
        EXPECT_FALSE(system.resumeOnStartup());
    }
    // The setting off: the exit leaves no resume file, and an old one goes.
    writeBytes(resumeFile(), {1, 2, 3});
    playAndExit(gametest::gameOptions(), u"Chapter 10", false);
    EXPECT_FALSE(exists(resumeFile()));
}

TEST_F(ResumeTest, AResumeFileThatCannotBeLoadedResetsTheGameAndIsKeptAside) {
    const Bytes damaged = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    writeBytes(resumeFile(), damaged);
    writeBytes(resumeFile() + ".bad", {1});
    tov::AppSystem& system = openRecorded(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    // A chapter is set first so the failed resume visibly resets the game state to an empty
    // chapter.
    setChapter(system, u"Somewhere");
    // The call reports true although the load failed: the file was found and handled, and the game
    // state was reset.
    ASSERT_TRUE(system.resumeOnStartup());
    EXPECT_EQ(system.getChapterSummarizer()->getChapter(), u"");
    EXPECT_FALSE(exists(resumeFile()));
    // The earlier `.bad` content is replaced by the unreadable resume bytes.
    EXPECT_EQ(readBytes(resumeFile() + ".bad"), damaged);
}

TEST_F(ResumeTest, AnEmptyResumeFileNameReadsWritesAndRemovesNothing) {
    const OptionEntries options = gametest::gameOptions({{"ResumeOnStartupFileName", OptionNode::text(u"")}});
    writeBytes(resumeFile(), {1, 2, 3});
    playAndExit(options, u"Chapter 1", true);
    // With an empty name the planted bytes survive an exit with resume on, and the next start
    // neither reads nor removes them.
    EXPECT_EQ(readBytes(resumeFile()), (Bytes{1, 2, 3}));
    tov::AppSystem& system = openRecorded(options);
    ASSERT_TRUE(system.init());
    EXPECT_EQ(system.getResumeFilePath(), u"");
    EXPECT_FALSE(system.resumeOnStartup());
    EXPECT_EQ(readBytes(resumeFile()), (Bytes{1, 2, 3}));
}

TEST_F(ResumeTest, TheScenarioNamesTheFilesInsideTheSaveFolderOnly) {
    const OptionEntries options =
        gametest::gameOptions({{"ResumeOnStartupFileName", OptionNode::text(u"../away.cfg")},
                               {"SaveOnExitEnabled", OptionNode::integer(1)},
                               {"SaveOnExitFileName", OptionNode::text(u"sub/exit.sdt")}});
    playAndExit(options, u"Chapter 1", true);
    // A name that climbs out of the save folder or into a subfolder is refused: nothing is
    // written, and both names read back empty.
    EXPECT_FALSE(exists(data() + "/Maker/away.cfg"));
    EXPECT_FALSE(exists(saveFolder() + "/sub"));
    tov::AppSystem& system = openRecorded(options);
    ASSERT_TRUE(system.init());
    EXPECT_EQ(system.getResumeFilePath(), u"");
    EXPECT_EQ(system.getSaveOnExitFileName(), u"");
}

TEST_F(ResumeTest, SaveOnExitWritesItsFileWithItsCommentAndPlayTimeAddsUp) {
    std::int64_t now = 1700000000;
    // The clock reads `now` by reference, so moving `now` shifts what the counter sees, both live
    // and at each exit.
    const auto clock = [&now] { return lumo::util::TimeStamp{now}; };
    const OptionEntries options = gametest::gameOptions({{"SaveOnExitEnabled", OptionNode::integer(1)}});
    {
        tov::AppSystem& system = openRecorded(options);
        // The clock is set before the start, so the counter's first reading comes from it.
        system.setPlayTimeClock(clock);
        ASSERT_TRUE(system.init());
        EXPECT_TRUE(system.isSaveOnExitEnabled());
        EXPECT_EQ(system.getSaveOnExitFileName(), u"onexit.sdt");
        system.getSaveLoadGate()->saveCommands().setEnabled(true);
        setChapter(system, u"Chapter 2");
        now += 100;
        system.shutdown();
        // The summary is read from the same system object after shutdown; its manager still reads
        // files.
        EXPECT_EQ(commentOf(system, saveFolder() + "/onexit.sdt"), u"Auto Saved On Exit");
    }
    {
        tov::AppSystem& system = openRecorded(options);
        system.setPlayTimeClock(clock);
        ASSERT_TRUE(system.init());
        // The first run counted 100 seconds; the second starts at that total and shows 125 live
        // after 25 more, without an exit.
        EXPECT_EQ(system.getUseTimeCounter()->getTotalSeconds(), 100);
        now += 25;
        EXPECT_EQ(system.getUseTimeCounter()->getTotalSeconds(), 125);
        system.shutdown();
    }
    tov::AppSystem& system = openRecorded(gametest::gameOptions(
        {{"SaveOnExitEnabled", OptionNode::integer(1)}, {"ContextFileDotExtension", OptionNode::text(u".sav")},
         {"SaveOnExitComment", OptionNode::text(u"Bye")}}));
    system.setPlayTimeClock(clock);
    ASSERT_TRUE(system.init());
    // Still 125: the second run stopped at 125 and the clock has not moved since.
    EXPECT_EQ(system.getUseTimeCounter()->getTotalSeconds(), 125);
    // The save-on-exit name takes the configured extension.
    EXPECT_EQ(system.getSaveOnExitFileName(), u"onexit.sav");
    system.getSaveLoadGate()->saveCommands().setEnabled(true);
    system.shutdown();
    EXPECT_EQ(commentOf(system, saveFolder() + "/onexit.sav"), u"Bye");
    // Off: nothing is written.
    std::filesystem::remove(saveFolder() + "/onexit.sdt");
    playAndExit(gametest::gameOptions(), u"Chapter 3", false);
    EXPECT_FALSE(exists(saveFolder() + "/onexit.sdt"));
}

int killMoments() {
    const char* text = std::getenv("VELMARIN_KILL_MOMENTS");
    // A missing, non-numeric or non-positive value gives 0, which falls back to ten kill moments.
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 10;
}

// Whether the file is absent or reads whole, checked by a manager of this
// game's names without any holder: the layout alone, body and end included.
bool readableOrAbsent(const std::string& path, bool persistent) {
    if (!exists(path)) return true;
    // A bare manager with no holders checks only the file layout, so loading has no effect on any
    // running game.
    tov::ContextManager reader;
    reader.setFileTitle(u"TOV5 GAME CONTEXT FILE::");
    // The flag picks the persistent read, title and version 0, for the own file, and a game load
    // for the resume and exit saves.
    if (persistent) return reader.readSystemContextFile(u16(path), kOwnTitle, 0) == 0;
    return reader.loadGame(u16(path));
}

// Exits killed while writing: every file is the old one or the new one. The
// game runs in a child process that writes its exit data over and over; it
// says when its first round is written, and is killed at a random moment after.
TEST_F(ResumeTest, AGameKilledWhileWritingItsExitDataLeavesEveryFileReadable) {
    const OptionEntries options = gametest::gameOptions({{"SaveOnExitEnabled", OptionNode::integer(1)}});
    // A damaged file the player went on over is among them.
    writeBytes(ownFile(), SystemContextFileBuilder(kOwnTitle, 0).body({7}).build());
    // A fixed seed makes the sleep lengths, and so the kill moments, the same on every run.
    std::mt19937 random(20261214);
    const std::vector<std::string> files = {ownFile(), resumeFile(), saveFolder() + "/onexit.sdt"};
    for (int moment = 0; moment < killMoments(); ++moment) {
        SCOPED_TRACE(moment);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never returns to the test framework; it writes until killed, and `_exit` codes
        // 3 and 4 tell its own failures apart in the parent's message.
        if (child == 0) {
            close(ready[0]);
            // Yes goes on over the damaged own file, so the child's exits also set aside a `.bad`
            // copy.
            tov::AppSystem& system = openRecorded(options, {Answer::Yes});
            if (!system.init()) _exit(3);
            system.getSaveLoadGate()->saveCommands().setEnabled(true);
            system.getResumeSetting()->setBool(true);
            for (int round = 0;; ++round) {
                system.getChapterSummarizer()->setChapter(u"Round " + u16(std::to_string(round)));
                system.getContextManager()->recordHistoryPoint();
                // Each round runs the exit writes again on the same system, with a new chapter, so
                // a kill can fall inside any of the three files' writes.
                system.shutdown();
                // Told once every file has been written whole, however slow
                // the machine; the kill then falls on a later round.
                const char started = 1;
                if (round == 0 && write(ready[1], &started, 1) != 1) _exit(4);
            }
        }
        // With the write end closed here, a child that dies before round 0 makes the read return 0
        // instead of blocking.
        close(ready[1]);
        char started = 0;
        ASSERT_EQ(read(ready[0], &started, 1), 1) << "the game did not write its first round";
        close(ready[0]);
        // Waits 0 to 40,000 microseconds, up to 40 ms, after the first full round before killing.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that exits on its own rather than by the signal reports the exit status in the
        // failure message.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself: " << WEXITSTATUS(status);
        // Index 0 is the own persistent file; the other two are game saves.
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(readableOrAbsent(files[i], i == 0)) << files[i];
    }
    // The runs wrote every file at least once.
    for (const std::string& file : files) EXPECT_TRUE(exists(file)) << file;
}

TEST(StartUpBoxTest, WithoutADisplayTheDefaultButtonAnswersAndTheLogKeepsTheBox) {
    const auto log = velmarin::test::captureLog(u"StartUpBoxes", lumo::log::kLevelWarning);
    // With no display the box answers with its default, whatever the buttons, and logs caption,
    // text and the chosen answer.
    tov::StartUpBox question{u"Error", u"Go on?", Buttons::YesNo, Answer::No};
    EXPECT_EQ(tov::showStartUpBox(question), Answer::No);
    question.defaultAnswer = Answer::Yes;
    EXPECT_EQ(tov::showStartUpBox(question), Answer::Yes);
    // An Ok notice logs its answer as "OK".
    EXPECT_EQ(tov::showStartUpBox({u"Notice", u"Done.", Buttons::Ok, Answer::Ok}), Answer::Ok);
    EXPECT_EQ(log->lines, (std::vector<std::u16string>{u"Error: Go on? [No]", u"Error: Go on? [Yes]",
                                                       u"Notice: Done. [OK]"}));
}

}  // namespace
