#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/App.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "platform/util/AppSettings.h"
#include "platform/util/UserDataDirectory.h"
#include "tests/platform/SettingsFolderFixture.h"

using namespace lumo::util;
using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;

namespace {

class UserDataDirectoryTest : public velmarin::test::SettingsFolderFixture {
protected:
    void storeUserChoice(std::int32_t kind, std::u16string_view folder, std::u16string_view category = u"") {
        AppSettings s(u"Maker", u"Game");
        ASSERT_TRUE(s.open(category, true));
        s.writeInt("UserDataDirType", kind);
        s.writeString("UserDataDirStr", folder);
        ASSERT_FALSE(s.hasError());
    }
    void storeMachineChoice(std::int32_t kind) {
        velmarin::test::TempDir::makeFolder(machine() + "/Maker");
        writeText(machine() + "/Maker/Game.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game]\n"
                  "\"UserDataDirType\"=dword:0000000" + std::to_string(kind) + "\n");
    }
    std::string base() const { return root_.file("base"); }
    std::string userDataFolder() const { return base() + "/UserData/" + utf16ToUtf8(getUserName()); }
    static bool isFolder(const std::string& path) { return std::filesystem::is_directory(path); }
};

TEST_F(UserDataDirectoryTest, FolderKindsFallThroughInOrder) {
    velmarin::test::TempDir::makeFolder(base());
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);
    struct Case {
        const char* what;
        std::int32_t kind;
        std::string folder;
        const char16_t* application;
        std::int32_t expectedKind;
        std::string expectedPath;
        std::string expectedSecond;
    };
    const Case cases[] = {
        {"kind 1, existing folder", 1, chosen + "/", u"Game", 1, chosen, chosen},
        {"kind 1, missing folder", 1, chosen + "/missing", u"Game", 2, data() + "/Maker/Game", ""},
        {"kind 1, empty folder text", 1, "", u"Game", 2, data() + "/Maker/Game", ""},
        {"kind 2", 2, "", u"Game", 2, data() + "/Maker/Game", ""},
        {"kind 0 counts as 2", 0, "", u"Game", 2, data() + "/Maker/Game", ""},
        {"kind 2 without application", 2, "", u"", 3, userDataFolder(), base()},
        {"kind 1 falls to 2 then 3", 1, chosen + "/missing", u"", 3, userDataFolder(), base()},
        {"kind 3", 3, chosen, u"Game", 3, userDataFolder(), base()},
        {"kind 2 with a name leading out", 2, "", u"..", 3, userDataFolder(), base()},
    };
    for (const Case& c : cases) {
        const UserDataDirResult r = UserDataDirectory::buildPath(c.kind, utf8ToUtf16(c.folder), u"Maker", c.application,
                                                                 u"", utf8ToUtf16(base() + "/"), false);
        EXPECT_EQ(r.kind, c.expectedKind) << c.what;
        EXPECT_EQ(utf16ToUtf8(r.path), c.expectedPath) << c.what;
        EXPECT_EQ(utf16ToUtf8(r.secondPath), c.expectedSecond) << c.what;
        EXPECT_TRUE(isFolder(c.expectedPath)) << c.what;
    }
    // Nothing was made for the ".." application: the data folder holds only what the table expects.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data() + "/Maker"), {}), 1);
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"Maker", u"Game", u"cat", u"", false)),
              data() + "/Maker/Game/cat");
}

TEST_F(UserDataDirectoryTest, ManufacturersThatLeaveTheDataFolderAreRefused) {
    velmarin::test::TempDir::makeFolder(base());
    for (const std::u16string maker : {u"..", u".", u"a/b", u"/abs", u"a\\b", u"../escape"}) {
        const auto r = UserDataDirectory::buildPath(2, u"", maker, u"Game", u"", utf8ToUtf16(base()), false);
        EXPECT_EQ(r.kind, 3) << utf16ToUtf8(maker);
        const auto joined = UserDataDirectory::buildPath(2, u"", u"Maker", u"Game", maker, utf8ToUtf16(base()), true);
        EXPECT_EQ(joined.kind, 3) << "category " << utf16ToUtf8(maker);
    }
    // Only the kind 3 folders were made; nothing beside the data folder.
    EXPECT_TRUE(std::filesystem::is_empty(data()));
    EXPECT_FALSE(std::filesystem::exists(root_.file("escape")));
    EXPECT_FALSE(std::filesystem::exists(root_.file("Game")));
}

TEST_F(UserDataDirectoryTest, JoinOnlyCreatesNothing) {
    const auto r = UserDataDirectory::buildPath(2, u"", u"Maker", u"Game", u"cat", u"", true);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(utf16ToUtf8(r.path), data() + "/Maker/Game/cat");
    EXPECT_FALSE(std::filesystem::exists(data() + "/Maker"));

    // Even when the data folder itself is missing.
    setenv("XDG_DATA_HOME", root_.file("nothing/here/").c_str(), 1);
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"M", u"A", u"", u"", true)), root_.file("nothing/here/M/A"));
    EXPECT_FALSE(std::filesystem::exists(root_.file("nothing")));
}

TEST_F(UserDataDirectoryTest, MissingDataFolderIsCreatedAndHomeIsTheDefault) {
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", root_.file("home").c_str(), 1);
    EXPECT_EQ(utf16ToUtf8(getAppDataFolder()), root_.file("home/.local/share"));
    EXPECT_EQ(utf16ToUtf8(resolveUserDataFolder(2, u"", u"Maker", u"Game", u"", u"", false)),
              root_.file("home/.local/share/Maker/Game"));
    EXPECT_TRUE(isFolder(root_.file("home/.local/share/Maker/Game")));

    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(utf16ToUtf8(getAppDataFolder()), root_.file("home/.local/share"));
}

TEST_F(UserDataDirectoryTest, NothingCreatableGivesKindZero) {
    writeText(base(), "a file in the way");
    const auto r = UserDataDirectory::buildPath(3, u"", u"Maker", u"Game", u"", utf8ToUtf16(base()), false);
    EXPECT_EQ(r.kind, 0);
    EXPECT_TRUE(r.path.empty());
    EXPECT_TRUE(r.secondPath.empty());
}

TEST_F(UserDataDirectoryTest, KindThreeDefaultsToTheProgramFolder) {
    const auto r = UserDataDirectory::buildPath(3, u"", u"Maker", u"Game", u"", u"", true);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.secondPath, lumo::io::fs::removeTrailingSeparator(lumo::core::getModuleDirectory()));
    EXPECT_EQ(r.path, r.secondPath + u"/UserData/" + getUserName());
}

TEST_F(UserDataDirectoryTest, StoredChoicesAreReadUserFirstThenMachineWide) {
    velmarin::test::TempDir::makeFolder(base());
    const std::string chosen = root_.file("chosen");
    velmarin::test::TempDir::makeFolder(chosen);

    {
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        request.setBaseFolder(utf8ToUtf16(base()));
        EXPECT_EQ(utf16ToUtf8(request.resolve()), data() + "/Maker/Game");  // nothing stored: kind 2
        request.setDefaultKind(3);
        EXPECT_EQ(utf16ToUtf8(request.resolve()), userDataFolder());
        EXPECT_FALSE(request.hasInvalidChoice());
    }
    {
        storeUserChoice(4, u"");
        storeMachineChoice(3);
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        request.setBaseFolder(utf8ToUtf16(base()));
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 3);
        EXPECT_TRUE(request.hasInvalidChoice());
        EXPECT_EQ(utf16ToUtf8(request.resolve()), userDataFolder());
    }
    {
        storeUserChoice(1, utf8ToUtf16(chosen));
        UserDataDirectory request(u"Maker", u"Game", u"", false);
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 1);
        EXPECT_EQ(utf16ToUtf8(choice.folder), chosen);
        EXPECT_EQ(utf16ToUtf8(request.resolve()), chosen);
        EXPECT_FALSE(request.hasInvalidChoice());
    }
    {
        // The choice lives under the category's key.
        storeUserChoice(1, utf8ToUtf16(chosen + "/missing"), u"cat");
        UserDataDirectory request(u"Maker", u"Game", u"cat", false);
        EXPECT_EQ(request.readRegistryChoice().kind, 1);
        EXPECT_EQ(utf16ToUtf8(request.resolve()), data() + "/Maker/Game/cat");
    }
    {
        storeUserChoice(0, u"", u"bad");
        UserDataDirectory request(u"Maker", u"Game", u"bad", false);
        request.setDefaultKind(2);
        const UserDataDirChoice choice = request.readRegistryChoice();
        EXPECT_EQ(choice.kind, 2);
        EXPECT_TRUE(choice.folder.empty());
        EXPECT_TRUE(request.hasInvalidChoice());
    }
}

TEST_F(UserDataDirectoryTest, JoinAndCreateDirectory) {
    struct Case {
        std::u16string parent, name, expected;
    };
    const Case cases[] = {
        {u"/a/b/", u"c", u"/a/b/c"}, {u"/a/b", u"c", u"/a/b/c"}, {u"/", u"c", u"/c"},      {u"", u"c", u""},
        {u"/a", u"", u""},           {u"/a", u"..", u""},        {u"/a", u"x/y", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinAndCreateDirectory(c.parent, c.name, true), c.expected) << utf16ToUtf8(c.parent + u"|" + c.name);
    const std::u16string made = joinAndCreateDirectory(utf8ToUtf16(root_.path() + "/"), u"made", false);
    EXPECT_EQ(utf16ToUtf8(made), root_.file("made"));
    EXPECT_TRUE(isFolder(root_.file("made")));
}

}  // namespace
