/*
 * Tests the task that deletes a game's save data, for each saved kind of save folder.
 * SaveFolderTest supplies the context, the scratch root and the folder helpers. choose writes the
 * folder choice to the game's key, fill puts three files in the save folder, and runDelete runs a
 * task to its end and expects success. The tests check which files and folders go and which stay,
 * and that a relative choice resolves beside the scenario.
 */
#include <gtest/gtest.h>

#include "engine/shell/UserFolder.h"
#include "platform/util/UserDataDirectory.h"
#include "programs/tov5_userdataman/core/DeleteSaveDataTask.h"
#include "scenario/file/SecReader.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/companions/UserDataTestSupport.h"
#include "tests/support/WorkingFolder.h"

using userdatatest::runToEnd;
using userdatatest::snapshot;
using userdatatest::u16;
using userdatatest::writeFile;

namespace {

class DeleteSaveDataTaskTest : public userdatatest::SaveFolderTest {
protected:
    void choose(std::int32_t kind, const std::string& folder) {
        lumo::util::UserDataDirectory request(context.manufacturer, context.application, context.category, false);
        // The choice goes to the key named by the context's manufacturer, application and
        // category, and must be written without error.
        request.writeRegistryChoice(kind, u16(folder));
        ASSERT_FALSE(request.hasError());
    }
    void fill() {
        // Each file holds its own name as content.
        for (const char* name : {"a.sdt", "persists.cfg", "user.log"}) writeFile(save(name), name);
    }
    void runDelete() {
        userdata::DeleteSaveDataTask task(context);
        runToEnd(task);
        EXPECT_TRUE(task.hasSucceeded());
    }
};

}  // namespace

TEST_F(DeleteSaveDataTaskTest, KindOneRemovesNoFolder) {
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);
    // Kind 1 uses the given folder as it stands.
    choose(1, chosen);
    ASSERT_EQ(saveFolder(), chosen);
    fill();
    runDelete();
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    // The folder stays, but all three save files are gone.
    EXPECT_TRUE(snapshot(chosen).empty());
}

TEST_F(DeleteSaveDataTaskTest, KindTwoRemovesTheSaveFolderAndNothingAbove) {
    // The folders above it stay, empty or not: they are the maker's, not the game's.
    choose(2, "");
    fill();
    const std::string folder = saveFolder();
    // Kind 2 resolves to data()/Maker/Game.
    ASSERT_EQ(folder, data() + "/Maker/Game");
    runDelete();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_directory(data() + "/Maker"));
    EXPECT_TRUE(std::filesystem::is_directory(data()));
}

TEST_F(DeleteSaveDataTaskTest, KindThreeKeepsUserData) {
    choose(3, "");
    fill();
    const std::string folder = saveFolder();
    // rfind with start 0 matches only at position 0, so this checks that the folder lies under
    // game/UserData/.
    ASSERT_EQ(folder.rfind(root_.file("game") + "/UserData/", 0), 0u) << folder;
    runDelete();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_directory(root_.file("game") + "/UserData"));
}

TEST_F(DeleteSaveDataTaskTest, OtherFilesKeepTheSaveFolder) {
    fill();
    // The deleter leaves a file it does not recognise, so the folder that holds it stays.
    writeFile(save("notes.txt"), "mine");
    userdata::DeleteSaveDataTask task(context);
    runToEnd(task);
    EXPECT_TRUE(task.hasSucceeded());
    EXPECT_EQ(snapshot(saveFolder()), (userdatatest::Tree{{"notes.txt", "mine"}}));
}

TEST_F(DeleteSaveDataTaskTest, ALinkGoesAndItsTargetStays) {
    const std::string outside = root_.file("outside.sdt");
    writeFile(outside, "elsewhere");
    // The link lies inside the save folder but points to a file outside it.
    std::filesystem::create_symlink(outside, save("link.sdt"));
    const std::string folder = saveFolder();
    runDelete();
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The folder goes with the link in it, while the file it pointed to is left as it was.
    EXPECT_EQ(snapshot(root_.path())["outside.sdt"], "elsewhere");
}

// A relative folder stored as the choice (settings of an earlier tool may hold
// a typed text) is the folder beside the scenario, for the tool and the game
// alike, whatever folder either was started from: deleting never reaches into
// the working folder.
TEST_F(DeleteSaveDataTaskTest, ARelativeChosenFolderIsBesideTheScenarioFromAnyWorkingFolder) {
    const std::string saves = root_.file("game/saves");
    velmarin::test::TempDir::makeFolder(saves);
    choose(1, "saves");
    const std::string scenario = root_.file("game/game.sec5");
    companiontest::writeScenario(scenario, {{"Registry", companiontest::registryMap(u"Maker", u"Game")}});
    tov::SecReader reader;
    ASSERT_TRUE(reader.open(u16(scenario)));
    for (const char* working : {"one", "two"}) {
        SCOPED_TRACE(working);
        const std::string others = root_.file(working) + "/saves";
        std::filesystem::create_directories(others);
        // A saves folder of the same name under the working folder, holding files that must
        // survive the delete.
        writeFile(others + "/editor.cfg", "someone else's settings");
        writeFile(others + "/build.log", "someone else's log");
        const userdatatest::Tree theirs = snapshot(root_.file(working));
        for (const char* name : {"a.sdt", "persists.cfg", "user.log"}) writeFile(saves + "/" + name, name);

        velmarin::test::WorkingFolder in(root_.file(working));
        EXPECT_EQ(saveFolder(), saves);
        // The game resolves the same choice to the same folder, with a trailing slash.
        EXPECT_EQ(tov::getUserFolderFor(&reader, u"Maker", u"Game", u"", false), u16(saves + "/"));
        runDelete();
        EXPECT_TRUE(snapshot(saves).empty());
        // Nothing under the working folder changed.
        EXPECT_EQ(snapshot(root_.file(working)), theirs);
    }
}
