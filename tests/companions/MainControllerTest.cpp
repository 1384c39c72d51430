#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ExternalOpener.h"
#include "programs/tov5_userdataman/core/MainController.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/ShownPath.h"
#include "programs/tov5_userdataman/core/Task.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/companions/FakeMainDialogs.h"
#include "tests/companions/UserDataTestSupport.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/LogOutputsGuard.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using userdatatest::FakeDialogs;
using userdatatest::FakeOpener;
using userdata::MainController;
using userdatatest::u16;
using userdatatest::u8;

namespace {

const BoxCall kCannotOpen{u"Error Report", u"フォルダを開けませんでした。", false};
const BoxCall kNoList{u"Error Report", u"待避ファイル一覧を作成出来ません出した。", false};
const BoxCall kNothingToBackUp{u"Error Report", u"待避するファイルがありません。", false};
const BoxCall kRestoreQuestion{u"Confirm",
                               u"復元すると現在のセーブデータは全て失われます。必要なら先にセーブデータの待避やセーブフォ"
                               u"ルダの切り替えを行ってください。\n\r\n\rセーブデータの復元を行いますか？",
                               true};
const BoxCall kDeleteQuestion{u"Confirm",
                              u"削除すると現在のセーブデータは全て失われます。必要なら先にセーブデータの待避やセーブフォ"
                              u"ルダの切り替えを行ってください。\n\rセーブデータの削除を行いますか？",
                              true};

class MainControllerTest : public userdatatest::SaveFolderTest {
protected:
    void writeSaves() {
        for (const char* name : {"a.sdt", "persists.cfg", "b.rep", "c.sdg", "user.log", "notes.txt"})
            userdatatest::writeFile(save(name), name);
    }

    FakeBoxes boxes;
    FakeDialogs dialogs;
    FakeOpener opener;
    MainController window{context, boxes, dialogs, opener};
};

}  // namespace

TEST_F(MainControllerTest, TheSaveFolderIsShownAndMadeWhenMissing) {
    const std::string folder = data() + "/Maker/Game";
    ASSERT_FALSE(std::filesystem::exists(folder));
    window.refreshFolder();
    EXPECT_EQ(window.folder(), u16(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(MainControllerTest, OpenHandsTheFolderItselfToTheOpener) {
    // A folder name whose bytes are no UTF-8 (shown replaced, opened as it is),
    // and a path longer than the Windows path size (neither cut).
    const std::string longPath = std::string(150, 'n') + "/" + std::string(150, 'n');
    for (const std::string& name : {std::string("plain"), std::string("saves \xff\xfe"), longPath}) {
        SCOPED_TRACE(name);
        const std::string folder = root_.file("chosen") + "/" + name;
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(folder)));
        opener.targets.clear();
        window.refreshFolder();
        EXPECT_EQ(u8(window.folder()), folder);
        window.openFolder();
        ASSERT_EQ(opener.targets.size(), 1u);
        EXPECT_EQ(u8(opener.targets[0]), folder);
        EXPECT_EQ(opener.folders[0], u"");
        EXPECT_TRUE(boxes.calls.empty());
    }
    EXPECT_EQ(userdata::shownPath(window.folder()), window.folder());
    ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(root_.file("chosen") + "/saves \xff\xfe")));
    window.refreshFolder();
    EXPECT_EQ(userdata::shownPath(window.folder()), u16(root_.file("chosen")) + u"/saves \uFFFD\uFFFD");
}

TEST_F(MainControllerTest, AnOpenerThatCannotStartShowsBox129) {
    opener.works = false;
    window.openFolder();
    EXPECT_EQ(opener.targets, (std::vector<std::u16string>{u16(data() + "/Maker/Game")}));
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kCannotOpen}));
}

TEST_F(MainControllerTest, TheFolderIsResolvedAgainAfterTheSwitchWhateverItsEnd) {
    window.refreshFolder();
    const std::string folder = root_.file("other");
    velmarin::test::TempDir::makeFolder(folder);
    // As a cancelled dialog: only the folder changed meanwhile.
    dialogs.whileSwitching = [&] { ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(folder))); };
    window.switchFolder();
    EXPECT_EQ(dialogs.switchDialogs, 1);
    EXPECT_EQ(window.folder(), u16(folder));

    // The folder shown went away: it is made again.
    std::filesystem::remove_all(config());
    std::filesystem::remove_all(data());
    dialogs.whileSwitching = nullptr;
    window.switchFolder();
    EXPECT_EQ(window.folder(), u16(data() + "/Maker/Game"));
    EXPECT_TRUE(std::filesystem::is_directory(data() + "/Maker/Game"));
}

// A chosen folder the game would not use either (one others may write to,
// another user's) is passed over for the default folder, which the window
// shows. A box says which folder was refused and why, and which is used
// instead: once for each refused folder, not at every later resolution.
TEST_F(MainControllerTest, ARefusedSaveFolderIsToldOnceInABox) {
    const std::string shared = root_.file("shared");
    velmarin::test::TempDir::makeFolder(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
    const std::string foreign = velmarin::test::ForeignUserProcess::foreignFolder(root_.file("foreign"));
    ASSERT_FALSE(foreign.empty());
    const std::u16string used = u16(data() + "/Maker/Game");
    const struct {
        std::string folder;
        std::u16string why;
    } cases[] = {
        {shared, u"次のフォルダは他のユーザーも書き込めるため、セーブフォルダとして使用しません。"},
        {foreign, u"次のフォルダは現在のユーザーのフォルダではないため、セーブフォルダとして使用しません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        boxes.calls.clear();
        // As the switch dialog ended: the folder is resolved again.
        dialogs.whileSwitching = [&] { ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(c.folder))); };
        window.switchFolder();
        EXPECT_EQ(window.folder(), used);
        const std::u16string text =
            c.why + u"\n" + u16(c.folder) + u"\n代わりに次のフォルダをセーブフォルダとして使用します。\n" + used;
        EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{{u"Error Report", text, false}}));

        boxes.calls.clear();
        dialogs.whileSwitching = nullptr;
        window.switchFolder();
        window.refreshFolder();
        window.openFolder();
        EXPECT_EQ(window.folder(), used);
        EXPECT_TRUE(boxes.calls.empty());
    }
}

// At the tool's start, a folder refused on the way is kept in the log of the
// folder used (the game's "user.log"), also where the tool has only just made
// that folder, closed to others: the game's start keeps it so too. Without a
// refusal no log is opened. The log held open, a deletion still removes it
// with the save data, and the save folder too.
TEST_F(MainControllerTest, AFolderRefusedAtTheStartIsKeptInTheLogOfTheFolderUsed) {
    const std::string shared = root_.file("shared");
    velmarin::test::TempDir::makeFolder(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
    const std::string foreign = velmarin::test::ForeignUserProcess::foreignFolder(root_.file("foreign"));
    ASSERT_FALSE(foreign.empty());
    const std::string used = data() + "/Maker/Game";
    const struct {
        const char* what;
        std::string chosen;
        std::string said;
    } cases[] = {
        {"no choice", "", ""},
        {"a folder others may write to", shared,
         "The save folder " + shared + " is not used: others may write to it.\n"},
        {"another user's folder", foreign,
         "The save folder " + foreign + " is not used: it is not a folder of this user's own.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const velmarin::test::LogOutputsGuard outputs;
        // No data folder at all: the game never ran.
        std::filesystem::remove_all(config());
        std::filesystem::remove_all(data());
        if (!c.chosen.empty()) {
            ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(c.chosen)));
        }
        EXPECT_EQ(u8(userdata::resolveSaveFolderAtStart(context).path), used);
        struct stat st {};
        ASSERT_EQ(stat(used.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        if (c.chosen.empty()) {
            EXPECT_FALSE(std::filesystem::exists(used + "/user.log"));
            continue;
        }
        const std::string log = userdatatest::snapshot(used)["user.log"];
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(log.find(c.said), log.rfind(c.said)) << log;

        boxes.calls.clear();
        window.refreshFolder();
        EXPECT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(userdatatest::snapshot(used)["user.log"], log);
        userdatatest::writeFile(save("a.sdt"), "a");
        boxes.answers = {true};
        dialogs.succeeded.clear();
        window.remove();
        EXPECT_EQ(dialogs.succeeded, (std::vector<bool>{true}));
        EXPECT_FALSE(std::filesystem::exists(used));
    }
}

TEST_F(MainControllerTest, BackUpNeedsSaveFilesAndAChosenZip) {
    saveFolder();
    userdatatest::writeFile(save("user.log"), "log");
    userdatatest::writeFile(save("A.SDT"), "not ours");
    window.backUp();
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kNothingToBackUp}));
    EXPECT_EQ(dialogs.backupChoosers, 0);

    boxes.calls.clear();
    writeSaves();
    window.backUp();  // the chooser is cancelled
    EXPECT_EQ(dialogs.backupChoosers, 1);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(dialogs.titles.empty());

    dialogs.backupZip = u16(root_.file("backup.zip"));
    window.backUp();
    EXPECT_EQ(dialogs.titles, (std::vector<std::u16string>{u"セーブデータの待避"}));
    EXPECT_EQ(dialogs.succeeded, (std::vector<bool>{true}));
    EXPECT_TRUE(std::filesystem::is_regular_file(root_.file("backup.zip")));
}

TEST_F(MainControllerTest, BackUpWithoutASaveFolderShowsBox130) {
    // Neither the user's data folder nor one beside the game can be had.
    context.manufacturer.clear();
    userdatatest::writeFile(root_.file("file"), "x");
    context.baseFolder = u16(root_.file("file") + "/");
    window.backUp();
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kNoList}));
    EXPECT_EQ(dialogs.backupChoosers, 0);
}

TEST_F(MainControllerTest, RestoreAsksFirstAndDoesNothingOnCancel) {
    writeSaves();
    const userdatatest::Tree before = userdatatest::snapshot(saveFolder());
    window.restore();  // the chooser is cancelled: no question
    EXPECT_EQ(dialogs.restoreChoosers, 1);
    EXPECT_TRUE(boxes.calls.empty());

    dialogs.restoreZip = u16(root_.file("backup.zip"));
    window.restore();  // Cancel
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kRestoreQuestion}));
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_EQ(userdatatest::snapshot(saveFolder()), before);

    // A back-up taken, the save data changed, then restored.
    dialogs.backupZip = dialogs.restoreZip;
    window.backUp();
    userdatatest::writeFile(save("a.sdt"), "changed");
    boxes.answers = {true};
    window.restore();
    EXPECT_EQ(dialogs.titles, (std::vector<std::u16string>{u"セーブデータの待避", u"セーブデータの復元"}));
    EXPECT_EQ(dialogs.succeeded, (std::vector<bool>{true, true}));
    EXPECT_EQ(userdatatest::snapshot(saveFolder()), before);
}

TEST_F(MainControllerTest, DeleteAsksFirstAndDoesNothingOnCancel) {
    writeSaves();
    const userdatatest::Tree before = userdatatest::snapshot(saveFolder());
    window.remove();
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kDeleteQuestion}));
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_EQ(userdatatest::snapshot(saveFolder()), before);

    boxes.answers = {true};
    window.remove();
    EXPECT_EQ(dialogs.titles, (std::vector<std::u16string>{u"セーブデータの削除"}));
    EXPECT_EQ(dialogs.succeeded, (std::vector<bool>{true}));
    EXPECT_EQ(userdatatest::snapshot(saveFolder()), (userdatatest::Tree{{"notes.txt", "notes.txt"}}));
}
