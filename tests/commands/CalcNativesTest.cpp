// The fourteen calculation natives, called from scenario expressions (0x10
// operands) through the import table the scenario names.

#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "tests/commands/CalcWorld.h"
#include "tests/support/LogCapture.h"

namespace calctest {
namespace {

// Assembler line for a 32-bit constant; i32(-5) gives "PUSH_I32 -5".
std::string i32(std::int32_t v) { return "PUSH_I32 " + std::to_string(v); }
std::string f64(double v) {
    if (std::isnan(v)) return "PUSH_F64 nan";
    if (std::isinf(v)) return v > 0 ? "PUSH_F64 inf" : "PUSH_F64 -inf";
    // Room for the prefix plus the longest %.17g text: sign, 17 digits, point and a three-digit
    // exponent.
    char text[40];
    std::snprintf(text, sizeof text, "PUSH_F64 %.17g", v);
    return text;
}

using CalcNativesTest = CalcWorldTest;

// Each case runs one 0x10 command whose key-5 operand calls the native on one double and stores
// into d. Exact equality is intended: sin of the double nearest pi/2 rounds to exactly 1.0, while
// tan of the double nearest pi/4 is 0.9999999999999999 and not 1.
TEST_F(CalcNativesTest, NumericNativesAnswerInTheirResultSlot) {
    struct Case {
        Native native;
        double argument;
        double result;  // NaN: the result is NaN
    };
    // Floor and Ceil are checked on both signs because they round toward different sides of -2.5.
    const Case cases[] = {
        {kFloor, 2.5, 2.0},
        {kFloor, -2.5, -3.0},
        {kCeil, 2.5, 3.0},
        {kCeil, -2.5, -2.0},
        {kSin, 1.5707963267948966, 1.0},
        {kSin, 0.0, 0.0},
        {kCos, 0.0, 1.0},
        {kCos, 3.141592653589793, -1.0},
        {kTan, 0.0, 0.0},
        {kTan, 0.7853981633974483, 0.9999999999999999},
        {kSqrt, 2.25, 1.5},
        {kSqrt, -1.0, NAN},
    };
    // A new stream each round, so every case runs in a world of its own.
    for (const Case& c : cases) {
        CodeStream s;
        s.command(0x10).operand(5, callInto(kD, "STORE_F64", c.native, {f64(c.argument)})).end();
        run(s);
        // ASSERT ends the test on a fault, because the stored value would then mean nothing; the
        // native and the argument name the failing case.
        ASSERT_TRUE(ended() && !faulted()) << c.native << " " << c.argument;
        // EXPECT_EQ can never match NaN against NaN, so a NaN result is checked with isnan
        // instead.
        if (std::isnan(c.result)) EXPECT_TRUE(std::isnan(doubleVar())) << c.native << " " << c.argument;
        else EXPECT_EQ(doubleVar(), c.result) << c.native << " " << c.argument;
    }
}

// FloatToInt truncates toward zero (2.9 gives 2, -2.9 gives -2). A truncation outside int32, or
// NaN, gives INT32_MIN, while -2147483648.9 truncates to INT32_MIN as a true result. IsNaN and
// IsFinite answer 1 or 0, and every answer lands in n.
TEST_F(CalcNativesTest, IntegerAnswersOfDoubles) {
    struct Case {
        Native native;
        double argument;
        std::int32_t result;
    };
    const Case cases[] = {
        {kFloatToInt, 2.9, 2},
        {kFloatToInt, -2.9, -2},
        {kFloatToInt, 2147483647.9, 2147483647},
        {kFloatToInt, -2147483648.9, INT32_MIN},
        {kFloatToInt, 2147483648.0, INT32_MIN},  // out of range
        {kFloatToInt, -2147483649.0, INT32_MIN},
        {kFloatToInt, NAN, INT32_MIN},
        {kIsNaN, NAN, 1},
        {kIsNaN, INFINITY, 0},
        {kIsNaN, 1.0, 0},
        {kIsFinite, 0.0, 1},
        {kIsFinite, 5e-324, 1},  // subnormal
        {kIsFinite, 1e308, 1},
        {kIsFinite, -INFINITY, 0},
        {kIsFinite, NAN, 0},
    };
    // Same run-and-check shape as the numeric test, but stored through STORE_I32.
    for (const Case& c : cases) {
        CodeStream s;
        s.command(0x10).operand(5, callInto(kN, "STORE_I32", c.native, {f64(c.argument)})).end();
        run(s);
        ASSERT_TRUE(ended() && !faulted()) << c.native << " " << c.argument;
        EXPECT_EQ(intVar(), c.result) << c.native << " " << c.argument;
    }
}

// IntToStr and FloatToStr store a new string object in s. FloatToStr takes value, width,
// precision, format letter and fill unit: width 8, precision 3 and fill '0' turn 2.5 into
// "0002.500". StrToInt and StrToFloat take a literal and a fallback (7) that comes back when the
// text does not parse whole: a trailing space, an empty text, a comma, or a value beyond int32 or
// double.
TEST_F(CalcNativesTest, TextNativesMakeAndReadScenarioStrings) {
    struct Case {
        const char* what;
        Native native;
        std::vector<std::string> arguments;
        std::u16string text;  // for IntToStr and FloatToStr
        double number;        // for StrToInt and StrToFloat
    };
    // number is a double even for StrToInt, which is exact here because every int32, INT32_MIN
    // included, fits a double.
    const Case cases[] = {
        {"IntToStr of the lowest int32", kIntToStr, {i32(INT32_MIN)}, u"-2147483648", 0},
        {"IntToStr of 42", kIntToStr, {i32(42)}, u"42", 0},
        {"FloatToStr f", kFloatToStr, {f64(3.14159), i32(0), i32(2), i32('f'), i32(' ')}, u"3.14", 0},
        {"FloatToStr zero fill", kFloatToStr, {f64(2.5), i32(8), i32(3), i32('f'), i32('0')}, u"0002.500", 0},
        {"FloatToStr d is g", kFloatToStr, {f64(3.14159), i32(0), i32(3), i32('d'), i32(' ')}, u"3.14", 0},
        {"FloatToStr E", kFloatToStr, {f64(12345.0), i32(0), i32(2), i32('E'), i32(' ')}, u"1.23E+04", 0},
        {"FloatToStr too long", kFloatToStr, {f64(3.14159), i32(0), i32(-1), i32('f'), i32(' ')}, u"", 0},
        {"StrToInt leading space", kStrToInt, {literal(u" 42"), i32(7)}, u"", 42},
        {"StrToInt trailing space", kStrToInt, {literal(u"42 "), i32(7)}, u"", 7},
        {"StrToInt empty", kStrToInt, {literal(u""), i32(7)}, u"", 7},
        {"StrToInt too large", kStrToInt, {literal(u"99999999999"), i32(7)}, u"", 7},
        {"StrToInt lowest", kStrToInt, {literal(u"-2147483648"), i32(7)}, u"", INT32_MIN},
        {"StrToFloat", kStrToFloat, {literal(u" 1.5"), f64(7)}, u"", 1.5},
        {"StrToFloat comma", kStrToFloat, {literal(u"1,5"), f64(7)}, u"", 7},
        {"StrToFloat beyond double", kStrToFloat, {literal(u"1e999"), f64(7)}, u"", 7},
    };
    // The native's result type chooses the store and the variable: strings go to s, int32 values
    // to n, doubles to d.
    for (const Case& c : cases) {
        CodeStream s;
        if (c.native == kIntToStr || c.native == kFloatToStr)
            s.command(0x10).operand(5, callInto(kS, "STORE_OBJECT", c.native, c.arguments)).end();
        else if (c.native == kStrToInt)
            s.command(0x10).operand(5, callInto(kN, "STORE_I32", c.native, c.arguments)).end();
        else
            s.command(0x10).operand(5, callInto(kD, "STORE_F64", c.native, c.arguments)).end();
        run(s);
        ASSERT_TRUE(ended() && !faulted()) << c.what;
        // The check reads back the variable the store above used.
        if (c.native == kIntToStr || c.native == kFloatToStr) EXPECT_EQ(stringVar(), c.text) << c.what;
        else if (c.native == kStrToInt) EXPECT_EQ(intVar(), c.number) << c.what;
        else EXPECT_EQ(doubleVar(), c.number) << c.what;
    }
}

// 0x14 seeds the scenario generator with 42, then Rand(1,6) goes to n, 0x15 draws over [-1000,
// 1000000] into m, and Rand(3,3) goes to flag. A reference mt19937 seeded with 42, drawing through
// the same boost distributions in the same order, must give both values, which shows the native
// and the command share one generator.
TEST_F(CalcNativesTest, RandDrawsFromTheScenariosGeneratorAsTheCommandDoes) {
    // Seeded by 0x14, Rand continues the sequence 0x15 draws from.
    CodeStream s;
    s.command(0x14).intOperand(0, 42).end();
    s.command(0x10).operand(5, callInto(kN, "STORE_I32", kRand, {i32(1), i32(6)})).end();
    s.command(0x15).operand(0, ref(kM)).intOperand(1, -1000).intOperand(2, 1000000).end();
    // Bounds 3 and 3 leave one possible answer; it is stored as an 8-bit value into flag.
    s.command(0x10).operand(5, callInto(kFlag, "STORE_I8", kRand, {i32(3), i32(3)})).end();
    run(s);
    ASSERT_TRUE(ended() && !faulted());
    boost::random::mt19937 reference(42);
    EXPECT_EQ(intVar(kN), boost::random::uniform_int_distribution<std::int32_t>(1, 6)(reference));
    EXPECT_EQ(intVar(kM), boost::random::uniform_int_distribution<std::int32_t>(-1000, 1000000)(reference));
    // Equal bounds draw nothing: the generator stands where the command left it.
    EXPECT_EQ(member(kFlag).int8Ptr().load(), 3);
    // The next raw output must match the reference's, so the Rand(3,3) call consumed nothing.
    EXPECT_EQ(random_.next(), reference());
}

// A fault of the machine inside an expression is logged and gives the
// operand no value; the scenario goes on.
TEST_F(CalcNativesTest, EachNativeLogsAShortStackOrAWrongArgumentAndAnswersNothing) {
    // Argument count of each native in enum order: one for the math and test natives and IntToStr,
    // two for Rand, StrToInt and StrToFloat, five for FloatToStr.
    const std::vector<int> arguments = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 5, 2, 2};
    // Keeps the table in step with the enum if a native is added.
    ASSERT_EQ(arguments.size(), static_cast<std::size_t>(kNativeCount));
    auto log = velmarin::test::captureLog(u"CalcNativesTest", 2);
    // Every native is driven through both faults, and each run must write exactly one log line.
    for (int native = 0; native < kNativeCount; ++native) {
        const int n = arguments[native];
        // n + 1 slots where n + 2 are needed; then a float where every
        // argument is an int32, a double or an object.
        std::string shortStack;
        // A correct call needs the result slot, n arguments and the call's own slot, n + 2 in all;
        // this pushes n + 1. For Rand (n = 2) that is three zeros.
        for (int i = 0; i < n + 1; ++i) shortStack += "PUSH_ZERO\n";
        shortStack += "CALL_NATIVE 3, " + std::to_string(native);
        // The full layout callInto builds, with the last argument a PUSH_F32. If the native
        // answered, STORE_I32 would overwrite n.
        std::string wrongTag = ref(kN) + "\nPUSH_ZERO";
        for (int i = 0; i < n; ++i) wrongTag += i == n - 1 ? "\nPUSH_F32 1" : "\nPUSH_ZERO";
        wrongTag += "\nPUSH_ZERO\nCALL_NATIVE 3, " + std::to_string(native) + "\nPOP_N " + std::to_string(n + 1) +
                    "\nSTORE_I32";
        for (const auto& [program, message] : {std::pair{shortStack, u"Short stack size."},
                                               std::pair{wrongTag, u"Type mismatch."}}) {
            // Cleared each round, so the size check counts only this run's lines.
            log->lines.clear();
            CodeStream s;
            // The first operand stores 5 into n; the second is the failing program in the same
            // command, and a following command stores 5 into m.
            s.command(0x10).operand(5, ref(kN) + "\nPUSH_I32 5\nSTORE_I32").operand(5, program).end();
            s.command(0x10).operand(5, ref(kM) + "\nPUSH_I32 5\nSTORE_I32").end();
            run(s);
            const std::string what = std::to_string(native) + " " + lumo::text::utf16ToUtf8(message);
            EXPECT_FALSE(faulted()) << what;
            // n still holding 5 shows the failing call stored nothing.
            EXPECT_EQ(intVar(kN), 5) << what << ": nothing was stored";
            // m set to 5 shows the command after the fault still ran.
            EXPECT_EQ(intVar(kM), 5) << what << ": the scenario went on";
            // Exactly one line per fault, and it must carry the expected message.
            ASSERT_EQ(log->lines.size(), 1u) << what;
            EXPECT_NE(log->lines[0].find(message), std::u16string::npos) << lumo::text::utf16ToUtf8(log->lines[0]);
        }
    }
}

}  // namespace
}  // namespace calctest
