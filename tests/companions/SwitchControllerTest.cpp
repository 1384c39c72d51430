/*
 * Tests the controller of the dialog that chooses where saves are kept: it shows the stored kind
 * and folder text, checks the user's edits and stores them. Results are compared with what the
 * game's own lookup, getUserFolderFor, then returns. The fixture builds on SaveFolderTest, whose
 * context names Maker and Game with root/game/ as base folder. FakeBoxes records the error boxes,
 * and FakeFolderChooser answers a browse with a set text. A test calls open to get SwitchControls,
 * edits kind and folderText as a user would, then calls ok, browse or updateEnables. When ok
 * returns false the dialog stays open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/UserFolder.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/SwitchController.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "scenario/file/SecReader.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/companions/UserDataTestSupport.h"
#include "tests/support/ForeignUserProcess.h"
#include "tests/support/WorkingFolder.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using companiontest::OptionNode;
using userdata::SwitchControls;
using userdata::SwitchController;
using userdatatest::u16;
using userdatatest::u8;

namespace {

// Both error boxes have false as third field, like every other error box in these tests.
const BoxCall kNoSuchFolder{u"Error Report", u"指定されたディレクトリは存在しないかディレクトリではありません。", false};
const BoxCall kWriteFailed{u"Error Report", u"セーブフォルダを変更出来ませんでした。", false};

// Gives the same answer to every request and keeps each title it was asked with; the empty answer
// of a new chooser stands for a cancelled choice.
class FakeFolderChooser final : public userdata::FolderChooser {
public:
    std::u16string chooseFolder(std::u16string_view title) override {
        titles.emplace_back(title);
        return answer;
    }
    std::u16string answer;
    std::vector<std::u16string> titles;
};

class SwitchControllerTest : public userdatatest::SaveFolderTest {
protected:
    // The game's own view of the folder, through its scenario.
    std::u16string gameFolder() {
        // A scenario with the same registry names, so that the game's lookup reads the choice the
        // dialog stored.
        const std::string scenario = root_.file("game/game.sec5");
        companiontest::writeScenario(scenario, {{"Registry", companiontest::registryMap(u"Maker", u"Game")}});
        tov::SecReader reader;
        EXPECT_TRUE(reader.open(u16(scenario)));
        return tov::getUserFolderFor(&reader, u"Maker", u"Game", u"", false);
    }

    // Reads back from the settings what ok wrote.
    lumo::util::UserDataDirChoice stored() { return userdata::readSaveFolderChoice(context); }

    std::string elsewhere() {
        const std::string folder = root_.file("elsewhere");
        velmarin::test::TempDir::makeFolder(folder);
        return folder;
    }

    FakeBoxes boxes;
    FakeFolderChooser folders;
    // The dialog keeps context, boxes and folders, so it is declared after them: members are built
    // in declaration order.
    SwitchController dialog{context, boxes, folders};
};

}  // namespace

TEST_F(SwitchControllerTest, OpensOnTheStoredChoice) {
    struct Case {
        const char* what;
        // With 0 nothing is written, and open falls back to kind 2 with an empty text.
        std::int32_t storedKind;  // 0: nothing stored
        std::u16string storedText;
        SwitchControls shown;
    };
    // The edit is enabled only for kind 1; kinds 2 and 3 show their stored text disabled.
    const Case cases[] = {
        {"nothing stored: the default kind", 0, u"", {2, u"", false}},
        {"任意", 1, u"/some/folder", {1, u"/some/folder", true}},
        {"the user's data folder, with a text", 2, u"/kept", {2, u"/kept", false}},
        {"the program's folder", 3, u"", {3, u"", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the choice the previous case stored.
        std::filesystem::remove_all(config());
        if (c.storedKind != 0) { ASSERT_TRUE(userdata::writeSaveFolderChoice(context, c.storedKind, c.storedText)); }
        const SwitchControls shown = dialog.open();
        EXPECT_EQ(shown.kind, c.shown.kind);
        EXPECT_EQ(shown.folderText, c.shown.folderText);
        EXPECT_EQ(shown.folderEnabled, c.shown.folderEnabled);
    }
}

TEST_F(SwitchControllerTest, TheEditFollowsTheRadioOfTheChosenFolder) {
    SwitchControls controls = dialog.open();
    // Kind 0, no radio checked, disables the edit just as 2 and 3 do.
    for (std::int32_t kind : {1, 2, 3, 1, 0}) {
        controls.kind = kind;
        SwitchController::updateEnables(controls);
        EXPECT_EQ(controls.folderEnabled, kind == 1) << kind;
    }
}

TEST_F(SwitchControllerTest, TheChosenFolderMustExist) {
    // An empty text, a missing path and a regular file each give the same box, and nothing is
    // stored.
    for (const std::u16string& text : {std::u16string(), u16(root_.file("missing")), u16(root_.file("a-file"))}) {
        SCOPED_TRACE(u8(text));
        // Written again in each round so that a-file is there for its own case.
        userdatatest::writeFile(root_.file("a-file"), "x");
        boxes.calls.clear();
        SwitchControls controls = dialog.open();
        controls.kind = 1;
        controls.folderText = text;
        EXPECT_FALSE(dialog.ok(controls));  // the dialog stays open
        EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kNoSuchFolder}));
        EXPECT_FALSE(std::filesystem::exists(config() + "/Maker/Game.reg"));
    }
}

TEST_F(SwitchControllerTest, OkStoresTheKindAndTheTextWhichTheGameThenUses) {
    const std::string folder = elsewhere();
    SwitchControls controls = dialog.open();
    controls.kind = 1;
    controls.folderText = u16(folder);
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(stored().kind, 1);
    EXPECT_EQ(stored().folder, u16(folder));
    // The game adds a trailing slash to the stored folder; resolveSaveFolder gives it without one.
    EXPECT_EQ(gameFolder(), u16(folder + "/"));
    EXPECT_EQ(userdata::resolveSaveFolder(context).path, u16(folder));

    // The other kinds store the edit's text too; the game then leaves it aside.
    for (std::int32_t kind : {2, 3}) {
        // The text stays in the edit while only the kind changes.
        controls.kind = kind;
        EXPECT_TRUE(dialog.ok(controls));
        EXPECT_EQ(stored().kind, kind);
        EXPECT_EQ(stored().folder, u16(folder));
    }
    // Kind 3 was stored last, so the game takes UserData/<user name>/ under its base folder and
    // leaves the stored text aside.
    EXPECT_EQ(gameFolder(), u16(root_.file("game") + "/UserData/") + lumo::util::getUserName() + u"/");

    // No radio checked counts as the user's data folder.
    controls.kind = 0;
    EXPECT_TRUE(dialog.ok(controls));
    // Kind 0 is stored as 2, and the game then takes Maker/Game under the data folder.
    EXPECT_EQ(stored().kind, 2);
    EXPECT_EQ(gameFolder(), u16(data() + "/Maker/Game/"));
}

TEST_F(SwitchControllerTest, AFailingWriteIsReportedAndTheDialogCloses) {
    // The settings folder cannot be made: a file stands in its place.
    std::filesystem::remove_all(config());
    userdatatest::writeFile(config(), "not a folder");
    SwitchControls controls = dialog.open();
    controls.kind = 3;
    // ok returns true even though the write failed: the box reports the failure and the dialog
    // closes.
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kWriteFailed}));
}

TEST_F(SwitchControllerTest, BrowsingPutsTheChosenFolderIntoTheEdit) {
    SwitchControls controls = dialog.open();
    controls.kind = 1;
    dialog.browse(controls);  // cancelled
    EXPECT_EQ(folders.titles, (std::vector<std::u16string>{u"セーブフォルダの選択"}));
    // A cancelled choice leaves the edit as it was.
    EXPECT_EQ(controls.folderText, u"");

    folders.answer = u16(elsewhere());
    dialog.browse(controls);
    EXPECT_EQ(controls.folderText, folders.answer);
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_EQ(stored().folder, folders.answer);
}

TEST_F(SwitchControllerTest, AFolderNameThatIsNotUtf8IsShownReplacedButStoredAsItIs) {
    // \xff and \xfe are not valid UTF-8, and each one is shown as one U+FFFD.
    const std::string folder = root_.file("saves-\xff\xfe");
    velmarin::test::TempDir::makeFolder(folder);
    folders.answer = u16(folder);
    SwitchControls controls = dialog.open();
    controls.kind = 1;
    dialog.browse(controls);
    EXPECT_EQ(controls.folderText, u16(root_.file("saves-")) + u"\uFFFD\uFFFD");
    // The edit shows the replaced text, yet ok stores the folder's own bytes, and the game finds
    // the folder by them.
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_EQ(u8(stored().folder), folder);
    EXPECT_EQ(u8(gameFolder()), folder + "/");

    // As the dialog opens again, the stored bytes stand behind the edit too.
    std::filesystem::remove_all(config());
    ASSERT_TRUE(userdata::writeSaveFolderChoice(context, 1, u16(folder)));
    controls = dialog.open();
    // Opening from the stored bytes shows the same replaced text.
    EXPECT_EQ(controls.folderText, u16(root_.file("saves-")) + u"\uFFFD\uFFFD");
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_EQ(u8(stored().folder), folder);

    // A text the user typed over it is taken as typed.
    controls.folderText = u16(elsewhere());
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_EQ(stored().folder, u16(root_.file("elsewhere")));
}

TEST_F(SwitchControllerTest, AChosenFolderLongerThanTheWindowsPathSizeIsKeptWhole) {
    std::string folder = root_.file("long");
    while (folder.size() < 300) folder += "/" + std::string(40, 'd');
    // The loop above adds 41 bytes at a time until the path passes 300 bytes, more than the 260 of
    // the Windows MAX_PATH.
    std::filesystem::create_directories(folder);
    SwitchControls controls = dialog.open();
    controls.kind = 1;
    controls.folderText = u16(folder);
    EXPECT_TRUE(dialog.ok(controls));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(u8(stored().folder), folder);
    EXPECT_EQ(u8(gameFolder()), folder + "/");
}

TEST_F(SwitchControllerTest, TheUserDataRadioNamesTheDataFolder) {
    // The label for kind 2 shows the data folder's path in parentheses.
    EXPECT_EQ(SwitchController::userDataFolderLabel(), u"ユーザーデータフォルダ (" + u16(data()) + u")");
}

// A typed relative folder is the one beside the scenario, whatever folder the
// tool was started from, and it is stored absolute, so that the game finds
// the same folder.
TEST_F(SwitchControllerTest, ATypedRelativeFolderIsStoredAsTheFolderBesideTheScenario) {
    // The scenario lives in root/game, so saves beside it is root/game/saves.
    const std::string saves = root_.file("game/saves");
    velmarin::test::TempDir::makeFolder(saves);
    for (const char* working : {"one", "two"}) {
        SCOPED_TRACE(working);
        std::filesystem::create_directories(root_.file(working) + "/saves");
        // Each working folder holds a saves folder of its own, yet the folder stored is the one
        // beside the scenario.
        velmarin::test::WorkingFolder in(root_.file(working));
        std::filesystem::remove_all(config());
        SwitchControls controls = dialog.open();
        controls.kind = 1;
        controls.folderText = u"saves";
        EXPECT_TRUE(dialog.ok(controls));
        EXPECT_TRUE(boxes.calls.empty());
        // Stored as an absolute path, so the game does not depend on its own working folder.
        EXPECT_EQ(stored().folder, u16(saves));
        EXPECT_EQ(gameFolder(), u16(saves + "/"));
    }
    // One that is not there beside the scenario is refused, whatever the working folder holds.
    velmarin::test::WorkingFolder in(root_.file("one"));
    velmarin::test::TempDir::makeFolder(root_.file("one/only-here"));
    SwitchControls controls = dialog.open();
    controls.kind = 1;
    controls.folderText = u"only-here";
    // only-here exists only in the working folder, so the same box as for a missing folder
    // appears.
    EXPECT_FALSE(dialog.ok(controls));
    EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kNoSuchFolder}));
}

// Neither the game nor the tool would keep the saves where someone else may
// put, replace or remove files: such a folder is refused as it is chosen.
TEST_F(SwitchControllerTest, AFolderOthersMayWriteToIsRefused) {
    const BoxCall kShared{u"Error Report",
                          u"指定されたフォルダは他のユーザーのものか、他のユーザーも書き込めるため、セーブフォルダにはできません。",
                          false};
    const std::string shared = root_.file("shared");
    velmarin::test::TempDir::makeFolder(shared);
    // 0777 lets every user write into the folder.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string linked = root_.file("linked");
    // A link to the shared folder is refused as well, so the check looks at the folder the link
    // leads to.
    ASSERT_EQ(symlink(shared.c_str(), linked.c_str()), 0);
    // A folder that belongs to another user; an empty result means none could be made, and the
    // test stops.
    const std::string foreign = velmarin::test::ForeignUserProcess::foreignFolder(root_.file("foreign"));
    ASSERT_FALSE(foreign.empty());
    for (const std::string& folder : {shared, linked, foreign}) {
        SCOPED_TRACE(folder);
        boxes.calls.clear();
        SwitchControls controls = dialog.open();
        controls.kind = 1;
        controls.folderText = u16(folder);
        EXPECT_FALSE(dialog.ok(controls));  // the dialog stays open
        EXPECT_EQ(boxes.calls, (std::vector<BoxCall>{kShared}));
        // The refusal comes before anything is stored: no Maker/Game.reg.
        EXPECT_FALSE(std::filesystem::exists(config() + "/Maker/Game.reg"));
    }
}
