/*
 * Tests the .reg text writer and reader. formatRegFile turns a RegFile of keys and typed values
 * into text. parseRegFile reads UTF-8, UTF-8 with a BOM, or UTF-16LE with a BOM back into a
 * RegFile; on failure it returns nothing and reports the failing line. Round trips check that
 * formatting parsed text reproduces it. Key paths and value names are looked up regardless of
 * case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/RegFile.h"

using namespace lumo::util;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Encodes as UTF-16LE after an FF FE mark, low byte first: u'A', 0x41, becomes 41 00, and a
// surrogate pair stays two separate units.
std::vector<std::uint8_t> utf16leWithBom(std::u16string_view s) {
    std::vector<std::uint8_t> out = {0xFF, 0xFE};
    for (const char16_t c : s) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// line, when given, receives the 1-based number of the line where parsing failed.
std::optional<RegFile> parse(std::string_view text, std::size_t* line = nullptr) {
    const auto bytes = bytesOf(text);
    return parseRegFile(bytes, line);
}

// In a quoted value a backslash is doubled and a quote gets a backslash before it, so
// C:\saves\"quoted" is written as C:\\saves\\\"quoted\".
const char kGolden[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n"
    "\"FullscreenWidth\"=dword:00000500\n"
    "\"UserDataDirStr\"=\"C:\\\\saves\\\\\\\"quoted\\\"\"\n"
    "@=\"default\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings]\n"
    "\"bind0\"=\"Basic.Enter:Return\"\n"
    "\"lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
    "\"blob\"=hex:01,02,ff\n"
    "\n";

TEST(RegFileTest, WritesTheGoldenText) {
    RegFile file;
    RegKey& app = file.addKey(u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game");
    app.setValue({u"FullscreenWidth", RegValueType::Dword, 0x500, {}});
    app.setValue({u"UserDataDirStr", RegValueType::String, 0, u"C:\\saves\\\"quoted\""});
    // The empty value name is written as @.
    app.setValue({u"", RegValueType::String, 0, u"default"});
    RegKey& bindings = file.addKey(u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings");
    bindings.setValue({u"bind0", RegValueType::String, 0, u"Basic.Enter:Return"});
    // A string with a line break cannot stand in quotes, so it is written as hex(1) with its
    // UTF-16LE bytes and a two-byte terminator: a, LF, b become 61,00,0a,00,62,00,00,00.
    bindings.setValue({u"lines", RegValueType::String, 0, u"a\nb"});
    // An Other value keeps its text after the equals sign exactly as written.
    bindings.setValue({u"blob", RegValueType::Other, 0, u"hex:01,02,ff"});
    EXPECT_EQ(formatRegFile(file), kGolden);

    const auto back = parse(kGolden);
    ASSERT_TRUE(back);
    EXPECT_EQ(formatRegFile(*back), kGolden);
    // Key path and value name also match in lower case, and the escapes read back to the original
    // text.
    EXPECT_EQ(back->findKey(u"hkey_current_user\\software\\maker\\game")->findValue(u"userdatadirstr")->text,
              u"C:\\saves\\\"quoted\"");
    EXPECT_EQ(back->findKey(u"HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings")->findValue(u"lines")->text,
              u"a\nb");
}

TEST(RegFileTest, StringsThatCannotStandOnOneLineRoundTripInHexForm) {
    // CR and LF, an embedded NUL, and lone high and low surrogates cannot be written in quotes;
    // the valid surrogate pair can, as the last check shows.
    const std::u16string texts[] = {u"cr\rlf\n", std::u16string(u"nul\0inside", 10), u"lone \xD800 high",
                                    u"lone \xDC00 low", u"pair \xD83D\xDE00 ok", u"日本語"};
    RegFile file;
    RegKey& key = file.addKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A");
    for (std::size_t i = 0; i < std::size(texts); ++i)
        key.setValue({u"v" + std::u16string(1, static_cast<char16_t>(u'0' + i)), RegValueType::String, 0, texts[i]});
    const std::string text = formatRegFile(file);
    const auto back = parse(text);
    ASSERT_TRUE(back);
    // Every text reads back unchanged at its index, whether it was written in hex or in quotes.
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(back->keys[0].values[i].text, texts[i]) << i;
    EXPECT_NE(text.find("\"v4\"=\"pair \xF0\x9F\x98\x80 ok\""), std::string::npos);  // plain text where it can be
}

TEST(RegFileTest, ReadsUtf16WithBomAndUtf8WithBom) {
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\M\\A]\r\n"
        u"\"name\"=\"\u65E5\u672C\"\r\n\"n\"=dword:0000002a\r\n";
    // The BOM selects UTF-16LE, CR LF line ends are accepted, and dword:0000002a reads as 42.
    const auto wide = parseRegFile(utf16leWithBom(text));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->keys[0].values[0].text, u"\u65E5\u672C");
    EXPECT_EQ(wide->keys[0].values[1].dword, 42u);

    // The EF BB BF mark is skipped before the version line, and FFFFFFFF, the largest dword, is
    // accepted.
    const auto narrow = parse("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[K]\n\"x\"=dword:FFFFFFFF\n");
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->keys[0].values[0].dword, 0xFFFFFFFFu);
}

TEST(RegFileTest, KeepsHexValuesOverContinuationLinesAndComments) {
    const auto file = parse(
        "Windows Registry Editor Version 5.00\n"
        "; a comment\n"
        "[K]\n"
        "\"multi\"=hex(7):41,00,00,00,\\\n"
        "  00,00\n"
        "\"text\"=hex(1):41,00,\\\n"
        "  42,00,00,00\n"
        "[K]\n"
        "\"text\"=\"replaced\"\n");
    ASSERT_TRUE(file);
    // The second [K] section joins the first instead of adding a key, and its "text" replaces the
    // earlier value of that name in place, at index 1.
    ASSERT_EQ(file->keys.size(), 1u);
    EXPECT_EQ(file->keys[0].values[0].type, RegValueType::Other);
    // hex(7) stays Other and keeps its text, with the backslash, line break and leading blanks of
    // the continuation removed.
    EXPECT_EQ(file->keys[0].values[0].text, u"hex(7):41,00,00,00,00,00");
    EXPECT_EQ(file->keys[0].values[1].type, RegValueType::String);
    EXPECT_EQ(file->keys[0].values[1].text, u"replaced");
}

// Blanks before the last "\", with nothing on the line after it, are no part
// of the value, so that the rewritten file reads back as the same value.
TEST(RegFileTest, HexValuesEndingInAnEmptyContinuationLineRoundTrip) {
    const auto file = parse(
        "Windows Registry Editor Version 5.00\n[K]\n"
        "\"multi\"=hex(7):41,00,00, 0,4\t\t\\\n"
        "  \t\n");
    ASSERT_TRUE(file);
    // The blank inside the bytes, in " 0", is kept; only the tabs before the backslash and the
    // blank last line are dropped.
    EXPECT_EQ(file->keys[0].values[0].text, u"hex(7):41,00,00, 0,4");
    const std::string text = formatRegFile(*file);
    const auto again = parse(text);
    ASSERT_TRUE(again);
    // Formatting the reread file gives the same text again.
    EXPECT_EQ(formatRegFile(*again), text);
}

TEST(RegFileTest, RefusesTextsThatDoNotFollowTheFormat) {
    struct Case {
        const char* text;
        std::size_t line;
    };
    const Case cases[] = {
        {"", 1},
        {"REGEDIT4\n[K]\n", 1},
        {"Windows Registry Editor Version 5.00\n\"a\"=dword:1\n", 2},  // value before any key
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:123456789\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:12g4\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"unterminated\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"bad \\n escape\"\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"text\" junk\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=-\n", 3},
        {"Windows Registry Editor Version 5.00\n[-K]\n", 2},
        {"Windows Registry Editor Version 5.00\n[K\n", 2},
        {"Windows Registry Editor Version 5.00\n[]\n", 2},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex(1):41\n", 3},  // odd UTF-16 byte count
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:1,234\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex(zz):00\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=hex:00,\\\n", 4},  // continuation at the end
        {"Windows Registry Editor Version 5.00\n[K]\n a=dword:1\n", 3},
        {"Windows Registry Editor Version 5.00\n[K]\n\"a\"=dword:0000\xFF", 3},
    };
    for (const Case& c : cases) {
        std::size_t line = 0;
        EXPECT_FALSE(parse(c.text, &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    // Odd UTF-16 length and a big-endian BOM.
    EXPECT_FALSE(parseRegFile(std::vector<std::uint8_t>{0xFF, 0xFE, 0x57}));
    // FE FF, the big-endian mark, is refused.
    EXPECT_FALSE(parseRegFile(std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x57}));
}

TEST(RegFileTest, KeysExistThroughTheirSubkeys) {
    RegFile file;
    file.addKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A\\cat");
    // A key counts as present when it was added or is an ancestor of an added key, in any case.
    EXPECT_TRUE(file.hasKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A"));
    EXPECT_TRUE(file.hasKey(u"hkey_current_user\\software\\m\\a\\CAT"));
    // Paths match by whole components, so ...\A\ca is not found even though cat begins with it,
    // and nothing below cat was added.
    EXPECT_FALSE(file.hasKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A\\ca"));
    EXPECT_FALSE(file.hasKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A\\cat\\sub"));
    // findKey returns only keys that were added, not their implied ancestors.
    EXPECT_EQ(file.findKey(u"HKEY_CURRENT_USER\\SOFTWARE\\M\\A"), nullptr);
}

}  // namespace
