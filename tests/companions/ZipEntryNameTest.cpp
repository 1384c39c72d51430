#include <gtest/gtest.h>

#include <optional>

#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/ZipEntryName.h"
#include "tests/companions/UserDataTestSupport.h"

using userdata::fileNameOfZipEntry;

TEST(ZipEntryNameTest, OnlyOnePlainNameThatComesBackWholeIsAccepted) {
    struct Case {
        std::string stored;
        bool utf8;
        std::optional<std::u16string> name;
    };
    // "ソ" in the system code page ends in the byte of "\", which is no separator there.
    const std::string so = "\x83\x5c";
    const Case cases[] = {
        {"a.sdt", true, u"a.sdt"},
        {"a.sdt", false, u"a.sdt"},
        {"\xe3\x82\xbb.sdt", true, u"セ.sdt"},
        {so + ".sdt", false, u"ソ.sdt"},
        {"", true, std::nullopt},
        {".", false, std::nullopt},
        {"..", true, std::nullopt},
        {"../a.sdt", true, std::nullopt},
        {"/a.sdt", true, std::nullopt},
        {"a/b.sdt", false, std::nullopt},
        {"a\\b.sdt", true, std::nullopt},
        {std::string("a\0b.sdt", 7), true, std::nullopt},
        {std::string(251, 'n') + ".sdt", true, std::u16string(251, u'n') + u".sdt"},
        {std::string(252, 'n') + ".sdt", true, std::nullopt},
        // Malformed UTF-8 under the UTF-8 flag, and bytes the code page does not decode.
        {"\xff.sdt", true, std::nullopt},
        {"\x83.sdt", false, std::nullopt},
        // 200 bytes in the code page are 300 on the file system.
        {[&] {
             std::string s;
             for (int i = 0; i < 98; ++i) s += so;
             return s + ".sdt";
         }(),
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        EXPECT_EQ(fileNameOfZipEntry(c.stored, c.utf8), c.name);
    }
}

TEST(ZipEntryNameTest, StoredNamesAreTheFilesOwnInUtf8) {
    EXPECT_EQ(userdata::zipEntryNameOf(u"セーブ.sdt"), std::optional<std::string>("セーブ.sdt"));
    // A name whose bytes are not UTF-8 has no stored form.
    EXPECT_EQ(userdata::zipEntryNameOf(lumo::text::decodeFileName("\xff.sdt")), std::nullopt);
}

class ZipEntryNameFileTest : public userdatatest::SaveFolderTest {};

TEST_F(ZipEntryNameFileTest, TheBackUpMarksItsNamesAsUtf8) {
    const std::string file = save("セーブ.sdt");
    userdatatest::writeFile(file, "data");
    const std::string zip = root_.file("b.zip");
    userdata::PackSaveDataTask task(userdatatest::u16(zip), {userdatatest::u16(file)});
    userdatatest::runToEnd(task);
    ASSERT_TRUE(task.hasSucceeded());
    const auto result = velmarin::test::runTool(
        "/usr/bin/python3 -c \"import zipfile,sys; i=zipfile.ZipFile(sys.argv[1]).infolist()[0]; "
        "print(i.filename, i.flag_bits & 0x800, len(i.extra), i.date_time[0] >= 2020)\" " + zip);
    EXPECT_EQ(result.output, "セーブ.sdt 2048 0 True\n");
}
