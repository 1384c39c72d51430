#include <gtest/gtest.h>

#include <string>

#include "engine/shell/UserFolder.h"
#include "platform/text/Utf8.h"
#include "platform/util/UserDataDirectory.h"
#include "tests/platform/SettingsFolderFixture.h"

using lumo::text::utf16ToUtf8;
using lumo::text::utf8ToUtf16;

namespace {

class UserFolderTest : public velmarin::test::SettingsFolderFixture {};

// The save-data manager switches the folder; the game finds its saves there from then on.
TEST_F(UserFolderTest, AFolderChosenByTheCompanionIsTheGamesUserFolder) {
    const std::string chosen = root_.file("saves \"1\"");
    velmarin::test::TempDir::makeFolder(chosen);
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", false)),
              data() + "/Maker/Game/cat/");

    lumo::util::UserDataDirectory companion(u"Maker", u"Game", u"cat", false);
    companion.writeRegistryChoice(1, utf8ToUtf16(chosen));
    ASSERT_FALSE(companion.hasError());

    EXPECT_EQ(readText(config() + "/Maker/Game.reg"),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\cat]\n"
              "\"UserDataDirType\"=dword:00000001\n"
              "\"UserDataDirStr\"=\"" + root_.path() + "/saves \\\"1\\\"\"\n"
              "\n");
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", false)), chosen + "/");
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"cat", true)), chosen + "/");
    // Another category keeps its own choice.
    EXPECT_EQ(utf16ToUtf8(tov::getUserFolderFor(nullptr, u"Maker", u"Game", u"", false)), data() + "/Maker/Game/");
}

}  // namespace
