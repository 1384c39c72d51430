#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ExecSpeedCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "scenario/NativeFunctionManager.h"
#include "tests/engine/execspeed/ExecSpeedTestSupport.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::ExecSpeed;
using velmarin::test::kVarFlag;

std::string flagRef() { return velmarin::test::gameVariableRef(kVarFlag); }
// An operand the commands do not know: evaluated, it sets the flag to `on`.
std::string presetFlag(bool on) { return flagRef() + "\nPUSH_I32 " + (on ? "1" : "0") + "\nSTORE_I8"; }

// The ways fast forward runs, each started on a speed where it may.
struct RunningMode {
    const char* name;
    std::function<void(ExecSpeed&)> start;
};
const RunningMode kRunningModes[] = {
    {"on",
     [](ExecSpeed& s) {
         s.setAlways(true);
         s.start(ExecSpeed::kSettingWait);
     }},
    {"fastest",
     [](ExecSpeed& s) {
         s.setAlways(true);
         s.startFastest();
     }},
    {"forced", [](ExecSpeed& s) { s.startForced(); }},
    {"automatic",
     [](ExecSpeed& s) {
         s.setAutomatic(true);
         s.setCurrentTextId(40);
         s.setCurrentTextId(41);
         s.setCurrentTextId(40);  // read now
     }},
};

// An execution speed over 100 text ids, none read yet, and the executor
// over it; each run steps one stream through a fresh decoder.
class ExecSpeedCommandsTest : public testing::Test {
protected:
    ExecSpeedCommandsTest() {
        execspeedtest::pump();
        speed_->addListener(&events_);
    }
    ~ExecSpeedCommandsTest() override { speed_->removeListener(&events_); }

    // Runs the stream, ended by the end unit; the flag starts false.
    void run(Stream stream) {
        stream.unit(26);
        world_ = std::make_unique<velmarin::test::ExecutorWorld>(stream.bytes);
        world_->run({&executor_});
        ASSERT_FALSE(world_->decoder->stoppedByFault());
    }
    void setTextIds(const std::vector<std::int32_t>& ids) {
        Stream s;
        for (std::int32_t id : ids) s.command(0x39).intOperand(0, id).end();
        run(s);
    }
    // 0x3A or 0x3B into the flag, which operands before and after key 0
    // preset; the flag as the command left it.
    bool ask(std::int32_t code, bool presetBefore, bool presetAfter) {
        run(Stream().command(code).operand(5, presetFlag(presetBefore)).operand(0, flagRef())
                .operand(6, presetFlag(presetAfter)).end());
        return world_->variable(kVarFlag).int8Ptr().load() != 0;
    }
    bool flagAfter(std::int32_t code, bool preset) { return ask(code, preset, preset); }
    void settle() {
        execspeedtest::pump();
        events_.clear();
    }

    std::unique_ptr<tov::SecReader> reader_ = readmarkstest::scenarioWithZones(100, {{u"A", 0, 60}});
    tov::CpmCheckList marks_{*reader_};
    std::shared_ptr<ExecSpeed> speed_ = std::make_shared<ExecSpeed>(marks_);
    tov::ExecSpeedCmdExecutor executor_{speed_};
    execspeedtest::EventCounter events_;
    std::unique_ptr<velmarin::test::ExecutorWorld> world_;
};

TEST_F(ExecSpeedCommandsTest, ForbiddingSkipEndsEveryFastForwardModeOnce) {
    for (const RunningMode& mode : kRunningModes) {
        SCOPED_TRACE(mode.name);
        ASSERT_TRUE(speed_->reset());
        speed_->setAlways(false);
        speed_->setAutomatic(false);
        mode.start(*speed_);
        ASSERT_TRUE(speed_->isActive());
        settle();

        run(Stream().command(0x38).operand(0, "PUSH_I32 0").end());
        EXPECT_EQ(speed_->getMode(), ExecSpeed::kOff);
        EXPECT_FALSE(speed_->isAllowed());
        execspeedtest::pump();
        EXPECT_EQ(events_.modeEvents, 1);
        EXPECT_EQ(events_.stateEvents, 1);
        events_.clear();

        // Already forbidden: nothing changes and nobody hears of it.
        run(Stream().command(0x38).operand(0, "PUSH_I32 0").operand(3, "PUSH_I32 1").end());
        execspeedtest::pump();
        EXPECT_EQ(events_.modeEvents + events_.stateEvents, 0);
        EXPECT_FALSE(speed_->isAllowed());
        // Fast forward cannot start again until the scenario allows it.
        mode.start(*speed_);
        EXPECT_FALSE(speed_->isActive());
    }
}

TEST_F(ExecSpeedCommandsTest, EverySkipOperandActsWhereItStands) {
    speed_->startForced();
    settle();
    // Forbidden then allowed again: the fast forward ended in between stays ended.
    run(Stream().command(0x38).operand(0, "PUSH_I32 0").operand(0, "PUSH_I32 1").end());
    EXPECT_TRUE(speed_->isAllowed());
    EXPECT_FALSE(speed_->isActive());
    execspeedtest::pump();
    EXPECT_EQ(events_.stateEvents, 2);
    EXPECT_EQ(events_.modeEvents, 1);
    events_.clear();
    // Allowing what is allowed, or giving no value, does nothing.
    run(Stream().command(0x38).operand(0, "PUSH_I32 1").end().command(0x38).end());
    execspeedtest::pump();
    EXPECT_EQ(events_.modeEvents + events_.stateEvents, 0);
    EXPECT_TRUE(speed_->isAllowed());
}

TEST_F(ExecSpeedCommandsTest, TextIdsAreMarkedReadWhenTheNextOneBecomesCurrent) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> ids;
        std::int32_t current;
        bool read;
    };
    const Case cases[] = {
        {"none yet", {}, -1, false},
        {"shown once", {5}, 5, false},
        {"shown again after another", {5, 6, 5}, 5, true},
        {"a new id after read ones", {5, 6, 5, 7}, 7, false},
        {"-1 keeps the current text", {5, 6, 5, -1}, 5, true},
        {"-1 does not mark the current text", {8, -1, -1}, 8, false},
        {"an id past the count is never read", {100, 9, 100}, 100, false},
        {"a far id", {5, 6, 5, 1 << 30}, 1 << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(marks_.reset());
        ASSERT_TRUE(speed_->reset());
        setTextIds(c.ids);
        EXPECT_EQ(speed_->getCurrentTextId(), c.current);
        EXPECT_EQ(flagAfter(0x3B, !c.read), c.read);
    }
    // Without an operand the current text stays and is not marked.
    ASSERT_TRUE(marks_.reset());
    setTextIds({12});
    run(Stream().command(0x39).operand(3, "PUSH_I32 13").end());
    EXPECT_EQ(speed_->getCurrentTextId(), 12);
    EXPECT_FALSE(marks_.isRead(12));
}

TEST_F(ExecSpeedCommandsTest, FastForwardStateIsReadIntoItsVariable) {
    for (const RunningMode& mode : kRunningModes) {
        SCOPED_TRACE(mode.name);
        ASSERT_TRUE(marks_.reset());
        ASSERT_TRUE(speed_->reset());
        EXPECT_FALSE(flagAfter(0x3A, true));
        mode.start(*speed_);
        ASSERT_TRUE(speed_->isActive());
        EXPECT_TRUE(flagAfter(0x3A, false));
        speed_->stop();
        EXPECT_FALSE(flagAfter(0x3A, true));
    }
}

TEST_F(ExecSpeedCommandsTest, QuestionsWriteOnlyAfterTheirOperandsAndNothingWithoutAVariable) {
    speed_->startForced();
    setTextIds({20, 21, 20});
    for (std::int32_t code : {0x3A, 0x3B}) {
        SCOPED_TRACE(code);
        // The answer overwrites what an operand after key 0 stored.
        EXPECT_TRUE(ask(code, false, false));
        // Without key 0 the flag keeps what the other operands left there.
        run(Stream().command(code).operand(4, presetFlag(false)).end());
        EXPECT_FALSE(world_->variable(kVarFlag).int8Ptr().load());
    }
}

TEST_F(ExecSpeedCommandsTest, IsFastForwardingAnswersOneInEveryModeAndChecksItsStack) {
    tov::NativeFunctionManager natives;
    tov::initExecSpeedFunctions(natives, speed_);
    auto imports = std::make_shared<tov::SecOptionTuple>();
    imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(
        tov::makeNativeKey(0xB25A1C84, 0x8602, 0x4244, {0xB8, 0x84, 0x79, 0x61, 0x12, 0x6A, 0x32, 0xA5})));
    ASSERT_TRUE(natives.bindImportFunctions(imports));
    const auto call = [&](const std::string& pushes) {
        return vmtest::VmRun().outcome(pushes + "\nPUSH_ZERO\nCALL_NATIVE 3, 0\nHALT", &natives);
    };
    EXPECT_EQ(call("PUSH_I32 9"), "0 0");
    for (const RunningMode& mode : kRunningModes) {
        SCOPED_TRACE(mode.name);
        ASSERT_TRUE(marks_.reset());
        ASSERT_TRUE(speed_->reset());
        mode.start(*speed_);
        EXPECT_EQ(call("PUSH_I32 9"), "1 0");
        speed_->stop();
        EXPECT_EQ(call("PUSH_I32 9"), "0 0");
    }
    EXPECT_EQ(call(""), "error: Short stack size.");
}

}  // namespace
