/*
 * Tests how the engine picks the game's user folder. getUserFolderFor falls back to
 * data()/Maker/Game, plus the category when one is given. That changes once UserDataDirectory
 * records a choice, which is kept as Registry Editor text in config()/Maker/Game.reg.
 * findUserFolderToLogIn reports each refused choice with its reason. It returns the default folder
 * or, if that cannot be made, a UserData/<user> folder beside the scenario file, and it creates
 * the returned folder only when a refusal occurred. Every returned path ends in '/'.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/UserFolder.h"
#include "platform/text/Utf8.h"
#include "platform/util/UserDataDirectory.h"
#include "scenario/file/SecReader.h"
#include "tests/engine/shell/ShellTestSupport.h"
#include "tests/platform/SettingsFolderFixture.h"

using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;

namespace {

// The fixture's config(), data() and root_ folders keep each test's settings and data apart.
class UserFolderTest : public velmarin::test::SettingsFolderFixture {};

// The save-data manager switches the folder; the game finds its saves there from then on.
TEST_F(UserFolderTest, AFolderChosenByTheCompanionIsTheGamesUserFolder) {
    // The name holds a space and double quotes, so the .reg text must show them escaped as \"
    // inside the quoted string.
    const std::string chosen = root_.file("saves \"1\"");
    velmarin::test::TempDir::makeFolder(chosen);
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", false)),
              data() + "/Maker/Game/cat/");

    lumo::util::UserDataDirectory companion(u"Maker", u"Game", u"cat", false);
    // The type and path given here appear in the file as UserDataDirType and UserDataDirStr.
    companion.writeRegistryChoice(1, utf8ToUtf16(chosen));
    ASSERT_FALSE(companion.hasError());

    // The category forms the last part of the section key. The dword is printed as eight hex
    // digits.
    EXPECT_EQ(readText(config() + "/Maker/Game.reg"),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\cat]\n"
              "\"UserDataDirType\"=dword:00000001\n"
              "\"UserDataDirStr\"=\"" + root_.path() + "/saves \\\"1\\\"\"\n"
              "\n");
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", false)), chosen + "/");
    // With a stored choice, the last argument makes no difference here.
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", true)), chosen + "/");
    // Another category keeps its own choice.
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"", false)), data() + "/Maker/Game/");
}

// The folder the game's start opens its log in. Where a folder was refused
// on the way, the folder used is made when missing, closed to others, so that
// its log keeps why; where that folder cannot be made, the one the making goes
// on to is used, as the saves will be. Without a refusal nothing is made.
TEST_F(UserFolderTest, TheStartMakesTheFolderItLogsInOnlyWhereAFolderWasRefused) {
    using lumo::util::FolderRefusal;
    using lumo::util::RefusedSaveFolder;
    // The scenario is written to disk and opened by path because the last fallback folder,
    // UserData/<user>, sits beside the scenario file.
    const std::string scenario = root_.file("game/game.sec5");
    velmarin::test::TempDir::makeFolder(root_.file("game"));
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .options(velmarin::test::OptionNode::map({{"Registry", shelltest::registryMap(u"Maker", u"Game")}}))
        .code({26});
    builder.writeTo(scenario);
    tov::SecReader reader;
    ASSERT_TRUE(reader.open(utf8ToUtf16(scenario)));
    const std::string shared = root_.file("shared");
    velmarin::test::TempDir::makeFolder(shared);
    // 0770 lets the group write, which is why choosing this folder is refused with
    // kOthersMayWrite.
    ASSERT_EQ(chmod(shared.c_str(), 0770), 0);
    std::string user = utf16ToUtf8(lumo::util::getUserName());
    // The expected folder beside the scenario uses "UnknownUserName" whenever getUserName returns
    // an empty string.
    if (user.empty()) user = "UnknownUserName";
    const std::string defaultFolder = data() + "/Maker/Game";
    const std::string besideScenario = root_.file("game/UserData/" + user);

    // used is the folder expected back, without its trailing slash. made says whether it must
    // exist afterwards as a directory with mode 0700.
    const struct {
        const char* what;
        bool chooseShared;
        bool makerIsAFile;  // the default folder cannot be made
        std::string used;
        bool made;
    } cases[] = {
        {"no choice", false, false, defaultFolder, false},
        {"no choice, the default folder cannot be made", false, true, defaultFolder, false},
        {"a refused choice", true, false, defaultFolder, true},
        {"a refused choice, the default folder cannot be made", true, true, besideScenario, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case wipes the settings, the data folders and the UserData folder beside the
        // scenario, so no folder or choice carries over.
        std::filesystem::remove_all(config());
        std::filesystem::remove_all(data());
        std::filesystem::remove_all(root_.file("game/UserData"));
        if (c.makerIsAFile) {
            velmarin::test::TempDir::makeFolder(data());
            // A plain file named Maker under data() makes data()/Maker/Game impossible to create.
            writeText(data() + "/Maker", "in the way");
        }
        if (c.chooseShared) {
            // The empty category matches the scenario's Registry options, which give no Category.
            lumo::util::UserDataDirectory choice(u"Maker", u"Game", u"", true);
            choice.writeRegistryChoice(1, utf8ToUtf16(shared));
            ASSERT_FALSE(choice.hasError());
        }
        const tov::FoundUserFolder found = tov::findUserFolderToLogIn(&reader);
        // In the second case the default folder is still returned even though it cannot exist.
        EXPECT_EQ(utf16ToUtf8(found.folder), c.used + "/");
        const std::vector<RefusedSaveFolder> refused =
            c.chooseShared ? std::vector<RefusedSaveFolder>{{utf8ToUtf16(shared), FolderRefusal::kOthersMayWrite}}
                           : std::vector<RefusedSaveFolder>{};
        EXPECT_EQ(found.refused, refused);
        struct stat st {};
        // stat succeeds only if the folder exists.
        EXPECT_EQ(stat(c.used.c_str(), &st) == 0, c.made);
        if (c.made) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            // Masking with 07777 keeps the setuid, setgid, sticky and permission bits, so only
            // mode 0700 passes.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        } else {
            // Without a refusal, neither the default folder nor the one beside the scenario may be
            // created.
            EXPECT_FALSE(std::filesystem::exists(data() + "/Maker/Game"));
            EXPECT_FALSE(std::filesystem::exists(root_.file("game/UserData")));
        }
    }
}

}  // namespace
