/*
 * Tests ScenarioPauseState's flag, which holds one count on a shared PauseState, as scenario code
 * reaches it through two natives bound by import key and run on a small VM, and through setPaused,
 * save, load and reset. Listener events show which count changes reach the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pause/ScenarioPauseState.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "tests/engine/pause/PauseTestSupport.h"
#include "tests/scenario/VmRunFixture.h"

namespace pausetest {
namespace {

// The two natives as a scenario imports them: entry 0 reads the flag, entry 1 sets it.
const std::string kGetKey =
    tov::makeNativeKey(0x33116C1A, 0x5C57, 0x4D81, {0xA5, 0x58, 0xA1, 0x99, 0x85, 0x9F, 0xAB, 0x8D});
const std::string kSetKey =
    tov::makeNativeKey(0xEDC06A31, 0x7F96, 0x493F, {0x96, 0x3D, 0x12, 0x37, 0x1D, 0xB4, 0x69, 0x2A});

class ScenarioPauseStateTest : public testing::Test {
protected:
    // The keys are pushed get first, giving get entry 0 and set entry 1 as the programs call them.
    void SetUp() override {
        pump();
        pauseState->addListener(&listener);
        scenarioPause.initNativeFunctions(natives);
        auto imports = std::make_shared<tov::SecOptionTuple>();
        for (const std::string& key : {kGetKey, kSetKey})
            imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(key));
        ASSERT_TRUE(natives.bindImportFunctions(imports));
    }

    // The stack the program leaves, or "error: " and the fault.
    std::string run(const std::string& program) {
        vmtest::VmRun vm;
        vm.load(program, "", &natives);
        if (vm.run()) return vmtest::describeStack(vm.context());
        // On failure, cuts the log to the text after "Because: " and drops its last character,
        // leaving just the error message; without that marker the whole log is returned.
        const std::string& text = vm.log();
        const std::size_t at = text.find("Because: ");
        return "error: " + (at == std::string::npos ? text : text.substr(at + 9, text.size() - at - 10));
    }
    // Result slot, argument, the call's own slot; the result is left alone on the stack.
    std::string setScenarioPause(int on) {
        return run("PUSH_ZERO\nPUSH_I8 " + std::to_string(on) + "\nPUSH_ZERO\nCALL_NATIVE 3, 1\nPOP_N 2\nHALT");
    }
    std::string getScenarioPause() { return run("PUSH_ZERO\nPUSH_ZERO\nCALL_NATIVE 3, 0\nPOP\nHALT"); }

    Log log;
    RecordingPauseListener listener{log, "game"};
    std::shared_ptr<tov::PauseState> pauseState = std::make_shared<tov::PauseState>();
    tov::ScenarioPauseState scenarioPause{pauseState};
    tov::NativeFunctionManager natives;
};

// Setting returns the flag's old value: 1 then 5 give 0 and 1, and the second set adds no second
// count; clearing twice gives 1 then 0. The two changes queue one pause and one resume.
TEST_F(ScenarioPauseStateTest, TheNativesSetAndReadTheFlagAndHoldOneCount) {
    EXPECT_EQ(getScenarioPause(), "0");
    EXPECT_EQ(setScenarioPause(1), "0");
    EXPECT_EQ(setScenarioPause(5), "1");
    EXPECT_EQ(pauseState->pauseCount(), 1);
    EXPECT_EQ(getScenarioPause(), "1");
    EXPECT_EQ(setScenarioPause(0), "1");
    EXPECT_EQ(setScenarioPause(0), "0");
    EXPECT_EQ(pauseState->pauseCount(), 0);
    pump();
    EXPECT_EQ(log, (Log{"game pause 0", "game resume 1"}));
}

TEST_F(ScenarioPauseStateTest, WrongCallsRaiseAndChangeNothing) {
    const struct {
        const char* program;
        const char* outcome;
    } cases[] = {
        {"PUSH_ZERO\nCALL_NATIVE 3, 0\nHALT", "error: Short stack size."},
        {"CALL_NATIVE 3, 0\nHALT", "error: Short stack size."},
        {"PUSH_I8 1\nPUSH_ZERO\nCALL_NATIVE 3, 1\nHALT", "error: Short stack size."},
        {"PUSH_ZERO\nPUSH_F32 1\nPUSH_ZERO\nCALL_NATIVE 3, 1\nHALT", "error: Type mismatch."},
        {"PUSH_ZERO\nPUSH_I64 1\nPUSH_ZERO\nCALL_NATIVE 3, 1\nHALT", "error: Type mismatch."},
        // Whatever the result slot held becomes the integer result.
        {"PUSH_F64 2.5\nPUSH_I8 1\nPUSH_F32 3\nCALL_NATIVE 3, 1\nHALT", "0 1 3.000000f"},
    };
    for (const auto& c : cases) {
        // Starting clear means the last case's result slot comes back as 0, the old flag, where
        // the F64 was.
        scenarioPause.setPaused(false);
        EXPECT_EQ(run(c.program), c.outcome) << c.program;
        // rfind at 0 tests for an "error" prefix: a failing call leaves the flag clear, while
        // every program that runs sets it.
        EXPECT_EQ(scenarioPause.isPaused(), std::string(c.outcome).rfind("error", 0) != 0) << c.program;
    }
}

TEST_F(ScenarioPauseStateTest, WithAMenuOpenClearingTheFlagSendsNothingUntilTheMenuCloses) {
    EXPECT_EQ(setScenarioPause(1), "0");
    pauseState->pause();  // the menu opens
    EXPECT_EQ(pauseState->pauseCount(), 2);
    pump();
    log.clear();

    // Clearing the flag gives back only the scenario's count; with 1 left nothing is queued until
    // the menu's resume brings it to 0.
    EXPECT_EQ(setScenarioPause(0), "1");
    EXPECT_EQ(pauseState->pauseCount(), 1);
    pump();
    EXPECT_TRUE(log.empty());
    pauseState->resume();  // the menu closes
    pump();
    EXPECT_EQ(log, (Log{"game resume 1"}));
}

// Each state saves as one byte, 0 or 1, and loads back over the opposite state; read() returning
// -1 shows load took just that byte.
TEST_F(ScenarioPauseStateTest, TheRecordIsOneByteAndAnyNonZeroByteLoadsAsPaused) {
    for (bool on : {false, true}) {
        scenarioPause.setPaused(on);
        lumo::io::ByteArrayOutputStream out;
        scenarioPause.save(out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out.data()[0], on ? 1 : 0);
        scenarioPause.setPaused(!on);
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        EXPECT_TRUE(scenarioPause.load(in));
        EXPECT_EQ(scenarioPause.isPaused(), on);
        EXPECT_EQ(in.read(), -1);
    }

    scenarioPause.setPaused(false);
    const std::uint8_t two = 2;
    lumo::io::MemoryInputStream in(&two, &two + 1);
    // A byte of 2 loads as paused and takes one count.
    EXPECT_TRUE(scenarioPause.load(in));
    EXPECT_TRUE(scenarioPause.isPaused());
    EXPECT_EQ(pauseState->pauseCount(), 1);
    EXPECT_TRUE(scenarioPause.afterLoad());

    lumo::io::MemoryInputStream empty(&two, &two);
    // An empty stream throws and the flag stays as it was.
    EXPECT_THROW(scenarioPause.load(empty), lumo::io::IOFormatException);
    EXPECT_TRUE(scenarioPause.isPaused());
}

TEST_F(ScenarioPauseStateTest, ResettingAPausedScenarioGivesItsCountBack) {
    scenarioPause.setPaused(true);
    pauseState->pause();
    // reset clears the flag and returns only the scenario's count, leaving the menu's; a second
    // reset on a clear flag changes no count.
    EXPECT_TRUE(scenarioPause.reset());
    EXPECT_FALSE(scenarioPause.isPaused());
    EXPECT_EQ(pauseState->pauseCount(), 1);
    EXPECT_TRUE(scenarioPause.reset());
    EXPECT_EQ(pauseState->pauseCount(), 1);
    // Balances this test's own pause so pauseState ends at 0.
    pauseState->resume();
}

}  // namespace
}  // namespace pausetest
