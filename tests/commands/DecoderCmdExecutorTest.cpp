/*
 * Tests the flow commands by running each CodeStream in a fresh decoder that holds the flow
 * executor and a mock text executor recording every text unit it passes. The tests then check the
 * units visited, the stop reasons the listener collected, the return stack, the fault flag and the
 * log lines. As the tests show, command 1 ends the scenario, 2 jumps, 3 calls, 4 returns, 5 pushes
 * return positions, 6 drops one and 7 sets the run mode. Reason 1 is an ordinary stop and reason 0
 * a stop by fault. Several tests build a stream twice: once to learn where a target lands, then
 * again with that position, which only works while the target's value leaves the stream's length
 * unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/decoder/Decoder.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/VmAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tov::DecoderCmdExecutor;

class Listener : public tov::DecoderListener {
public:
    // Reasons are collected in order, so a test can also see that a scenario stopped only once.
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

using Stream = velmarin::test::CodeStream;

// An operand value that names a code position, such as a call or jump target.
std::string code(std::int32_t position) { return "PUSH_CODE " + std::to_string(position); }

class DecoderCmdExecutorTest : public testing::Test {
protected:
    // The old decoder is reset before the reader is replaced, because the decoder was given the
    // reader's raw pointer. The drain runs at most maxRuns slices, so a looping scenario ends the
    // test instead of hanging it.
    void run(const Stream& stream, int maxRuns = 1000) {
        decoder_.reset();
        reader_ = velmarin::test::scenarioInMemory(
            velmarin::test::ScenarioBuilder().codePages(932, 932, 1200).code(stream.bytes).build());
        timer_ = std::make_shared<tov::DecoderTimer>();
        decoder_ = std::make_unique<tov::Decoder>(nullptr, nullptr, reader_.get(), timer_);
        decoder_->addExecutor(&executor_);
        decoder_->addExecutor(&text_);
        decoder_->addListener(&listener_);
        decoder_->start();
        velmarin::test::drainDecoder(*decoder_, *timer_, maxRuns);
    }
    // The text units the scenario went through, in order.
    std::u16string visited() const {
        return text_.allText();
    }

    DecoderCmdExecutor executor_;
    velmarin::test::MockCodeCmdExecutor text_{{-1}};
    Listener listener_;
    std::unique_ptr<tov::SecReader> reader_;
    std::shared_ptr<tov::DecoderTimer> timer_;
    // Declared last so it is destroyed first, before the reader, the timer and the executors it
    // points to.
    std::unique_ptr<tov::Decoder> decoder_;
};

// A jump without a target (key 1) goes on to B. With a target it goes to C unless a key-0
// condition is 0. The key-9 operand shows that an unknown key is skipped.
TEST_F(DecoderCmdExecutorTest, JumpNeedsATargetAndTakesItUnlessTheConditionIsFalse) {
    struct Case {
        const char* condition;  // null: no key 0
        bool target;
        const char16_t* visited;
    };
    const Case cases[] = {
        {nullptr, false, u"AB"},   {"PUSH_I32 1", false, u"AB"}, {nullptr, true, u"AC"},
        {"PUSH_I32 1", true, u"AC"}, {"PUSH_I32 0", true, u"AB"},
    };
    for (const Case& c : cases) {
        // A ; jump(C) ; B ; end ; C ; end, the condition written after the target
        auto build = [&](std::int32_t to) {
            Stream s;
            s.unit('A').command(2);
            if (c.target) s.operand(1, code(to));
            if (c.condition) s.operand(0, c.condition);
            s.operand(9, "PUSH_I32 3").end().unit('B').unit(26);
            const std::int32_t at = s.here();
            s.unit('C').unit(26);
            return std::make_pair(s, at);
        };
        text_.texts.clear();
        listener_.reasons.clear();
        // The inner build only learns where C starts; the outer one jumps there.
        run(build(build(0).second).first);
        EXPECT_EQ(visited(), c.visited) << (c.condition ? c.condition : "-") << c.target;
        // Each path ends at an end unit, so there is exactly one stop, with reason 1.
        EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    }
}

// Key-0 operands are pushed in order, so 3 ends on top. The key-7 operand is ignored, and pushing
// does not move the reader, so A is still visited.
TEST_F(DecoderCmdExecutorTest, PushReturnsPushesEachPositionTheLastOnTop) {
    Stream only;
    only.command(5).operand(0, code(1)).operand(0, code(2)).operand(7, "PUSH_I32 0").operand(0, code(3)).end();
    only.unit('A').unit(26);
    run(only);
    EXPECT_EQ(decoder_->codeReader().returnStack(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(visited(), u"A");
}

// End stops the scenario at once, so B is never visited, and runningCode still names command 1
// after the stop.
TEST_F(DecoderCmdExecutorTest, EndStopsWithReasonOneAlsoWhilePaused) {
    Stream s;
    s.unit('A').command(1).operand(0, "PUSH_I32 1").end().unit('B').unit(26);
    run(s);
    EXPECT_EQ(visited(), u"A");
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(decoder_->runningCode(), 1);

    // Paused between the command's start and its execution.
    Stream bare;
    // This run only builds a decoder and executor for a bare end command; the command is then
    // driven by hand.
    bare.command(1).end().unit(26);
    listener_.reasons.clear();
    run(bare);
    listener_.reasons.clear();
    decoder_->reset();
    decoder_->start();
    decoder_->onPause(tov::PauseEvent{});
    tov::CodeReader& reader = decoder_->codeReader();
    // Positions the reader on the command's operands.
    reader.setPosition(3);
    decoder_->beginCommand(1, &executor_, 0);
    // Beginning a command while paused leaves it waiting in kExecutingPaused.
    ASSERT_EQ(decoder_->state(), tov::Decoder::kExecutingPaused);
    // Executing end in that state must still stop, once and with reason 1, and the resume after it
    // must not restart anything.
    executor_.execute(1, &reader, decoder_.get());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    decoder_->onResume(tov::PauseEvent{nullptr, tov::PauseEvent::kResumed});
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
}

// Target 5000 lies past the code for jump, call and push returns. Each must stop once with reason
// 0 as a fault, logging one line that names the command, as "0x05" for command 5.
TEST_F(DecoderCmdExecutorTest, TargetsOutsideTheCodeStopTheScenarioOnce) {
    auto log = velmarin::test::captureLog(u"FlowTest", 2);
    for (std::uint16_t command : {2, 3, 5}) {
        Stream s;
        s.unit('A').command(command).operand(command == 5 ? 0 : 1, code(5000)).end().unit('B').unit(26);
        listener_.reasons.clear();
        text_.texts.clear();
        log->lines.clear();
        run(s);
        EXPECT_EQ(visited(), u"A") << command;
        EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0})) << command;
        EXPECT_TRUE(decoder_->stoppedByFault());
        ASSERT_EQ(log->lines.size(), 1u) << command;
        EXPECT_NE(log->lines[0].find(u"0x0" + std::u16string(1, static_cast<char16_t>(u'0' + command))),
                  std::u16string::npos);
    }
}

TEST_F(DecoderCmdExecutorTest, CallThenReturnResumesAfterTheCallsOperands) {
    // A; call sub; B; end.  sub: S; return.
    Stream s;
    // Built only to learn where sub starts, since the fixed stream has the same prefix.
    s.unit('A').command(3).operand(1, code(0)).end().unit('B').unit(26);
    const std::int32_t sub = s.here();
    Stream fixed;
    fixed.unit('A').command(3).operand(1, code(sub)).end().unit('B').unit(26);
    fixed.unit('S').command(4).end().unit(26);
    run(fixed);
    // The return resumes after the call's operands, so B follows S and the return stack is left
    // empty.
    EXPECT_EQ(visited(), u"ASB");
    EXPECT_TRUE(decoder_->codeReader().returnStack().empty());
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
}

// A call condition of 0 skips sub. -1 counts as true, and a return whose condition is 0 does
// nothing, so X follows S. A double condition such as 1.0 counts as false.
TEST_F(DecoderCmdExecutorTest, ConditionsOfCallsAndReturns) {
    struct Case {
        const char* callCondition;    // null: no key 0
        const char* returnCondition;  // null: no key 0
        const char16_t* visited;
    };
    const Case cases[] = {
        {nullptr, nullptr, u"SB"},
        {"PUSH_I32 1", nullptr, u"SB"},
        {"PUSH_I32 0", nullptr, u"B"},
        {"PUSH_I32 -1", "PUSH_I32 0", u"SX"},     // the return does nothing: on to X
        {"PUSH_F64 1.0", nullptr, u"B"},  // not an integer: false
    };
    for (const Case& c : cases) {
        // call(sub) ; B ; end ; sub: S ; return ; X ; end
        auto build = [&](std::int32_t sub) {
            Stream s;
            s.command(3);
            if (c.callCondition) s.operand(0, c.callCondition);
            s.operand(1, code(sub)).end().unit('B').unit(26);
            const std::int32_t subAt = s.here();
            s.unit('S').command(4);
            if (c.returnCondition) s.operand(0, c.returnCondition);
            s.end().unit('X').unit(26);
            return std::make_pair(s, subAt);
        };
        const std::int32_t sub = build(0).second;
        text_.texts.clear();
        listener_.reasons.clear();
        run(build(sub).first);
        EXPECT_EQ(visited(), c.visited) << (c.callCondition ? c.callCondition : "-");
    }
}

// No call led to the return: the scenario stops as a fault, with a line of
// its own.
TEST_F(DecoderCmdExecutorTest, ReturnWithNoPositionStopsTheScenarioAsAFault) {
    // Unit A takes position 0, so the return command starts at position 1, the position the log
    // line names.
    auto log = velmarin::test::captureLog(u"ReturnTest", 2);
    Stream s;
    s.unit('A').command(4).end().unit('X').unit(26);
    run(s);
    EXPECT_EQ(visited(), u"A");
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(decoder_->stoppedByFault());
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_EQ(log->lines,
              (std::vector<std::u16string>{u"The return at position 1 has no position to return to. The scenario stops."}));
}

// With a condition but no key-1 target, nothing is pushed and the scenario goes on to A.
TEST_F(DecoderCmdExecutorTest, CallWithoutATargetDoesNothing) {
    Stream s;
    s.command(3).operand(0, "PUSH_I32 1").operand(9, "PUSH_I32 5").end().unit('A').unit(26);
    run(s);
    EXPECT_EQ(visited(), u"A");
    EXPECT_TRUE(decoder_->codeReader().returnStack().empty());
}

// A call taken to something that is not a code position must not go to
// position 0: that would run the scenario from its start again and again. It
// stops the scenario as a fault, with one line of its own.
TEST_F(DecoderCmdExecutorTest, CallToSomethingThatIsNoPositionStopsTheScenario) {
    struct Case {
        const char* target;
        bool evaluationFails;  // the machine's own line then comes first
    };
    const Case cases[] = {
        {"PUSH_I32 0", false},
        {"PUSH_F64 1.0", false},
        {"PUSH_I32 1\nPUSH_I32 0\nDIV_I32", true},
    };
    // Three targets that are no code position: the integer 0, a double, and a division by zero
    // that fails to evaluate.
    vmtest::LogCapture log;
    for (const Case& c : cases) {
        log.take();
        listener_.reasons.clear();
        text_.texts.clear();
        Stream s;
        s.unit('A').command(3).operand(1, c.target).end().unit('X').unit(26);
        // Only 10 slices, so a call that went back to position 0 would leave the scenario
        // unstopped and fail the state check.
        run(s, 10);
        EXPECT_EQ(visited(), u"A") << c.target;
        EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped) << c.target;
        EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0})) << c.target;
        EXPECT_TRUE(decoder_->stoppedByFault()) << c.target;
        EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand) << c.target;
        const std::string stop = "The call at position 1 has no code position to go to. The scenario stops.\n";
        // A failed evaluation logs the machine's two lines before the call's own stop line.
        const std::string expected = c.evaluationFails ? "Failed to evaluate expression in this scenario program.\n"
                                                         "Because: Division by zero.\n" + stop
                                                       : stop;
        EXPECT_EQ(log.take(), expected) << c.target;
    }

    // Not taken, it is no fault: the scenario goes on to its end.
    log.take();
    listener_.reasons.clear();
    text_.texts.clear();
    Stream notTaken;
    // The condition 0 means the call is not taken, so its target 5 is never used and nothing is
    // logged.
    notTaken.command(3).operand(0, "PUSH_I32 0").operand(1, "PUSH_I32 5").end().unit('B').unit(26);
    run(notTaken);
    EXPECT_EQ(visited(), u"B");
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(decoder_->stoppedByFault());
    EXPECT_EQ(log.take(), "");
}

// A call whose target was read whole, in a command the end of the code cuts
// off, went back to its target for ever, logging the cut-off each time.
TEST_F(DecoderCmdExecutorTest, ACallCutOffByTheEndOfTheCodeStopsTheScenario) {
    vmtest::LogCapture log;
    log.take();
    Stream s;
    s.unit('A').command(3).operand(1, code(0));
    // The bytes are key 2, then a length of 40 written low byte first as 40 and 0, then a single
    // body byte.
    s.bytes.insert(s.bytes.end(), {2, 40, 0, 1});  // an operand of 40 bytes, 1 of them there
    run(s);
    EXPECT_EQ(visited(), u"A");
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(decoder_->stoppedByFault());
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    // Once, not once a round.
    const std::string lines = log.take();
    const std::string cutOff = "The scenario code ends inside a command";
    EXPECT_NE(lines.find(cutOff), std::string::npos) << lines;
    // The first and the last match being the same means the message appears exactly once.
    EXPECT_EQ(lines.find(cutOff), lines.rfind(cutOff)) << lines;
}

// starts[i] is where call i begins. Call i goes to starts[i + 1], and call 64 goes to the '!'
// block at starts[65].
TEST_F(DecoderCmdExecutorTest, DeepCallsKeepTheNewest64Returns) {
    // 65 nested calls, each to the next one; the innermost returns 65 times.
    constexpr int kDepth = 65;
    std::vector<std::int32_t> starts;
    auto build = [&](const std::vector<std::int32_t>& targets) {
        Stream s;
        starts.clear();
        for (int i = 0; i < kDepth; ++i) {
            starts.push_back(s.here());
            s.command(3).operand(1, code(targets.empty() ? 0 : targets[i])).end();
            // Reached on the way back from call i.
            s.unit(static_cast<std::uint8_t>('0' + i % 10)).command(4).end();
        }
        starts.push_back(s.here());
        s.unit('!').command(4).end();
        return s;
    };
    // The first build only fills starts; the second gives every call its real target.
    build({});
    const std::vector<std::int32_t> targets(starts.begin() + 1, starts.end());
    run(build(targets), 100000);
    // The outermost return position was lost: the 65th return stops.
    std::u16string expected = u"!";
    // '!' returns to the digit of call 64, then the digits of calls 63 down to 1 follow. Only 64
    // positions are kept, so call 0's position is gone and the 65th return stops with reason 0.
    for (int i = kDepth - 1; i >= 1; --i) expected += static_cast<char16_t>(u'0' + i % 10);
    EXPECT_EQ(visited(), expected);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
}

// The first drop removes the only return position. The second finds none and does not stop, so the
// stop with reason 0 comes from the return. A is never reached, and sub has no text.
TEST_F(DecoderCmdExecutorTest, DropRemovesTheNewestReturnPosition) {
    // call sub ; A ; end.  sub: drop ; drop ; return (none left: stop)
    auto build = [](std::int32_t sub) {
        Stream s;
        s.command(3).operand(1, code(sub)).end().unit('A').unit(26);
        const std::int32_t at = s.here();
        s.command(6).operand(0, "PUSH_I32 1").end().command(6).end().command(4).end().unit(26);
        return std::make_pair(s, at);
    };
    run(build(build(0).second).first);
    EXPECT_EQ(visited(), u"");
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
}

// Key 0 sets continuous (any nonzero, 7 included, is true) and key 1 sets the slice in
// milliseconds. Key 5 is ignored, a repeated key takes its last value, and with no operands the
// settings are false and 200.
TEST_F(DecoderCmdExecutorTest, RunModeSetsTheDecodersSettings) {
    struct Case {
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        bool continuous;
        std::int32_t slice;
    };
    const std::vector<Case> cases = {
        {{{0, "PUSH_I32 1"}}, true, 200},
        {{{1, "PUSH_I32 50"}}, false, 50},
        {{{0, "PUSH_I32 7"}, {1, "PUSH_I32 1000"}, {5, "PUSH_I32 3"}}, true, 1000},
        {{{0, "PUSH_I32 1"}, {0, "PUSH_I32 0"}}, false, 200},  // the last one counts
        {{}, false, 200},
    };
    for (const Case& c : cases) {
        Stream s;
        s.command(7);
        for (const auto& [key, source] : c.operands) s.operand(key, source);
        s.end().unit('A').unit(26);
        run(s);
        EXPECT_EQ(decoder_->continuous(), c.continuous);
        EXPECT_EQ(decoder_->timeSliceMs(), c.slice);
        EXPECT_EQ(visited(), u"A");
        text_.texts.clear();
    }
}

// Saving and loading a flow command always throws IOException, even with null reader and decoder.
TEST_F(DecoderCmdExecutorTest, CommandsCannotBeSavedOrLoaded) {
    lumo::io::ByteArrayOutputStream out;
    EXPECT_THROW(executor_.saveState(out), lumo::io::IOException);
    lumo::io::MemoryInputStream in(nullptr, nullptr);
    EXPECT_THROW(executor_.loadState(in, 3, nullptr, nullptr, false), lumo::io::IOException);
}

}  // namespace
