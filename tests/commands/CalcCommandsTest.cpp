// The calculation commands stepped through a scenario: first-match branches,
// leaving frames, the date and time, strings and their lengths, integers
// stored as doubles and repeated characters.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Utf8.h"
#include "tests/commands/CalcWorld.h"
#include "tests/support/LogCapture.h"

namespace calctest {
namespace {

using Operands = std::vector<std::pair<std::uint8_t, std::string>>;

// An expression that adds `digit` to m (m = m * 10 + digit), so the order of
// what ran shows in m.
std::string appendDigit(int digit) {
    // Pushes the reference to m twice, loads one of them, multiplies by 10, adds the digit and
    // stores into the other: m = 13 with digit 4 becomes 134.
    return ref(kM) + "\n" + ref(kM) + "\nLOAD_I32\nPUSH_I32 10\nMUL_I32\nPUSH_I32 " + std::to_string(digit) +
           "\nADD_I32\nSTORE_I32";
}
// A condition that leaves its digit in m before it answers.
std::string condition(int digit, bool value) {
    // The store runs first, so m records that the condition was evaluated whatever value it then
    // pushes.
    return appendDigit(digit) + "\nPUSH_I32 " + (value ? "1" : "0");
}

// Operands keep the given order and keys may repeat, as the first-match and string cases need.
CodeStream commandWith(std::uint16_t code, const Operands& operands) {
    CodeStream s;
    s.command(code);
    for (const auto& [key, source] : operands) s.operand(key, source);
    s.end();
    return s;
}

using CalcCommandsTest = CalcWorldTest;

TEST_F(CalcCommandsTest, FirstMatchRunsOnlyTheExpressionsAfterTheFirstTrueCondition) {
    struct Case {
        const char* what;
        Operands operands;
        std::int32_t digits;  // m: what ran, in order
    };
    // Tracing the first case: condition 1 is false (m = 1), expression 2 is skipped, condition 3
    // is true (13), expressions 4 and 5 run under keys 5 and 6 (1345), and condition 6 and
    // expression 7 are never reached.
    const Case cases[] = {
        {"false, true, true: the third condition is never evaluated",
         {{0, condition(1, false)}, {5, appendDigit(2)}, {0, condition(3, true)}, {5, appendDigit(4)},
          {6, appendDigit(5)}, {0, condition(6, true)}, {5, appendDigit(7)}},
         1345},
        {"expressions before the first condition are skipped",
         {{5, appendDigit(1)}, {0, condition(2, true)}, {5, appendDigit(3)}}, 23},
        {"no true condition runs nothing but the conditions",
         {{0, condition(1, false)}, {5, appendDigit(2)}, {0, condition(3, false)}, {5, appendDigit(4)}}, 13},
        {"no condition runs nothing", {{5, appendDigit(1)}, {6, appendDigit(2)}}, 0},
    };
    for (const Case& c : cases) {
        CodeStream s = commandWith(0x11, c.operands);
        // A trailing command that sets n to 1 shows that decoding went on past the command under
        // test.
        s.command(0x10).operand(5, ref(kN) + "\nPUSH_I32 1\nSTORE_I32").end();
        run(s);
        EXPECT_FALSE(faulted()) << c.what;
        EXPECT_EQ(intVar(kM), c.digits) << c.what;
        EXPECT_EQ(intVar(kN), 1) << c.what << ": the scenario goes on after the command";
    }
}

TEST_F(CalcCommandsTest, LeaveFramePopsOnlyAFrameOfTheGivenType) {
    // The cases point at these two strings; a null leaving means the leave command is given no
    // type operand.
    const std::string typeA = "PUSH_I32 " + std::to_string(kFrameA);
    const std::string typeB = "PUSH_I32 " + std::to_string(kFrameB);
    struct Case {
        const char* what;
        std::vector<std::string> entered;  // 0x12 key 0, in order
        const std::string* leaving;        // 0x13 key 0; null: none
        std::size_t framesLeft;
        const char16_t* logged;  // a part of the one line logged; null: none
        bool fault;
    };
    // A frame is popped only when the top frame has the given type; a mismatch or an empty stack
    // logs one line without a fault, and a missing type index faults only when a frame exists,
    // since an empty stack is reported first.
    const Case cases[] = {
        {"A entered, A left", {typeA}, &typeA, 0, nullptr, false},
        {"the innermost goes", {typeA, typeB}, &typeB, 1, nullptr, false},
        {"another type on top stays", {typeA}, &typeB, 1, u"Auto variable stack has lost consistency.", false},
        {"B under A stays", {typeB, typeA}, &typeB, 2, u"Auto variable stack has lost consistency.", false},
        {"an empty stack stays empty", {}, &typeA, 0, u"Auto variable stack is empty.", false},
        {"no type index with a frame is a fault", {typeA}, nullptr, 1, u"Invalid type index.", true},
        {"no type index without a frame", {}, nullptr, 0, u"Auto variable stack is empty.", false},
    };
    auto log = velmarin::test::captureLog(u"CalcCommandsTest", 2);
    for (const Case& c : cases) {
        // The log is captured once for the whole test, so it is emptied before each case.
        log->lines.clear();
        CodeStream s;
        for (const std::string& type : c.entered) s.command(0x12).operand(0, type).end();
        s.command(0x13);
        if (c.leaving) s.operand(0, *c.leaving);
        s.end();
        s.command(0x10).operand(5, ref(kN) + "\nPUSH_I32 1\nSTORE_I32").end();
        run(s);
        EXPECT_EQ(variables().frames().size(), c.framesLeft) << c.what;
        EXPECT_EQ(faulted(), c.fault) << c.what;
        // A fault stops the scenario, so the trailing command never sets n.
        EXPECT_EQ(intVar(kN), c.fault ? 0 : 1) << c.what;
        if (!c.logged) {
            EXPECT_TRUE(log->lines.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(log->lines.size(), 1u) << c.what;
        EXPECT_NE(log->lines[0].find(c.logged), std::u16string::npos) << lumo::text::utf16ToUtf8(log->lines[0]);
        // The fault line names the code of the faulting command.
        if (c.fault) { EXPECT_NE(log->lines[0].find(u"0x13"), std::u16string::npos); }
    }
}

TEST_F(CalcCommandsTest, DateAndTimeFieldsAreThoseOfTheLocalClock) {
    struct Field {
        std::int32_t key;
        int (*of)(const std::tm&);
    };
    // Keys 0 to 6 map to year, month counted from 1, weekday as tm_wday, day of the month, hour,
    // minute and second.
    const Field fields[] = {
        {0, [](const std::tm& t) { return t.tm_year + 1900; }},
        {1, [](const std::tm& t) { return t.tm_mon + 1; }},
        {2, [](const std::tm& t) { return t.tm_wday; }},
        {3, [](const std::tm& t) { return t.tm_mday; }},
        {4, [](const std::tm& t) { return t.tm_hour; }},
        {5, [](const std::tm& t) { return t.tm_min; }},
        {6, [](const std::tm& t) { return t.tm_sec; }},
    };
    // The clock the command reads. time() is no substitute: it counts the
    // seconds of the last clock tick, and just after a second begins it may
    // still give the second before, both before and after the command.
    const auto localNow = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        return local;
    };
    for (const Field& f : fields) {
        const std::tm before = localNow();
        run(commandWith(0x16, {{0, ref(kN)}, {1, "PUSH_I32 " + std::to_string(f.key)}}));
        const std::tm after = localNow();
        // The clock may pass a boundary between the two readings.
        EXPECT_TRUE(intVar() == f.of(before) || intVar() == f.of(after)) << f.key << ": " << intVar();
    }
    // Another field, or none, stores nothing; nor does a missing variable.
    for (const Operands& operands : {Operands{{0, ref(kN)}, {1, "PUSH_I32 7"}}, Operands{{0, ref(kN)}},
                                     Operands{{0, ref(kN)}, {1, "PUSH_I32 -1"}}, Operands{{1, "PUSH_I32 0"}}}) {
        CodeStream s;
        s.command(0x10).operand(5, ref(kN) + "\nPUSH_I32 -77\nSTORE_I32").end();
        const CodeStream date = commandWith(0x16, operands);
        // The preset and the command under test go into one stream, so both run in one world.
        s.bytes.insert(s.bytes.end(), date.bytes.begin(), date.bytes.end());
        run(s);
        EXPECT_EQ(intVar(), -77) << operands.size();
    }
}

TEST_F(CalcCommandsTest, StringsAreBuiltInOperandOrderAndMeasuredInUnits) {
    struct Case {
        const char* what;
        std::uint16_t code;
        Operands operands;
        std::u16string text;   // 0x17: s
        std::int32_t length;   // 0x18: n
    };
    const Case cases[] = {
        {"text, number, text", 0x17, {{0, ref(kS)}, {1, literal(u"a")}, {2, "PUSH_I32 -12"}, {1, literal(u"b")}},
         u"a-12b", 0},
        {"numbers without fill", 0x17, {{2, "PUSH_I32 0"}, {0, ref(kS)}, {2, "PUSH_I32 -2147483648"}},
         u"0-2147483648", 0},
        {"nothing to append", 0x17, {{0, ref(kS)}}, u"", 0},
        {"Japanese text", 0x17, {{0, ref(kS)}, {1, literal(u"日本")}, {2, "PUSH_I32 3"}}, u"日本3", 0},
        {"no variable stores nothing", 0x17, {{1, literal(u"a")}}, u"<none>", 0},
        {"the units of a text", 0x18, {{0, ref(kN)}, {1, literal(u"abc")}}, u"<none>", 3},
        {"one per unit, whatever the character", 0x18, {{0, ref(kN)}, {1, literal(u"日本語")}}, u"<none>", 3},
        {"no text is 0", 0x18, {{0, ref(kN)}}, u"<none>", 0},
        {"the last text counts", 0x18, {{1, literal(u"abcd")}, {0, ref(kN)}, {1, literal(u"ab")}}, u"<none>", 2},
    };
    for (const Case& c : cases) {
        CodeStream s;
        // n starts at -1, so "no text is 0" shows that a 0 really was stored.
        s.command(0x10).operand(5, ref(kN) + "\nPUSH_I32 -1\nSTORE_I32").end();
        const CodeStream command = commandWith(c.code, c.operands);
        s.bytes.insert(s.bytes.end(), command.bytes.begin(), command.bytes.end());
        run(s);
        ASSERT_FALSE(faulted()) << c.what;
        EXPECT_EQ(stringVar(), c.text) << c.what;
        if (c.code == 0x18) { EXPECT_EQ(intVar(), c.length) << c.what; }
    }
}

TEST_F(CalcCommandsTest, IntegersAreStoredAsDoublesOnlyWhenGiven) {
    struct Case {
        Operands operands;
        double stored;
    };
    // A later value replaces an earlier one (2.0); no value, or an int32 target, leaves D at its
    // preset 0.25 and n at 3.
    const Case cases[] = {
        {{{0, ref(kD)}, {1, "PUSH_I32 7"}}, 7.0},
        {{{1, "PUSH_I32 -2147483648"}, {0, ref(kD)}}, -2147483648.0},
        {{{0, ref(kD)}, {1, "PUSH_I32 1"}, {1, "PUSH_I32 2"}}, 2.0},
        {{{0, ref(kD)}}, 0.25},  // no value: nothing stored
        {{{0, ref(kN)}, {1, "PUSH_I32 9"}}, 0.25},  // an int32 variable is left as it is
    };
    for (const Case& c : cases) {
        CodeStream s;
        // One command with two key 5 operands presets D to 0.25 and n to 3.
        s.command(0x10).operand(5, ref(kD) + "\nPUSH_F64 0.25\nSTORE_F64").operand(5, ref(kN) + "\nPUSH_I32 3\nSTORE_I32");
        s.end();
        const CodeStream command = commandWith(0x1A, c.operands);
        s.bytes.insert(s.bytes.end(), command.bytes.begin(), command.bytes.end());
        run(s);
        ASSERT_FALSE(faulted());
        EXPECT_EQ(doubleVar(), c.stored) << c.operands.size();
        EXPECT_EQ(intVar(), 3);
    }
}

TEST_F(CalcCommandsTest, RepeatCapsItsCountAndTakesTheLowSixteenBits) {
    struct Case {
        const char* what;
        Operands operands;
        std::u16string text;
    };
    // Key 1 is the count and key 2 the character code, defaulting to a space; 0x165E5 keeps its
    // low 16 bits, 0x65E5, and a missing or negative count gives an empty string.
    const Case cases[] = {
        {"three x", {{0, ref(kS)}, {1, "PUSH_I32 3"}, {2, "PUSH_I32 120"}}, u"xxx"},
        {"spaces by default", {{1, "PUSH_I32 2"}, {0, ref(kS)}}, u"  "},
        {"no count is empty", {{0, ref(kS)}, {2, "PUSH_I32 120"}}, u""},
        {"a negative count is empty", {{0, ref(kS)}, {1, "PUSH_I32 -5"}}, u""},
        {"the low 16 bits of the code", {{0, ref(kS)}, {1, "PUSH_I32 2"}, {2, "PUSH_I32 0x165E5"}},
         u"\u65E5\u65E5"},
        {"no variable stores nothing", {{1, "PUSH_I32 3"}}, u"<none>"},
    };
    for (const Case& c : cases) {
        run(commandWith(0x1C, c.operands));
        ASSERT_FALSE(faulted()) << c.what;
        EXPECT_EQ(stringVar(), c.text) << c.what;
    }
    // A count beyond memory is held to the longest string the command makes.
    run(commandWith(0x1C, {{0, ref(kS)}, {1, "PUSH_I32 2147483647"}, {2, "PUSH_I32 122"}}));
    ASSERT_FALSE(faulted());
    const std::u16string longest = stringVar();
    EXPECT_EQ(longest.size(), static_cast<std::size_t>(tov::kMaxRepeatedUnits));
    EXPECT_EQ(longest.find_first_not_of(u'z'), std::u16string::npos);
}

}  // namespace
}  // namespace calctest
