// The game program and its save folder as it finds them on disk: the saves
// and the log go only into a folder of the player's own that nobody else may
// write to (also through a link to one), and the log only into a plain file
// of its own, readable with the usual tools. A pipe in its place never holds
// the start, and a link planted in its place never takes the log's lines.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "platform/util/UserDataDirectory.h"
#include "tests/game/GameScenario.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/OwnedFolderCases.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace savefoldertest {

using velmarin::test::ChildProgram;
using velmarin::test::ForeignUserProcess;
using velmarin::test::ProgramRun;
using velmarin::test::TempDir;

std::string readText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = velmarin::test::readAll(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const std::string& text) {
    velmarin::test::writeAll(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The box the game shows before its window when save folders are passed
// over, as the log keeps it where no display can show it: the caption, each
// folder with why it is not used, where the saves go instead (or that nothing
// is saved), and the answer.
constexpr char kNotOwn[] = "次のフォルダは現在のユーザーのフォルダではないため、セーブフォルダとして使用しません。";
constexpr char kOthersMayWrite[] = "次のフォルダは他のユーザーも書き込めるため、セーブフォルダとして使用しません。";
constexpr char kNothingSaved[] = "使用できるフォルダがないため、セーブデータもログも保存されません。";

std::string keptIn(const std::string& folder) {
    return "代わりに次のフォルダにセーブデータとログを保存します。\n" + folder;
}

struct Refused {
    std::string why;
    std::string folder;
};

std::string refusedFolderBox(const std::vector<Refused>& refused, const std::string& end) {
    std::string box = "セーブフォルダ: ";
    for (const Refused& r : refused) box += r.why + "\n" + r.folder + "\n";
    return box + end + " [OK]\n";
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isPipe(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A player's home with a game that ends at once, and its default save folder
// made, so that the log is opened there at the start.
class GameSaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::writeScenario(scenario(), gametest::gameOptions());
        std::filesystem::create_directories(saveFolder());
        writeFile(notes(), "the player's own notes");
    }

    std::string scenario() const { return home_.file("game.sec5"); }
    std::string saveFolder() const { return home_.file("data/Maker/Game"); }
    std::string notes() const { return home_.file("notes.txt"); }

    void chooseFolder(const std::string& folder) {
        std::filesystem::create_directories(home_.file("config/Maker"));
        writeFile(home_.file("config/Maker/Game.reg"),
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n"
                  "\"UserDataDirType\"=dword:00000001\n\"UserDataDirStr\"=\"" + folder + "\"\n");
    }

    // The game named a save file that is not there: it starts anew and logs a warning.
    ProgramRun play() {
        ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", scenario(), home_.file("missing.sdt")},
                          velmarin::test::headlessHomeEnvironment(home_.path()));
        return game.finish(60);
    }

    static constexpr char kWarning[] = " could not be loaded; the game starts anew.\n";

    TempDir home_{"velmarin-save-folder"};
};

// Also when an earlier version left its log in UTF-16: that one is kept
// aside whole, and the new one is begun afresh.
TEST_F(GameSaveFolder, TheLogIsUtf8LinesThatTheUsualToolsRead) {
    const std::u16string earlierText = u"23-01-02 03:04:05 an entry of an earlier version\r\n";
    const std::string earlier(reinterpret_cast<const char*>(earlierText.data()), earlierText.size() * 2);
    for (const bool earlierLog : {false, true}) {
        SCOPED_TRACE(earlierLog ? "a UTF-16 log before" : "no log before");
        std::filesystem::remove(saveFolder() + "/user.log");
        if (earlierLog) writeFile(saveFolder() + "/user.log", earlier);
        const ProgramRun run = play();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string log = readText(saveFolder() + "/user.log");
        EXPECT_NE(log.find("The save file " + home_.file("missing.sdt") + kWarning), std::string::npos) << log;
        EXPECT_EQ(velmarin::test::runTool("/bin/grep -c 'could not be loaded' " + saveFolder() + "/user.log").output,
                  "1\n");
        EXPECT_EQ(log.find('\0'), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(saveFolder() + "/user.log.old"), earlierLog);
        if (earlierLog) {
            EXPECT_EQ(readText(saveFolder() + "/user.log.old"), earlier);
        }
    }
}

TEST_F(GameSaveFolder, AUserLogThatIsNotAPlainFileIsNeitherWaitedForNorWrittenThrough) {
    const std::string log = saveFolder() + "/user.log";
    const struct {
        const char* what;
        bool pipe;
    } planted[] = {{"a pipe nobody reads", true}, {"a link to the player's notes", false}};
    for (const auto& p : planted) {
        SCOPED_TRACE(p.what);
        std::filesystem::remove(log);
        if (p.pipe) {
            ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(symlink(notes().c_str(), log.c_str()), 0);
        }
        const ProgramRun run = play();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find("The log file " + log + " is not a plain file; nothing is written to it."),
                  std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(kWarning), std::string::npos) << run.errors;
        EXPECT_EQ(readText(notes()), "the player's own notes");
        EXPECT_EQ(isPipe(log), p.pipe);
    }
}

// A chosen save folder that someone else owns, or may write to, is not used:
// the game keeps its log and saves in the default folder, and a link planted
// in the chosen one is never written through. The player learns of it: the
// log in the folder used says which folder and why, and a box says it once
// before the window (the log keeps the box where no display can show it).
TEST_F(GameSaveFolder, AChosenFolderSomeoneElseControlsIsNotUsed) {
    const std::string shared = home_.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    // Another user's folder everyone may write to.
    const std::string foreign = ForeignUserProcess::foreignFolder(home_.file("foreign"), 0777);
    ASSERT_FALSE(foreign.empty());
    const struct {
        std::string folder;
        const char* why;
        const char* boxWhy;
    } cases[] = {
        {shared, "others may write to it.", kOthersMayWrite},
        {foreign, "it is not a folder of this user's own.", kNotOwn},
    };
    for (const auto& c : cases) {
        const std::string& folder = c.folder;
        SCOPED_TRACE(folder);
        const bool planted = folder != "/";
        if (planted) {
            ASSERT_EQ(symlink(notes().c_str(), (folder + "/user.log").c_str()), 0);
        }
        std::filesystem::remove(saveFolder() + "/user.log");
        chooseFolder(folder);
        const ProgramRun run = play();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string said = "The save folder " + folder + " is not used: " + c.why + "\n";
        EXPECT_EQ(countOf(run.errors, said), 1u) << run.errors;
        const std::string log = readText(saveFolder() + "/user.log");
        EXPECT_NE(log.find(kWarning), std::string::npos);
        EXPECT_EQ(countOf(log, said), 1u) << log;
        const std::string box = refusedFolderBox({{c.boxWhy, folder}}, keptIn(saveFolder()));
        EXPECT_EQ(countOf(run.errors, box), 1u) << run.errors;
        EXPECT_EQ(countOf(log, box), 1u) << log;
        EXPECT_EQ(readText(notes()), "the player's own notes");
        if (planted) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
        }
    }
}

// The first start after the player's chosen folder is refused, where the
// default folder is not there yet (no data folder at all): the game makes
// the default folder, closed to others, before it opens the log, so that the
// log says which folder was passed over and why from that very start on. A
// chosen folder that is used takes the log itself, and the default folder is
// not made.
TEST_F(GameSaveFolder, AFolderRefusedAtTheFirstStartIsKeptInTheLogOfTheNewFolder) {
    const std::string chosenFolders = home_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosenFolders);
    for (const velmarin::test::OwnedFolderCase& c : velmarin::test::kOwnedFolderCases) {
        SCOPED_TRACE(c.name);
        const std::string folder = velmarin::test::makeOwnedFolderCase(chosenFolders, c);
        if (folder.empty()) continue;  // another user's folder needs root
        std::filesystem::remove_all(home_.file("data"));
        chooseFolder(folder);
        const ProgramRun run = play();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        if (c.savesUsed) {
            EXPECT_EQ(run.errors.find(" is not used: "), std::string::npos) << run.errors;
            EXPECT_NE(readText(folder + "/user.log").find(kWarning), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(saveFolder()));
            continue;
        }
        const std::string said = "The save folder " + folder + " is not used: " +
                                 (c.foreign ? "it is not a folder of this user's own.\n" : "others may write to it.\n");
        EXPECT_EQ(countOf(run.errors, said), 1u) << run.errors;
        EXPECT_EQ(modeOf(saveFolder()), 0700u);
        const std::string log = readText(saveFolder() + "/user.log");
        EXPECT_EQ(countOf(log, said), 1u) << log;
        EXPECT_NE(log.find(kWarning), std::string::npos) << log;
        const std::string box =
            refusedFolderBox({{c.foreign ? kNotOwn : kOthersMayWrite, folder}}, keptIn(saveFolder()));
        EXPECT_EQ(countOf(log, box), 1u) << log;
        EXPECT_FALSE(std::filesystem::exists(folder + "/user.log"));
    }
}

// A save folder in the place of which stands a link (to a folder on another
// disk, say) is judged by the folder it leads to: the player's own folder is
// used; one that others may write to is not, when the player chose it.
TEST_F(GameSaveFolder, ALinkInTheSaveFoldersPlaceIsJudgedByWhereItLeads) {
    const struct {
        const char* what;
        bool chosen;  // else the default folder is the link
        mode_t mode;
        bool used;
    } cases[] = {
        {"the default folder, to a private folder", false, 0700, true},
        {"the default folder, to a folder others may write to", false, 0777, true},  // then closed to them
        {"a chosen folder, to a private folder", true, 0700, true},
        {"a chosen folder, to a folder others may write to", true, 0777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveFolder());
        std::filesystem::remove_all(home_.file("config"));
        const std::string disk = home_.file("disk");
        std::filesystem::remove_all(disk);
        ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
        ASSERT_EQ(chmod(disk.c_str(), c.mode), 0);
        const std::string link = c.chosen ? home_.file("chosen") : saveFolder();
        std::filesystem::remove(link);
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        ASSERT_EQ(symlink(disk.c_str(), link.c_str()), 0);
        if (c.chosen) {
            std::filesystem::create_directories(saveFolder());
            chooseFolder(link);
        }
        const ProgramRun run = play();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        if (c.used) {
            EXPECT_EQ(run.errors.find(" is not used: "), std::string::npos) << run.errors;
            EXPECT_NE(readText(disk + "/user.log").find(kWarning), std::string::npos);
            struct stat st {};
            ASSERT_EQ(stat(disk.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            EXPECT_NE(run.errors.find("The save folder " + link + " is not used: "), std::string::npos) << run.errors;
            EXPECT_TRUE(std::filesystem::is_empty(disk));
            EXPECT_NE(readText(saveFolder() + "/user.log").find(kWarning), std::string::npos);
        }
    }
}

// When no kind of save folder can be had, the scenario's folder stands in,
// but only under the same rule: the player's own folder takes the log (and
// the saves); in one that others may write to nothing is written, and the
// game says so, in a box too, as no log keeps it.
TEST_F(GameSaveFolder, TheScenariosFolderStandsInOnlyWhenItIsThePlayersOwn) {
    // The default folder and the one beside the scenario are files in the way.
    std::filesystem::remove_all(saveFolder());
    writeFile(saveFolder(), "in the way");
    std::string user = lumo::text::utf16ToUtf8(lumo::util::getUserName());
    if (user.empty()) user = "UnknownUserName";
    for (const mode_t mode : {0700, 0777}) {
        SCOPED_TRACE(mode == 0700 ? "private" : "others may write to it");
        const std::string folder = home_.file(mode == 0700 ? "private-game" : "shared-game");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        gametest::writeScenario(folder + "/game.sec5", gametest::gameOptions());
        ASSERT_EQ(mkdir((folder + "/UserData").c_str(), 0700), 0);
        writeFile(folder + "/UserData/" + user, "in the way");
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);
        ChildProgram game(VELMARIN_SYS_PROGRAM, {"-s", folder + "/game.sec5", home_.file("missing.sdt")},
                          velmarin::test::headlessHomeEnvironment(home_.path()));
        const ProgramRun run = game.finish(60);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const std::string said = "The save folder " + folder + " is not used: others may write to it.\n";
        const std::string nothingSaved = "No save folder can be used, the last one refused being " + folder +
                                         ": nothing is saved and no log file is written.\n";
        const std::vector<Refused> inTheWay = {{kNotOwn, saveFolder()}, {kNotOwn, folder + "/UserData/" + user}};
        if (mode == 0700) {
            EXPECT_EQ(run.errors.find(said), std::string::npos) << run.errors;
            const std::string log = readText(folder + "/user.log");
            EXPECT_NE(log.find(kWarning), std::string::npos);
            EXPECT_EQ(countOf(log, refusedFolderBox(inTheWay, keptIn(folder))), 1u) << log;
        } else {
            EXPECT_EQ(countOf(run.errors, said), 1u) << run.errors;
            EXPECT_EQ(countOf(run.errors, nothingSaved), 1u) << run.errors;
            std::vector<Refused> refused = inTheWay;
            refused.push_back({kOthersMayWrite, folder});
            EXPECT_EQ(countOf(run.errors, refusedFolderBox(refused, kNothingSaved)), 1u) << run.errors;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "game.sec5 and UserData";
        }
    }
}

}  // namespace savefoldertest
