/*
 * Checks the line-break rules at three levels: the pair tables looked up by two break classes,
 * computeJunction's spacing and flags for two real items, and classifyItems' mapping of items to
 * classes. Items come from test::glyph at em 20, so a half em is 10 px and a quarter em is 5.
 * Junction checks always classify the items first, then pass classes[i - 1] and classes[i]
 * together with the matching items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/textlayout/CharClassTable.h"
#include "screen/textlayout/LineBreakRules.h"
#include "screen/textlayout/LineBreakTables.h"
#include "tests/screen/textlayout/LayoutTestItems.h"

namespace lumo::textlayout {
namespace {

using test::glyph;

// pairSpacing packs two signed bytes: spaceBefore reads the high byte and spaceAfter the low byte,
// and the int8 casts keep negative entries negative. Table units scale with the em: the 60 for a
// closing then opening bracket comes out as the 10 px that JunctionSpacing expects at em 20.
int spaceBefore(int p, int n) { return static_cast<std::int8_t>(pairSpacing(p, n) >> 8); }
int spaceAfter(int p, int n) { return static_cast<std::int8_t>(pairSpacing(p, n) & 0xFF); }

TEST(LineBreakTablesTest, SpacingRules) {
    struct Case {
        int p, n, after, before;
    };
    // Rows with 64 use a class outside the 1 to 63 that classifyItems hands out, and they get no
    // spacing on either side; pairs of one class get none either.
    const Case cases[] = {
        // A closing bracket before an opening one: half an em, after the closing one.
        {2, 1, 60, 0},
        {2, 2, 0, 0},
        {2, 17, 60, 0},
        {7, 15, 0, 0},
        {8, 19, 60, 0},
        {9, 2, 0, 0},
        {10, 17, 60, 0},
        {10, 6, 60, 30},
        {6, 17, 30, 0},
        {11, 6, 30, 0},
        {17, 1, 0, 60},
        {15, 1, 0, 0},
        {23, 1, 0, 0},
        {17, 11, 0, 30},
        {8, 11, 60, 0},
        // Quarter ems between Japanese and Western text, on the Japanese side.
        {17, 52, 30, 0},
        {52, 17, 0, 30},
        {50, 18, 0, 30},
        {18, 50, 0, 0},
        {52, 13, 0, 30},
        {14, 52, 30, 0},
        {52, 52, 0, 0},
        {17, 17, 0, 0},
        {64, 1, 0, 0},
        {2, 64, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spaceAfter(c.p, c.n), c.after) << c.p << " " << c.n;
        EXPECT_EQ(spaceBefore(c.p, c.n), c.before) << c.p << " " << c.n;
    }
}

// Breaking and stretching are looked up separately and neither implies the other: some pairs
// stretch without allowing a break, and others break with no stretch. The out-of-range classes 64
// and 70 allow both.
TEST(LineBreakTablesTest, BreakAndStretchRules) {
    struct Case {
        int p, n;
        bool breaks, stretches;
    };
    const Case cases[] = {
        {17, 17, true, true},   {1, 17, false, false},  {33, 52, false, false}, {13, 19, false, true}, 
        {17, 2, false, false},  {17, 10, false, false}, {17, 43, false, false}, {17, 11, false, false},
        {17, 12, true, true},   {12, 12, false, false}, {44, 44, false, false}, {18, 18, false, false},
        {50, 41, false, false}, {41, 50, false, false}, {50, 39, false, false}, {39, 50, false, false},
        {18, 14, false, false}, {13, 18, false, false}, {52, 52, false, false}, {52, 50, false, false},
        {52, 48, true, true},   {48, 2, false, true},   {2, 48, true, true},    {23, 17, true, false},
        {15, 17, true, false},  {3, 12, true, false},   {18, 3, false, false},  {17, 3, false, true},
        {64, 2, true, true},    {1, 70, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pairBreakAllowed(c.p, c.n), c.breaks) << c.p << " " << c.n;
        EXPECT_EQ(pairStretchAllowed(c.p, c.n), c.stretches) << c.p << " " << c.n;
    }
}

// Classifies just these two glyphs from index 0 and fills a fresh Junction for the pair.
detail::Junction junctionBetween(char32_t a, char32_t b, std::int32_t em = 20) {
    const auto prev = glyph(a, em);
    const auto next = glyph(b, em);
    const auto classes = classifyItems({prev, next}, 0);
    detail::Junction j;
    detail::computeJunction(j, classes[0], *prev, classes[1], *next);
    return j;
}

// naturalSpace is the whole space at the junction and minimumSpace what is left after shrinking.
// dotSpace, punctuationSpace and mixedScriptSpace hold shares of it by kind; the full-stop row
// puts its 10 in none of them.
TEST(LineBreakRulesTest, JunctionSpacing) {
    struct Case {
        char32_t a, b;
        std::int32_t natural, minimum, dot, punctuation, mixed;
    };
    const Case cases[] = {
        // Closing then opening bracket at em 20: 10 after the closing one, all of it shrinkable.
        {0x300D, 0x300C, 10, 0, 0, 10, 0},
        // A hiragana and a half-width letter: a quarter of the hiragana's em on its side.
        {0x3042, U'a', 5, 3, 0, 0, 5},
        {U'a', 0x3042, 5, 3, 0, 0, 5},
        // Middle dots get a quarter em on both sides.
        {0x3042, 0x30FB, 5, 0, 5, 0, 0},
        {0x30FB, 0x3042, 5, 0, 5, 0, 0},
        // A full stop's half em does not shrink.
        {0x3002, 0x300C, 10, 10, 0, 0, 0},
        {0x3042, 0x3044, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const detail::Junction j = junctionBetween(c.a, c.b);
        EXPECT_EQ(j.naturalSpace, c.natural) << std::hex << static_cast<std::uint32_t>(c.a) << " " << static_cast<std::uint32_t>(c.b);
        EXPECT_EQ(j.minimumSpace, c.minimum) << std::hex << static_cast<std::uint32_t>(c.a) << " " << static_cast<std::uint32_t>(c.b);
        EXPECT_EQ(j.dotSpace, c.dot) << std::hex << static_cast<std::uint32_t>(c.a) << " " << static_cast<std::uint32_t>(c.b);
        EXPECT_EQ(j.punctuationSpace, c.punctuation) << std::hex << static_cast<std::uint32_t>(c.a) << " " << static_cast<std::uint32_t>(c.b);
        EXPECT_EQ(j.mixedScriptSpace, c.mixed) << std::hex << static_cast<std::uint32_t>(c.a) << " " << static_cast<std::uint32_t>(c.b);
    }
    // Each side in its own item's em: 12 px hiragana after 40 px letter.
    const auto letter = glyph(U'a', 40);
    const auto kana = glyph(0x3042, 12);
    detail::Junction j;
    // The classes are passed directly, so the letter keeps em 40 and the kana em 12. The quarter
    // em comes from the kana, 12 / 4 = 3; the letter's em would give 10.
    detail::computeJunction(j, 52, *letter, 17, *kana);
    EXPECT_EQ(j.naturalSpace, 3);
}

// Every adjacent pair inside these strings must forbid a break: digits with their separators, a
// Latin word, full-width letters and figures with their signs, doubled ellipses, and hiragana
// against brackets, a full stop or small kana.
TEST(LineBreakRulesTest, RunsThatNeverSplit) {
    const std::u32string unsplit[] = {U"3.14",
                                      U"1,000",
                                      U"abc",
                                      U"\uFF21\uFF22\uFF23",
                                      U"\uFF11\uFF12\uFF05",
                                      U"\uFFE5\uFF11\uFF10",
                                      U"\u2026\u2026",
                                      U"\u3042\u300D",
                                      U"\u3042\u3002",
                                      U"\u300C\u3042",
                                      U"\u3042\u3063"};
    for (const std::u32string& text : unsplit) {
        const auto items = test::glyphs(text);
        const auto classes = classifyItems(items, 0);
        for (std::size_t i = 1; i < items.size(); ++i) {
            detail::Junction j;
            detail::computeJunction(j, classes[i - 1], *items[i - 1], classes[i], *items[i]);
            EXPECT_EQ(j.breakAllowed, 0) << "position " << i << " of text " << classes[0];
        }
    }
    // These pairs do allow a break, so the check above is not met by forbidding every break.
    EXPECT_EQ(junctionBetween(0x3042, 0x3044).breakAllowed, 1);
    EXPECT_EQ(junctionBetween(0x3002, 0x3042).breakAllowed, 1);
    EXPECT_EQ(junctionBetween(0x300D, 0x300C).breakAllowed, 1);
}

// Controls 0 to 31 are expected as 19, except tab, line feed and 31, which are 23. An object item
// keeps its breakClass only within 1 to 63 and falls back to 19 otherwise. Characters take
// CharClassTable's class.
TEST(LineBreakRulesTest, ClassifiesControlsObjectsAndCharacters) {
    std::vector<std::shared_ptr<Inline>> items;
    std::vector<std::int32_t> expected;
    for (std::int32_t code = 0; code <= 31; ++code) {
        items.push_back(glyph(static_cast<char32_t>(code)));
        expected.push_back(code == 9 || code == 10 || code == 31 ? 23 : 19);
    }
    for (std::int32_t objectClass : {11, 0, 63, 64, -3}) {
        auto object = glyph(0);
        object->code = kCodeObject;
        object->breakClass = objectClass;
        items.push_back(object);
        expected.push_back(objectClass > 0 && objectClass < 64 ? objectClass : 19);
    }
    for (char32_t c : {U'a', U'7', U' ', char32_t{0x3002}, char32_t{0x1F600}}) {
        items.push_back(glyph(c));
        expected.push_back(CharClassTable::instance().getClass(c));
    }
    EXPECT_EQ(classifyItems(items, 0), expected);
    // Starting at 30 returns classes for items 30 onward only, and they equal the tail of the full
    // run.
    EXPECT_EQ(classifyItems(items, 30), std::vector<std::int32_t>(expected.begin() + 30, expected.end()));
}

// Base items by reading: a letter per item, the same letter for one reading;
// upper case readings belong to one group, lower case stand alone; '.' has no ruby.
std::vector<std::shared_ptr<Inline>> rubyItems(const std::string& pattern) {
    // One Ruby object is shared by every upper-case reading, so they all join one group. A new
    // RubyText begins whenever the letter changes; '.' gives no ruby but still updates last, so
    // "A.A" makes two readings.
    auto group = std::make_shared<Ruby>();
    std::vector<std::shared_ptr<Inline>> items;
    std::shared_ptr<RubyText> ruby;
    char last = 0;
    for (char c : pattern) {
        auto item = glyph(0x6F22);
        if (c != '.') {
            if (c != last) {
                ruby = std::make_shared<RubyText>();
                if (c >= 'A' && c <= 'Z') ruby->group = group;
            }
            item->ruby = ruby;
        }
        last = c;
        items.push_back(item);
    }
    return items;
}

// Bases without ruby are 19. Grouped readings that directly follow one another are 22 once there
// are two or more. A group with a single reading, or a grouped reading cut off by a plain base as
// in AB.C, is 21 like a standalone reading.
TEST(LineBreakRulesTest, ClassifiesRubyBases) {
    struct Case {
        const char* pattern;
        std::vector<std::int32_t> classes;
    };
    const Case cases[] = {
        {"aab", {21, 21, 21}},
        {"AAB", {22, 22, 22}},
        {"AB.C", {22, 22, 19, 21}},
        {"A.B", {21, 19, 21}},
        {"AAa", {21, 21, 21}},
        {"ABC.", {22, 22, 22, 19}},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyItems(rubyItems(c.pattern), 0), c.classes) << c.pattern;
}

// Each pattern is checked at the junction between its first two bases. Only two readings of one
// group (AB) allow a break without a stretch.
TEST(LineBreakRulesTest, RubyJunctionFlags) {
    struct Case {
        const char* pattern;
        std::uint8_t breaks, stretches;
    };
    const Case cases[] = {
        // One reading never breaks apart and is never widened apart.
        {"aa", 0, 0},
        {"ab", 1, 1},
        {"AA", 0, 0},
        {"AB", 1, 0},
    };
    for (const Case& c : cases) {
        const auto items = rubyItems(c.pattern);
        const auto classes = classifyItems(items, 0);
        detail::Junction j;
        detail::computeJunction(j, classes[0], *items[0], classes[1], *items[1]);
        EXPECT_EQ(j.breakAllowed, c.breaks) << c.pattern;
        EXPECT_EQ(j.stretchAllowed, c.stretches) << c.pattern;
    }
}

}  // namespace
}  // namespace lumo::textlayout
