/*
 * Checks how the game system picks the user data folder from the scenario's default kind and the
 * player's stored choice, and what shutdown saves. Each test opens a fresh system through the
 * fixture's openSystem with built game options. A settings text written beforehand with writeText
 * is read when the system opens. The key bindings are process-wide current state, which TearDown
 * clears after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "game/AppSystem.h"
#include "platform/log/Log.h"
#include "platform/util/UserDataDirectory.h"
#include "platform/util/UserFolders.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "toolkit/keys/KeyBindings.h"

using gametest::OptionEntries;
using gametest::OptionNode;
using gametest::u16;

namespace {

// Every settings text in these tests starts with this registry header and key; values follow as
// "name"=dword:hex lines.
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n";

class ExitDataTest : public gametest::SystemFixture {
protected:
    void TearDown() override {
        // The shutdown test installs its own current bindings; without this reset they would carry
        // into later tests.
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
        SystemFixture::TearDown();
    }
    std::u16string folderFor(const OptionEntries& options, bool create = false) {
        // Opens a fresh system for the options and asks for the folder of these two names; with
        // create the folders are made on the way.
        return openSystem(options).getUserFolderFor(u"Maker", u"Game", u"", create);
    }
    // Folder results end in a slash, so the expected scenario folder does too.
    std::u16string scenarioFolder() const { return u16(root_.path()) + u"/"; }
};

TEST_F(ExitDataTest, TheUserFolderFollowsTheStoredChoiceThenTheScenarioDefault) {
    // The expected path beside the scenario holds the user name, with this placeholder when the
    // platform gives none.
    const std::u16string user = lumo::util::getUserName().empty() ? u"UnknownUserName" : lumo::util::getUserName();
    const std::u16string dataFolder = u16(data()) + u"/Maker/Game/";
    const std::u16string underScenario = scenarioFolder() + u"UserData/" + user + u"/";
    const auto withDefault = [](std::int32_t kind) {
        return gametest::gameOptions({{"ContextDirTypeDefault", OptionNode::integer(kind)}});
    };
    // With no default, kind 2 or the unknown kind 7, the data folder is chosen; kind 3 gives a
    // per-user folder under UserData beside the scenario.
    EXPECT_EQ(folderFor(gametest::gameOptions()), dataFolder);
    EXPECT_EQ(folderFor(withDefault(2)), dataFolder);
    EXPECT_EQ(folderFor(withDefault(3)), underScenario);
    EXPECT_EQ(folderFor(withDefault(7)), dataFolder);
    // Kind 1 without a chosen folder falls through to kind 2.
    EXPECT_EQ(folderFor(withDefault(1)), dataFolder);
    EXPECT_EQ(openSystem(gametest::gameOptions()).getUserFolder(), dataFolder);
    EXPECT_EQ(openSystem(gametest::gameOptions()).getContextFileExtension(), u".sdt");
    EXPECT_EQ(openSystem(gametest::gameOptions({{"ContextFileDotExtension", OptionNode::text(u".sav")}}))
                  .getContextFileExtension(),
              u".sav");

    // The player's stored choice wins over the scenario's default.
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);
    // Stored kind 1 with a folder string wins over default 3, and the folder gains a trailing
    // slash.
    writeText(settingsFile(), std::string(kHeader) + "\"UserDataDirType\"=dword:00000001\n\"UserDataDirStr\"=\"" +
                                  chosen + "\"\n");
    EXPECT_EQ(folderFor(withDefault(3)), u16(chosen) + u"/");
    writeText(settingsFile(), std::string(kHeader) + "\"UserDataDirType\"=dword:00000003\n");
    EXPECT_EQ(folderFor(withDefault(2)), underScenario);
    writeText(settingsFile(), std::string(kHeader) + "\"UserDataDirType\"=dword:00000002\n");
    EXPECT_EQ(folderFor(withDefault(3)), dataFolder);

    // With create the folders are made; when none can be, the scenario's folder serves.
    EXPECT_EQ(folderFor(withDefault(2), true), dataFolder);
    EXPECT_TRUE(lumo::util::isFolder(dataFolder));
    // Clearing the stored choice and putting a file where UserData belongs makes creation fail, so
    // the scenario folder itself is returned.
    writeText(settingsFile(), kHeader);
    writeText(root_.file("UserData"), "a file in the way");
    EXPECT_EQ(folderFor(withDefault(3), true), scenarioFolder());
}

TEST_F(ExitDataTest, ShutdownWritesTheSettingsAndTheKeyBindings) {
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    // A value set here makes the saved dword 1 in the settings text below.
    system.getUserSettingManager()->findItem(u"FastForwardAlways")->setValue(1);
    lumo::zaf::KeyBindings bindings;
    bindings.addBinding(u"Basic.Enter", lumo::zaf::KeyStroke::parseWString(u"Ctrl+A"));
    lumo::zaf::KeyBindings::setCurrent(bindings);
    system.shutdown();

    const std::string text = readText(settingsFile());
    EXPECT_NE(text.find("\"FastForwardAlways\"=dword:00000001"), std::string::npos) << text;
    EXPECT_NE(text.find("\"UserMessageSpeed\"=dword:"), std::string::npos);
    // The bindings go under their own keybindings subkey, one "bindN" entry per binding in the
    // form command:stroke.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings]\n\"bind0\"=\"Basic.Enter:Ctrl+A\""),
              std::string::npos)
        << text;

    // The next start reads them back.
    lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
    tov::AppSystem& again = openSystem(gametest::gameOptions());
    ASSERT_TRUE(again.init());
    EXPECT_EQ(again.getUserSettingManager()->findItem(u"FastForwardAlways")->getValue(), 1);
    EXPECT_EQ(lumo::zaf::KeyBindings::getCurrent().getAllBindings(), bindings.getAllBindings());
}

TEST_F(ExitDataTest, ASettingsFolderThatCannotBeWrittenIsLogged) {
    const auto log = velmarin::test::captureLog(u"GameWarnings", lumo::log::kLevelWarning);
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    ASSERT_TRUE(system.init());
    // A file in place of the settings folder, put there after init, makes both shutdown writes
    // fail; each logs one warning, settings first.
    writeText(config() + "/Maker", "a file where the settings folder belongs");
    system.shutdown();
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines[0], u"The user settings could not be saved.");
    EXPECT_EQ(log->lines[1], u"The key bindings could not be saved.");
}

}  // namespace
