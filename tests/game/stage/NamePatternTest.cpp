// Name patterns: ECMAScript regular expressions that must match a whole
// resource name; what a pattern that does not compile does.

#include <gtest/gtest.h>

#include <string>

#include "game/stage/NameRegex.h"
#include "game/stage/StaticStageInfo.h"
#include "tests/support/LogCapture.h"

namespace {

using tov5stage::NameRegex;
using tov5stage::StaticStageInfo;

struct WholeMatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The expected column is what Python's re.fullmatch answers for each pair.
constexpr WholeMatchCase kWholeMatchCases[] = {
    {"chara_a.*", "chara_a01", true},
    {"chara_a.*", "xchara_a01", false},
    {"chara_a.*", "chara_a", true},
    {"chara_a.*", "chara_b01", false},
    {"chara_a\\d+", "chara_a01", true},
    {"chara_a\\d+", "chara_a", false},
    {"chara_a\\d{2}", "chara_a012", false},
    {"chara_a\\d{2,3}", "chara_a012", true},
    {"bg_.*", "bg_room", true},
    {"bg_", "bg_room", false},
    {"room", "bg_room", false},
    {".*room", "bg_room", true},
    {"[a-c]+_\\w+", "abc_x1", true},
    {"[a-c]+_\\w+", "abd_x1", false},
    {"[^_]+", "chara", true},
    {"[^_]+", "chara_a", false},
    {"(ev|st)_.*", "ev_01", true},
    {"(ev|st)_.*", "st_02", true},
    {"(ev|st)_.*", "sx_02", false},
    {"ev|st", "ev", true},
    {"ev|st", "evst", false},
    {"a?b", "b", true},
    {"a?b", "ab", true},
    {"a?b", "aab", false},
    {"a+?b", "aaab", true},
    {"(ab)*", "abab", true},
    {"(ab)*", "aba", false},
    {"(ab)*", "", true},
    {"x.y", "x.y", true},
    {"x\\.y", "xzy", false},
    {"x\\.y", "x.y", true},
    {"\\w+\\s\\w+", "hi there", true},
    {"\\w+\\s\\w+", "hi  there", false},
    {"(?=chara).*", "chara_z", true},
    {"(?!bg).*", "bg_1", false},
    {"(?!bg).*", "ev_1", true},
    {"^chara$", "chara", true},
    {"chara_[abc]0[1-3]", "chara_b03", true},
    {"chara_[abc]0[1-3]", "chara_d03", false},
    {"CHARA.*", "chara_a", false},
    {"[A-Z]+", "ABC", true},
    {"\\D+", "abc", true},
    {"\\D+", "a1c", false},
    {".{3}", "abc", true},
    {".{3}", "abcd", false},
    {"(a|ab)(c|bcd)", "abcd", true},
    {"(a|ab)(c|bcd)(d*)", "abcd", true},
    {"a{0}b", "b", true},
    {"[.]+", "...", true},
    {"face/(left|right)_\\d\\d", "face/left_07", true},
};

TEST(NameRegexTest, MatchesOnlyWholeNamesAsFullMatchDoes) {
    // The static_assert ties the table to exactly 50 rows, so adding or removing a row without
    // updating the count fails the build rather than silently testing fewer pairs.
    static_assert(std::size(kWholeMatchCases) == 50);
    for (const WholeMatchCase& c : kWholeMatchCases) {
        const auto regex = NameRegex::compile(c.pattern);
        // Every pattern in the table must compile; ASSERT stops the test at the first one that
        // does not and prints it.
        ASSERT_TRUE(regex) << c.pattern;
        // Matching must span the whole name from its first byte to its last. "bg_" fails on
        // "bg_room" because it stops early, and "room" fails because it starts late.
        // "(a|ab)(c|bcd)" passes on "abcd" only after backtracking: "a" then "c" fails on "bcd",
        // so "a" then "bcd" covers all four bytes.
        EXPECT_EQ(regex->matchesWhole(c.name), c.matches) << c.pattern << " on \"" << c.name << "\"";
    }
}

TEST(NameRegexTest, InvalidPatternsDoNotCompileAndEmptyMatchesNothing) {
    // Each malformed pattern gives an empty result instead of a regex. "*x" has nothing to repeat,
    // and "a{2,1}" has an upper bound below its lower one.
    for (const char* bad : {"(", "[a-", "a{2,1}", "*x", "(?<x"}) EXPECT_FALSE(NameRegex::compile(bad)) << bad;
    // A default-constructed NameRegex matches nothing, not even the empty name. Compare the
    // compiled "(ab)*" in the table, which does match "".
    EXPECT_FALSE(NameRegex().matchesWhole(""));
    EXPECT_FALSE(NameRegex().matchesWhole("chara"));
}

TEST(NameRegexTest, DeepPatternsAreRefusedAndOverlongNamesMatchNothing) {
    // Builds `depth` opening parentheses, an "a", then as many closing ones, so depth 2 gives
    // "((a))".
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '(') + "a" + std::string(depth, ')');
    };
    // kMaxGroups levels of nesting is the deepest pattern accepted. One level more, or 100000
    // levels, is refused at compile time rather than attempted when matching.
    const auto deepest = NameRegex::compile(nested(NameRegex::kMaxGroups));
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->matchesWhole("a"));
    EXPECT_FALSE(NameRegex::compile(nested(NameRegex::kMaxGroups + 1)));
    EXPECT_FALSE(NameRegex::compile(nested(100000)));

    const auto repeated = NameRegex::compile("(a|b)*");
    ASSERT_TRUE(repeated);
    // A name of exactly kMaxNameBytes bytes is still matched. One byte longer gives false even
    // though the pattern itself would accept any run of 'a'.
    EXPECT_TRUE(repeated->matchesWhole(std::string(NameRegex::kMaxNameBytes, 'a')));
    EXPECT_FALSE(repeated->matchesWhole(std::string(NameRegex::kMaxNameBytes + 1, 'a')));
    EXPECT_FALSE(repeated->matchesWhole(std::string(1000000, 'a')));
}

TEST(NameRegexTest, PatternBytesBeyondAsciiMatchTheSameBytes) {
    // The name's leading bytes are above 0x7F. The pattern holds the same bytes, so matching works
    // byte for byte, and a leading "x" still breaks the whole match.
    const std::string name = "\xE7\x94\xBB" "01";  // a UTF-8 character, then digits
    const auto regex = NameRegex::compile("\xE7\x94\xBB\\d+");
    ASSERT_TRUE(regex);
    EXPECT_TRUE(regex->matchesWhole(name));
    EXPECT_FALSE(regex->matchesWhole("x" + name));
}

TEST(StaticStageInfoPatternTest, EarlierPatternDecidesAndInvalidOnesAreLoggedAndIgnored) {
    StaticStageInfo info({320, 240});
    // Captures the lines logged while the capture lives; the test expects exactly two, one for
    // each rejected pattern.
    const auto log = velmarin::test::captureLog(u"StagePatternTest", 2);
    EXPECT_TRUE(info.addNamePattern("chara_a.*", u"Alice"));
    // A pattern that fails to compile makes addNamePattern return false, logs a line naming the
    // pattern, and adds no entry; that is why namePatterns() ends with two entries.
    EXPECT_FALSE(info.addNamePattern("chara_(", u"Broken"));
    EXPECT_TRUE(info.addNamePattern("chara_.*", u"Anyone"));
    EXPECT_FALSE(info.addImageInfo("[x", std::nullopt, {}));
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_NE(log->lines[0].find(u"chara_("), std::u16string::npos);
    EXPECT_NE(log->lines[1].find(u"[x"), std::u16string::npos);
    EXPECT_EQ(info.namePatterns().size(), 2u);
    EXPECT_TRUE(info.imageInfos().empty());

    // findNamePattern tries patterns in the order they were added. "chara_a01" matches both
    // surviving patterns and gets Alice from the earlier one. "chara_b01" matches only "chara_.*",
    // and "xchara_a01" matches neither, giving null.
    ASSERT_TRUE(info.findNamePattern("chara_a01"));
    EXPECT_EQ(info.findNamePattern("chara_a01")->actorName, u"Alice");
    EXPECT_EQ(info.findNamePattern("chara_b01")->actorName, u"Anyone");
    EXPECT_EQ(info.findNamePattern("xchara_a01"), nullptr);
}

}  // namespace
