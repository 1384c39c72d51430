// The game program on hostile scenarios: each ends on its own, soon, with the
// exit status that tells a fault from a normal end, without taking memory it
// was never going to need, and with each log entry once on standard error.
// The program speaks through its built-in catalogue, in Japanese.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/Sanitizers.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/VmAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::OptionNode;
using velmarin::test::ProgramRun;
using velmarin::test::ScenarioBuilder;
using velmarin::test::TypeNode;

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Runs the game program on a scenario, headless, in its own settings and
// runtime folders, with at most dataBytes of data memory when that is not 0;
// one that has not ended after 60 seconds is killed (and has no exit code),
// so a program that hangs fails the test however long a loaded machine
// takes to start it.
ProgramRun runProgram(const std::string& scenario, const velmarin::test::TempDir& home, rlim_t dataBytes = 0) {
    velmarin::test::ChildProgram program(VELMARIN_SYS_PROGRAM, {"-s", scenario},
                                         {{"SDL_VIDEODRIVER", "offscreen"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"XDG_RUNTIME_DIR", home.path()},
                                          {"XDG_CONFIG_HOME", home.path()},
                                          {"XDG_DATA_HOME", home.path()}},
                                         dataBytes);
    return program.finish(60);
}

Bytes call(const std::string& target) {
    const Bytes expression = velmarin::test::assembleVm(target + "\nHALT");
    Bytes code = {27, 3, 0, 1, static_cast<std::uint8_t>(expression.size()), 0};
    code.insert(code.end(), expression.begin(), expression.end());
    code.insert(code.end(), {0xFF, 'X', 26});
    return code;
}

// The options that let the game program take the scenario.
OptionNode gameOptions() {
    return OptionNode::map({{"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
                            {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)}});
}

ScenarioBuilder scenario(const Bytes& code) {
    ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .options(gameOptions())
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"s", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code(code);
    return builder;
}

class GameProgramFaultsTest : public ::testing::Test {
protected:
    std::string write(const ScenarioBuilder& file, const std::string& name) {
        file.writeTo(dir_.file(name));
        return dir_.file(name);
    }

    velmarin::test::TempDir dir_{"velmarin-program"};
    velmarin::test::TempDir home_{"velmarin-home"};
};

TEST_F(GameProgramFaultsTest, NormalEndsExitWithZero) {
    for (const Bytes& code : {Bytes{26}, Bytes{'A', 0, 'B', 26}, Bytes{27, 1, 0, 0xFF, 'X', 26}}) {
        const ProgramRun run = runProgram(write(scenario(code), "game.sec5"), home_);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
    }
}

// Every way a command stops the scenario other than its end is a fault: one
// line on standard error says why, and the program exits with 1. Positions
// a command may go to are checked when the command reads them, also those it
// goes to only when skipped or chosen: one past the code would otherwise end
// the scenario as if it had come to its end, with 0.
TEST_F(GameProgramFaultsTest, EveryStopThatIsNoEndIsALoggedFault) {
    using velmarin::test::CodeStream;
    const std::string outside = "PUSH_CODE 5000";
    const std::string noPosition = "PUSH_I32 7";
    const struct {
        const char* what;
        CodeStream code;
        std::string line;
    } cases[] = {
        {"jump", CodeStream().command(0x02).operand(1, outside).end(),
         "コマンド 0x02 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"call", CodeStream().command(0x03).operand(1, outside).end(),
         "コマンド 0x03 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"return without a call", CodeStream().command(0x04).end(), "位置 0 の復帰には戻り先の位置がありません"},
        {"pushed return", CodeStream().command(0x05).operand(0, outside).end(),
         "コマンド 0x05 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"frame call", CodeStream().command(0x12).operand(2, outside).end(),
         "コマンド 0x12 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"branch on seen resources", CodeStream().command(0x31).operand(0, outside).end(),
         "コマンド 0x31 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"branch on images", CodeStream().command(0x34).operand(3, outside).end(),
         "コマンド 0x34 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"animation wait's skip position", CodeStream().command(0xE4).intOperand(0, 1).operand(2, outside).end(),
         "コマンド 0xE4 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"animation wait's skip position of no kind",
         CodeStream().command(0xE4).intOperand(0, 1).operand(2, noPosition).end(),
         "位置 0 のコマンドには移動先のコード位置がありません"},
        {"choice's target", CodeStream().command(0x71).operand(2, outside).end(),
         "コマンド 0x71 の移動先 (位置 5000) はシナリオのコードの外です"},
        {"choice's target of no kind", CodeStream().command(0x71).operand(2, noPosition).end(),
         "位置 0 のコマンドには移動先のコード位置がありません"},
    };
    for (const auto& c : cases) {
        CodeStream code = c.code;
        code.unit('X').unit(26);
        const ProgramRun run = runProgram(write(scenario(code.bytes), "game.sec5"), home_);
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.errors;
        EXPECT_EQ(count(run.errors, c.line), 1) << c.what << "\n" << run.errors;
        EXPECT_EQ(count(run.errors, "\n"), 1) << c.what << "\n" << run.errors;
    }
}

// A call to something that is no code position is a fault: taken as position
// 0 it would start the scenario over for ever, logging all the while.
TEST_F(GameProgramFaultsTest, ACallWithoutATargetStopsTheScenarioAsAFault) {
    const ProgramRun run = runProgram(write(scenario(call("PUSH_I32 7")), "game.sec5"), home_);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(count(run.errors, "位置 0 の呼び出しには移動先のコード位置がありません。"), 1) << run.errors;
    EXPECT_EQ(count(run.errors, "\n"), 1) << run.errors;
    RecordProperty("seconds", std::to_string(run.seconds));
}

TEST_F(GameProgramFaultsTest, CodeCutOffInsideACommandEndsAsAFault) {
    const ProgramRun run = runProgram(write(scenario({'A', 27, 3}), "game.sec5"), home_);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(count(run.errors, "コマンドの途中 (位置 2) で終わっています"), 1) << run.errors;
}

// 120 bytes declaring 4 GiB of variables: refused before anything of that
// size is made. The program's own footprint (much larger under the address
// sanitizer) is that of a run on a scenario that does not exist.
TEST_F(GameProgramFaultsTest, HugeVariablesAreRefusedAtStartUp) {
    ScenarioBuilder file;
    file.codePages(932, 932, 1200)
        .options(gameOptions())
        .types({{"huge", TypeNode::array(TypeNode::primitive(2), 0x3FFFFFFF)}, {"s", TypeNode::primitive(2)}})
        .variables(0, 1)
        .code({26});
    EXPECT_LT(file.build().size(), 200u);
    const ProgramRun baseline = runProgram(dir_.file("missing.sec5"), home_);
    const ProgramRun run = runProgram(write(file, "huge.sec5"), home_);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_LT(run.peakKilobytes, baseline.peakKilobytes + 50 * 1024);
    EXPECT_EQ(count(run.errors, "cannot be used"), 1) << run.errors;
    RecordProperty("seconds", std::to_string(run.seconds));
    RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
}

// Variables within the limits that this machine cannot hold all the same
// (here a data limit of 100 MB against 256 MiB): the failed allocation is
// logged and ends the start-up with 1, never an abort. The address
// sanitizer's own memory does not fit a data limit, so its builds leave the
// check out.
#if !defined(VELMARIN_ADDRESS_SANITIZER)
TEST_F(GameProgramFaultsTest, RunningOutOfMemoryAtStartUpExitsWithOne) {
    ScenarioBuilder file;
    file.codePages(932, 932, 1200)
        .options(gameOptions())
        .types({{"game", TypeNode::array(TypeNode::primitive(0), 128u << 20)},
                {"system", TypeNode::array(TypeNode::primitive(0), 128u << 20)}})
        .variables(0, 1)
        .code({26});
    const ProgramRun run = runProgram(write(file, "big.sec5"), home_, 100u << 20);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(count(run.errors, "メモリが足りないため続行できません。"), 1) << run.errors;
}
#endif

// A scenario in a folder whose name is not UTF-8 runs; the messages show the
// undecodable bytes as U+FFFD.
TEST_F(GameProgramFaultsTest, FoldersWhoseNamesAreNotUtf8) {
    const std::string folder = dir_.file("\xFF\xFE-game");
    velmarin::test::TempDir::makeFolder(folder);
    scenario({'A', 26}).writeTo(folder + "/game.sec5");
    const ProgramRun run = runProgram(folder + "/game.sec5", home_);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const ProgramRun missing = runProgram(folder + "/missing.sec5", home_);
    EXPECT_EQ(missing.exitCode, 1) << missing.errors;
    EXPECT_NE(missing.errors.find("\xEF\xBF\xBD\xEF\xBF\xBD-game/missing.sec5"), std::string::npos) << missing.errors;
}

// A pipe (or a device, or a folder) is no scenario file: refused at once
// instead of waiting for a writer.
TEST_F(GameProgramFaultsTest, OnlyRegularFilesAreScenarios) {
    ASSERT_EQ(mkfifo(dir_.file("pipe.sec5").c_str(), 0600), 0);
    for (const std::string& path : {dir_.file("pipe.sec5"), std::string("/dev/zero"), dir_.path()}) {
        const ProgramRun run = runProgram(path, home_);
        EXPECT_EQ(run.exitCode, 1) << path << run.errors;
        EXPECT_EQ(count(run.errors, "cannot be used"), 1) << path << run.errors;
    }
}

}  // namespace
