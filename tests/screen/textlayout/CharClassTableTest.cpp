/*
 * Checks the character class lookups against expected class numbers: the shared table from
 * instance() is probed for listed code points, for code points outside every range (all expected
 * to read 19), and through the UTF-16 overload that reads a surrogate pair as one character and
 * moves the cursor past what it read. The last test builds its own table to show that addRange
 * declares ranges and that setClass, setClassRange and setClasses change only code points inside a
 * declared range.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "screen/textlayout/CharClassTable.h"

namespace lumo::textlayout {
namespace {

TEST(CharClassTableTest, EveryListedCodePoint) {
    const std::pair<int, std::u32string> members[] = {
        {1, U"\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u301D\uFF08\uFF3B\uFF5B"},
        {2, U"\u2019\u201D\u3009\u300B\u300D\u300F\u3011\u3015\u301F\uFF09\uFF3D\uFF5D"},
        {3, U"\u3005\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u309D\u309E\u30A1\u30A3\u30A5"
            U"\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FC\u30FD\u30FE"},
        {4, U"\u2010\uFF5E"},
        {5, U"\uFF01\uFF1F"},
        {6, U"\u30FB\uFF1A\uFF1B"},
        {7, U"\uFF0C"},
        {8, U"\u3001"},
        {9, U"\uFF0E"},
        {10, U"\u3002"},
        {12, U"\u2015\u2025\u2026"},
        {13, U"\u2116\uFF03\uFF04\uFFE1\uFFE5"},
        {14, U"\u00B0\u2030\u2032\u2033\u2103\uFF05\uFFE0"},
        {15, U"\u3000"},
        {17, U"\u3042\u3044\u3064\u3093\u3096"},
        {18, U"\uFF10\uFF15\uFF19"},
        {19, U"\u2000\u2011\u21FF\u3004\u3040\u3097\u30A2\u30FF\u4E00\uFF00\uFF3E\uFFFF"},
        {20, U"\u0300\u0391\u0410\u04FF\uFF21\uFF3A\uFF41\uFF5A"},
        {33, U"([{"},
        {34, U")]}"},
        {36, U"-~"},
        {37, U"!?"},
        {38, U":;"},
        {39, U","},
        {41, U"."},
        {45, U"#$"},
        {46, U"%"},
        {48, U" "},
        {50, U"0123456789"},
        {52, U"Aaz@\x01\t\x7F\u00A0\u00FF"},
    };
    const CharClassTable& table = CharClassTable::instance();
    for (const auto& [cls, text] : members) {
        // The failure message prints the code point in hex so a failing character can be found in
        // the list above.
        for (char32_t c : text) EXPECT_EQ(table.getClass(c), cls) << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(CharClassTableTest, OutsideEveryRangeIsTheDefault) {
    const CharClassTable& table = CharClassTable::instance();
    // The probes include a lone surrogate value and values past the last Unicode code point, all
    // of which are expected to read 19.
    for (char32_t c : {0x0100u, 0x02FFu, 0x0500u, 0x1FFFu, 0x2200u, 0x2FFFu, 0x3100u, 0xD800u, 0xFEFFu, 0x10000u,
                       0x20B9Fu, 0x10FFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(table.getClass(c), 19) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(CharClassTableTest, SurrogatePairsAreOneCharacter) {
    const CharClassTable& table = CharClassTable::instance();
    // U+20B9F as a pair, then U+3002; a lone high surrogate, then U+300C; a
    // high surrogate cut off by the end.
    const std::u16string text = u"\U00020B9F\u3002\xD842\u300C\xD842";
    const char16_t* cursor = text.data();
    const char16_t* end = text.data() + text.size();
    // Each pair is the class expected and the number of UTF-16 units the call must consume, so the
    // pair takes 2 and every other unit 1.
    const std::pair<int, std::ptrdiff_t> expected[] = {{19, 2}, {10, 1}, {19, 1}, {1, 1}, {19, 1}};
    for (const auto& [cls, units] : expected) {
        const char16_t* before = cursor;
        EXPECT_EQ(table.getClass(cursor, end), cls);
        EXPECT_EQ(cursor - before, units);
    }
    EXPECT_EQ(cursor, end);
    // At the end of the text the call returns 19 and leaves the cursor where it is.
    EXPECT_EQ(table.getClass(cursor, end), 19);
    EXPECT_EQ(cursor, end);
}

// A fresh table reads 19 until ranges are added. The assignments below are traced against the two
// ranges 0x40..0x50 and 0x48..0x60.
TEST(CharClassTableTest, AssignmentsTakeEffectOnlyInsideRanges) {
    CharClassTable table;
    EXPECT_EQ(table.getClass(U'a'), 19);
    table.addRange(0x40, 0x50, 7);
    table.addRange(0x48, 0x60, 9);
    table.setClass(0x30, 3);
    table.setClassRange(0x4E, 0x52, 5);
    table.setClasses("AZ", 11);
    // 0x30 lies in no range, so setClass(0x30, 3) has no effect.
    EXPECT_EQ(table.getClass(0x30), 19);
    EXPECT_EQ(table.getClass(0x41), 11);
    // The first range holding a code point decides it.
    EXPECT_EQ(table.getClass(0x48), 7);
    EXPECT_EQ(table.getClass(0x4E), 5);
    EXPECT_EQ(table.getClass(0x51), 5);
    // 0x53 keeps the second range's 9: setClasses("AZ") assigns only A and Z, not the span between
    // them.
    EXPECT_EQ(table.getClass(0x53), 9);
    EXPECT_EQ(table.getClass(0x5A), 11);
    // 0x60 reads 19 although the second range was added up to 0x60, so that upper bound is not
    // part of the range.
    EXPECT_EQ(table.getClass(0x60), 19);
}

}  // namespace
}  // namespace lumo::textlayout
