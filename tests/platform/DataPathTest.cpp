/*
 * Tests resolveDataPath, which maps a relative name onto an existing file or folder under a base,
 * matching each component whatever its letter case. It also tests staysInsideBase, which refuses
 * names by their text alone. The fixtures are built in a TempDir, and the expected results are
 * full UTF-16 paths or nullopt.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using lumo::io::FileInputStream;
using lumo::io::fs::resolveDataPath;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk before any
// lookup.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

TEST(DataPathTest, FindsFilesWhateverTheLetterCase) {
    TempDir dir;
    TempDir::makeFolder(dir.file("bg"));
    write(dir.file("bg/room01.iar"), "room");
    TempDir::makeFolder(dir.file("\xD0\xB4\xD0\xB0\xD0\xBD"));  // Cyrillic "дан"
    write(dir.file("\xD0\xB4\xD0\xB0\xD0\xBD/\xEF\xBD\x81.txt"), "fullwidth a");
    // The base is converted to UTF-16 because resolveDataPath takes and returns UTF-16 paths.
    const std::u16string base = utf8ToUtf16(dir.path());

    struct Case {
        std::u16string relative;
        std::optional<std::u16string> resolved;
    };
    // The refused names include a missing file, a file used as a folder, parent steps even when
    // they come back, absolute paths, empty and "." names, and an embedded NUL, which the length-4
    // constructor keeps.
    const Case cases[] = {
        {u"BG\\Room01.IAR", base + u"/bg/room01.iar"},
        {u"bg/room01.iar", base + u"/bg/room01.iar"},
        {u"./BG//ROOM01.iar", base + u"/bg/room01.iar"},
        {u"Bg", base + u"/bg"},
        {u"\u0414\u0410\u041D/\uFF21.TXT", base + u"/\u0434\u0430\u043D/\uFF41.txt"},
        {u"bg/room02.iar", std::nullopt},
        {u"bg/room01.iar/x", std::nullopt},  // a file is no folder
        {u"room01.iar", std::nullopt},
        {u"bg/../bg/room01.iar", std::nullopt},
        {u"..\\secret", std::nullopt},
        {u"/etc/passwd", std::nullopt},
        {u"\\bg\\room01.iar", std::nullopt},
        {u"", std::nullopt},
        {u".", std::nullopt},
        {std::u16string(u"bg\0x", 4), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lumo::text::utf16ToUtf8(c.relative));
        EXPECT_EQ(resolveDataPath(base, c.relative), c.resolved);
        // A trailing slash on the base must give the same result, with no doubled separator.
        EXPECT_EQ(resolveDataPath(base + u"/", c.relative), c.resolved);
    }

    // Opening the resolved path shows it names a real file whose first byte is the written text.
    const auto found = resolveDataPath(base, u"BG\\Room01.IAR");
    ASSERT_TRUE(found);
    FileInputStream in(*found);
    EXPECT_TRUE(in.isOpen());
    EXPECT_EQ(in.read(), 'r');
}

TEST(DataPathTest, ExactNameWinsOverOtherCases) {
    TempDir dir;
    write(dir.file("Data.bin"), "1");
    write(dir.file("DATA.BIN"), "2");
    write(dir.file("data.bin"), "3");
    // "Sub" is a file and "SUB" a folder: only the folder can hold the rest.
    write(dir.file("Sub"), "");
    TempDir::makeFolder(dir.file("SUB"));
    write(dir.file("SUB/x"), "");
    const std::u16string base = utf8ToUtf16(dir.path());

    // When a name matches one entry exactly, that entry wins, even though other entries differ
    // from it only in case.
    EXPECT_EQ(resolveDataPath(base, u"Data.bin"), base + u"/Data.bin");
    EXPECT_EQ(resolveDataPath(base, u"DATA.BIN"), base + u"/DATA.BIN");
    EXPECT_EQ(resolveDataPath(base, u"data.bin"), base + u"/data.bin");
    EXPECT_EQ(resolveDataPath(base, u"dAtA.bin"), base + u"/DATA.BIN");  // the smallest of the matches
    EXPECT_EQ(resolveDataPath(base, u"sub/X"), base + u"/SUB/x");
    EXPECT_EQ(resolveDataPath(base, u"Sub"), base + u"/Sub");
}

// The names resolveDataPath refuses for where they lead, whether or not
// anything is there: callers tell a refused name from a missing file by it.
TEST(DataPathTest, NamesThatCouldLeaveTheBaseAreTold) {
    const struct {
        std::u16string relative;
        bool inside;
    } cases[] = {
        {u"bg/room01.iar", true},     {u"./a/./b", true},        {u"a..b/..c", true},    {u"C:\\game\\x.dat", true},
        {u"bg/../bg/room01.iar", false}, {u"..\\secret", false}, {u"..", false},         {u"a/..", false},
        {u"/etc/passwd", false},      {u"\\bg\\x", false},       {u"", false},
    };
    // Only a whole ".." component counts as leaving the base, so "a..b/..c" stays inside. A
    // drive-letter name with backslashes counts as inside, while a leading slash or backslash does
    // not.
    for (const auto& c : cases)
        EXPECT_EQ(lumo::io::fs::staysInsideBase(c.relative), c.inside) << lumo::text::utf16ToUtf8(c.relative);
}
