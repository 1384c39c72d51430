/*
 * Runs calculation commands through a small scenario world and checks the variables, the decoder
 * state and the log they leave behind. Each test builds a CodeStream of commands and operands, and
 * run() decodes it with a fresh ExecutorWorld and CalcCmdExecutor, while the random generator and
 * the flow executor persist across runs. The random tests compare draws with a reference Mersenne
 * Twister or a hand model of the bucket rule. The free functions formatDouble, parseIntOr and
 * parseDoubleOr are tested apart from any world, including under a process locale whose decimal
 * mark is a comma.
 */
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "platform/text/Utf8.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vm/RefTarget.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/LogCapture.h"

namespace {

using Stream = velmarin::test::CodeStream;

using velmarin::test::kVarD;
using velmarin::test::kVarFlag;
using velmarin::test::kVarM;
using velmarin::test::kVarN;

// ref gives the operand source that refers to a game variable member; f64 gives a double literal
// in std::to_string's six-decimal form, so 2.5 becomes "PUSH_F64 2.500000".
std::string ref(int member) { return velmarin::test::gameVariableRef(member); }
std::string f64(double v) { return "PUSH_F64 " + std::to_string(v); }

class CalcTest : public testing::Test {
protected:
    // Runs the stream (ended by the end unit) to its end.
    void run(Stream stream) {
        // Every run gets a new world and a new executor bound to that world's variables, but
        // random_ and flow_ are kept, so state carried in them survives from one run to the next.
        stream.unit(26);
        world_ = std::make_unique<velmarin::test::ExecutorWorld>(stream.bytes);
        calc_ = std::make_unique<tov::CalcCmdExecutor>(*world_->variables, random_);
        world_->run({calc_.get(), &flow_}, 100000);
    }
    // These read the world of the latest run and are only valid after run().
    ystvm::RefTarget member(int index) const { return world_->variable(index); }
    std::int32_t intVar(int index) const { return member(index).int32Ptr().load(); }
    double doubleVar(int index) const { return member(index).doublePtr().load(); }
    bool boolVar(int index) const { return member(index).int8Ptr().load() != 0; }

    tov::RandomGenerator random_;
    tov::DecoderCmdExecutor flow_;
    std::unique_ptr<tov::CalcCmdExecutor> calc_;
    // Last, so that the decoder goes before the executors.
    std::unique_ptr<velmarin::test::ExecutorWorld> world_;
};

TEST_F(CalcTest, DoubleToIntRoundsByModeAndReportsOverflow) {
    struct Case {
        double value;
        int mode;
        std::int32_t result;
        bool overflow;
    };
    // The cases trace the modes: mode 0 takes 2.5 to 2 and -2.5 to -2, mode 1 to 2 and -3, mode 2
    // to 3 and -2; an out-of-range value saturates and sets the flag, NaN stores the key 4 operand
    // (77) and sets it, and an unknown mode stores 0 without the flag.
    const Case cases[] = {
        {2.5, 0, 2, false},   {2.5, 1, 2, false},   {2.5, 2, 3, false},           {-2.5, 0, -2, false},
        {-2.5, 1, -3, false}, {-2.5, 2, -2, false}, {1e10, 0, 2147483647, true},  {-1e10, 0, INT32_MIN, true},
        {NAN, 0, 77, true},   {2.5, 5, 0, false},
    };
    for (const Case& c : cases) {
        Stream s;
        s.command(0x1B).operand(0, ref(kVarN)).operand(1, std::isnan(c.value) ? "PUSH_F64 nan" : f64(c.value));
        s.intOperand(2, c.mode).operand(3, ref(kVarFlag)).intOperand(4, 77).end();
        run(s);
        EXPECT_EQ(intVar(kVarN), c.result) << c.value << " mode " << c.mode;
        EXPECT_EQ(boolVar(kVarFlag), c.overflow) << c.value << " mode " << c.mode;
    }
}

TEST_F(CalcTest, MathFunctionsUseTheArgumentAsItStandsAtEachResult) {
    Stream s;
    // The key 18 result is taken from the argument 90 given before it; the later zero argument
    // does not redo it, and the second command leaves D at 1.0.
    s.command(0x1D).intOperand(1, 90).operand(18, ref(kVarD)).intOperand(0, 0).end();
    s.command(0x1D).operand(0, f64(0.0)).operand(17, ref(kVarD)).end();
    run(s);
    EXPECT_DOUBLE_EQ(doubleVar(kVarD), 1.0);
    Stream sine;
    sine.command(0x1D).operand(1, f64(90.0)).operand(18, ref(kVarD)).operand(0, f64(0.0)).end();
    run(sine);
    EXPECT_DOUBLE_EQ(doubleVar(kVarD), 1.0);
}

TEST_F(CalcTest, RandomDrawsFollowTheReferenceDistribution) {
    // A loop: seed 42, then 1,000 draws of [min, max] compared one by one.
    for (auto [min, max] : {std::pair{1, 6}, std::pair{-1000, 1000000}, std::pair{0, 2147483647}}) {
        Stream seed;
        seed.command(0x14).intOperand(0, 42).end();
        run(seed);
        // Seeded like the command's seed of 42, so the reference and the executor's generator
        // produce the same sequence.
        boost::random::mt19937 reference(42);
        boost::random::uniform_int_distribution<std::int32_t> draw(min, max);
        for (int i = 0; i < 1000; ++i) {
            Stream one;
            one.command(0x15).operand(0, ref(kVarN)).intOperand(1, min).intOperand(2, max).end();
            // The generator lives in the test, so each run continues the sequence.
            run(one);
            // ASSERT stops at the first mismatch, because every later draw would differ as well.
            ASSERT_EQ(intVar(kVarN), draw(reference)) << min << ".." << max << " draw " << i;
        }
    }
}

TEST_F(CalcTest, ReversedBoundsWrapAndEqualBoundsDrawNothing) {
    random_.generator().seed(7);
    // A model of the bucket rule over the same raw outputs.
    tov::Mt19937 raw(7);
    // The reversed bounds wrap in unsigned arithmetic: 5 - 10 is 0xFFFFFFFB, so range + 1 is
    // 0xFFFFFFFC, bucket is 0xFFFFFFFF / 0xFFFFFFFC = 1, and only raw outputs above 0xFFFFFFFB are
    // rejected.
    const std::uint32_t range = static_cast<std::uint32_t>(5) - static_cast<std::uint32_t>(10);
    std::uint32_t bucket = 0xFFFFFFFFu / (range + 1u);
    // The bucket grows by one when range + 1 divides 2^32 evenly: for range 3, 0xFFFFFFFF / 4 =
    // 0x3FFFFFFF with remainder 3, so bucket becomes 0x40000000 and q = raw / bucket never exceeds
    // 3.
    if (0xFFFFFFFFu % (range + 1u) == range) ++bucket;
    for (int i = 0; i < 200; ++i) {
        std::uint32_t q;
        do q = raw() / bucket;
        while (q > range);
        // 10 + q wraps too: q = 0xFFFFFFFB gives 5, so results run from 10 upward and then from
        // INT32_MIN up to 5.
        const auto expected = static_cast<std::int32_t>(10u + q);
        const std::int32_t got = random_.uniform(10, 5);
        ASSERT_EQ(got, expected);
        EXPECT_TRUE(got >= 10 || got <= 5);
    }
    // Equal bounds return the bound without drawing, so state and index stay where the 200
    // modelled draws left them.
    const auto state = random_.generator().state();
    EXPECT_EQ(random_.uniform(3, 3), 3);
    EXPECT_EQ(random_.generator().state(), state);
    EXPECT_EQ(random_.generator().index(), raw.index());
}

TEST_F(CalcTest, FrameFaultsStopWithTheCommandsCode) {
    auto log = velmarin::test::captureLog(u"CalcTest", 2);
    Stream s;
    // Type index 99 is rejected; although a unit follows the command, exactly one line may be
    // logged, naming the command code.
    s.command(0x12).intOperand(0, 99).end().unit('X');
    run(s);
    EXPECT_EQ(world_->decoder->state(), tov::Decoder::kStopped);
    EXPECT_TRUE(world_->decoder->stoppedByFault());
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_NE(log->lines[0].find(u"0x12"), std::u16string::npos);
    EXPECT_NE(log->lines[0].find(u"Invalid type index."), std::u16string::npos) << lumo::text::utf16ToUtf8(log->lines[0]);
}

TEST_F(CalcTest, GuardedEvaluationSkipsWhileTheConditionIsFalse) {
    // 0x10: n = 1 always, then a false condition skips m = 5.
    Stream s;
    // Each key 5 operand is VM code that pushes a variable reference and a value and stores it;
    // the key 0 operand of 0 is the false condition.
    s.command(0x10).operand(5, ref(kVarN) + "\nPUSH_I32 1\nSTORE_I32").intOperand(0, 0)
        .operand(5, ref(kVarM) + "\nPUSH_I32 5\nSTORE_I32").end();
    run(s);
    EXPECT_EQ(intVar(kVarN), 1);
    EXPECT_EQ(intVar(kVarM), 0);
}

TEST(CalcFormat, FormatDoubleFollowsPrintf) {
    // Arguments are value, conversion, width, precision and fill; 'd' with precision 3 keeps three
    // digits, a negative precision gives an empty result, and a zero fill goes after the sign.
    EXPECT_EQ(tov::formatDouble(3.14159, 'f', 0, 2, ' '), u"3.14");
    EXPECT_EQ(tov::formatDouble(3.14159, 'd', 0, 3, ' '), u"3.14");
    EXPECT_EQ(tov::formatDouble(3.14159, 'f', 0, -1, ' '), u"");
    EXPECT_EQ(tov::formatDouble(2.5, 'f', 8, 3, '0'), u"0002.500");
    EXPECT_EQ(tov::formatDouble(-2.5, 'f', 8, 3, '0'), u"-002.500");
    EXPECT_EQ(tov::formatDouble(2.5, 'f', 8, 3, ' '), u"   2.500");
    EXPECT_EQ(tov::formatDouble(12345.0, 'E', 0, 2, ' '), u"1.23E+04");
}

// Shared by the two locale tests, so the same results must hold in both: a leading space is
// accepted, trailing text, empty text and an out-of-range value give the fallback, and a comma is
// no decimal mark.
void expectParses() {
    EXPECT_EQ(tov::parseIntOr(" 42", 7), 42);
    EXPECT_EQ(tov::parseIntOr("42 ", 7), 7);
    EXPECT_EQ(tov::parseIntOr("", 7), 7);
    EXPECT_EQ(tov::parseIntOr("99999999999", 7), 7);
    EXPECT_EQ(tov::parseIntOr("-2147483648", 7), INT32_MIN);
    EXPECT_EQ(tov::parseIntOr("+5", 7), 5);
    EXPECT_EQ(tov::parseDoubleOr(" 1.5", 7), 1.5);
    EXPECT_EQ(tov::parseDoubleOr("1,5", 7), 7);
    EXPECT_EQ(tov::parseDoubleOr("1e999", 7), 7);
    EXPECT_EQ(tov::formatDouble(3.14159, 'f', 0, 2, ' '), u"3.14");
}

TEST(CalcFormat, ParsesInTheCLocale) { expectParses(); }

TEST(CalcFormat, ParsesInTheCLocaleWhateverTheProcessLocale) {
    // Copied at once, because the string setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A locale whose decimal mark is a comma; scripts/install-deps.sh generates it.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale";
    expectParses();
    // Restores the process locale so that later tests see the one they started with.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
