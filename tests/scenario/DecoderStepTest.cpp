/*
 * Checks how the decoder steps through scenario code. The code holds the end unit 26, filler 0
 * bytes, escape-27 commands with operand lists closed by 0xFF, and runs of text. The fixture's
 * open loads the code, start wakes the timer, and runOnce and drain perform one run or every
 * remaining run. drain returns how many runs it took. Each test sets up executors and options
 * between open and start, then checks the state, the reader position, the running command and the
 * stop reasons the listener records. The last test drives a real decoder through the global
 * timer-task manager instead of the fixture.
 */
#include <gtest/gtest.h>

#include <new>

#include "platform/core/GlobalTimerTaskManager.h"
#include "tests/scenario/DecoderFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MockCodeCmdExecutor.h"

namespace decodertest {
namespace {

using velmarin::test::MockCodeCmdExecutor;
using Outcome = MockCodeCmdExecutor::Outcome;

TEST_F(DecoderTest, EndUnitStopsInTheFirstRunWithReasonOne) {
    open({26});
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    ASSERT_TRUE(decoder_->start());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    // Starting wakes the timer exactly once, and the first run is left for drain.
    EXPECT_EQ(timer_->wakes, 1);
    // One run is enough because the end unit is the first unit of the code.
    EXPECT_EQ(drain(), 1);
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(decoder_->stoppedByFault());
    EXPECT_EQ(decoder_->codeReader().position(), 0);  // stays on the 26
}

TEST_F(DecoderTest, StartIsRefusedUnlessStopped) {
    open({0, 0, 26});
    ASSERT_TRUE(decoder_->start());
    // This one run consumes only the first filler, so the running decoder sits at position 1.
    runOnce();
    EXPECT_FALSE(decoder_->start());
    // The refused start must leave the reader where the run left it.
    EXPECT_EQ(decoder_->codeReader().position(), 1);
    drain();
    ASSERT_TRUE(decoder_->start());  // stopped again: starts over at 0
    EXPECT_EQ(decoder_->codeReader().position(), 0);
}

TEST_F(DecoderTest, CodeWithoutEndUnitEndsWhereTheCodeEnds) {
    // Each filler takes one run and reaching the end of the bytes takes one more, so {0, 0, 0}
    // gives 4 runs and the empty code gives 1.
    for (const Bytes& code : {Bytes{}, Bytes{0}, Bytes{0, 0, 0}}) {
        open(code);
        decoder_->start();
        EXPECT_EQ(drain(), static_cast<int>(code.size()) + 1);
        EXPECT_EQ(listener_.reasons.back(), 1);
    }
}

TEST_F(DecoderTest, FillerUnitsTakeOneRunEachUnlessContinuous) {
    Bytes code(100, 0);
    code.push_back(26);
    open(code);
    decoder_->start();
    // Outside continuous mode each filler costs a whole run, so after 100 runs the reader has
    // reached the 26 at position 100.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(runOnce());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_EQ(decoder_->codeReader().position(), 100);
    EXPECT_EQ(drain(), 1);
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);

    open(code);
    // Nothing in this test advances the fake clock, so the continuous run cannot spend its slice
    // before it reaches the end unit.
    velmarin::test::FakeClock clock;
    decoder_->setContinuous(true);
    decoder_->start();
    // In continuous mode a single run passes all 100 fillers and stops at the end unit.
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
}

TEST_F(DecoderTest, ContinuousRunEndsWhenTheTimeSliceIsSpent) {
    // Each command takes 250 ms of the clock and completes at once.
    struct Case {
        std::int32_t sliceMs;
        int commandsInFirstRun;
    };
    // A run stops once the time used reaches the slice. At 200 or 250 it stops after one command,
    // since 250 >= slice. At 251 it stops after two (500), and at 1000 after four (1000). A zero
    // or negative slice still lets one command run.
    const Case cases[] = {{200, 1}, {250, 1}, {251, 2}, {1000, 4}, {0, 1}, {-5, 1}};
    Bytes code;
    // Six commands of code 9 with empty operand lists, so even the largest case leaves commands
    // over and the decoder stays running.
    for (int i = 0; i < 6; ++i) {
        appendCommand(code, 9);
        code.push_back(0xFF);
    }
    code.push_back(26);
    for (const Case& c : cases) {
        velmarin::test::FakeClock clock;
        MockCodeCmdExecutor executor({9});
        // Every execution advances the clock by 250 ms and returns at once.
        executor.onExecute = [&](tov::CodeReader&, tov::Decoder&) { clock.advanceMs(250); };
        open(code);
        decoder_->addExecutor(&executor);
        decoder_->setContinuous(true);
        // The slice is set before start, on a freshly opened decoder for each case.
        decoder_->setTimeSliceMs(c.sliceMs);
        decoder_->start();
        runOnce();
        EXPECT_EQ(executor.log.size(), static_cast<std::size_t>(c.commandsInFirstRun)) << c.sliceMs;
        EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    }
}

TEST_F(DecoderTest, ContinuousRunEndsAtACommandThatKeepsRunning) {
    velmarin::test::FakeClock clock;
    MockCodeCmdExecutor executor({9});
    // The command stays in progress after execute returns, which ends the continuous run there.
    executor.outcome = Outcome::KeepRunning;
    Bytes code = {0, 0};
    appendCommand(code, 9);
    code.insert(code.end(), {0xFF, 0, 26});
    open(code);
    decoder_->addExecutor(&executor);
    decoder_->setContinuous(true);
    decoder_->start();
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecuting);
    // The running position is where the command's escape starts, after the two fillers.
    EXPECT_EQ(decoder_->runningCode(), 9);
    EXPECT_EQ(decoder_->runningPosition(), 2);
    EXPECT_EQ(decoder_->runningExecutor(), &executor);
    EXPECT_EQ(decoder_->codeReader().position(), 6);  // after the operand list

    // complete hands control back to the decoder and clears the running command, but it does not
    // run the rest of the code by itself.
    executor.complete();  // the click
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_EQ(decoder_->runningPosition(), -1);
    // The next continuous run passes the last filler and ends at the 26.
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
}

TEST_F(DecoderTest, UnregisteredCommandSkipsItsOperands) {
    // Registered only for the text code -1, so command 5 has no executor.
    MockCodeCmdExecutor text({-1});
    Bytes code;
    appendCommand(code, 5);
    // An unhandled command must be skipped by its operand structure, not by scanning for control
    // bytes inside the operand data.
    appendOperand(code, 0, {0x15, 27, 0, 0, 0, 0xFF});  // holds a 27 and a 26 the decoder must not see
    appendOperand(code, 3, {});
    appendOperand(code, 1, {26, 26});
    code.push_back(0xFF);
    code.insert(code.end(), {'O', 'K', 26});
    open(code);
    decoder_->addExecutor(&text);
    decoder_->start();
    runOnce();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    // One run passes the whole command and leaves the reader on the 'O', three bytes before the
    // end.
    EXPECT_EQ(decoder_->codeReader().position(), static_cast<std::int32_t>(code.size()) - 3);
    drain();
    EXPECT_EQ(text.texts, (std::vector<std::u16string>{u"OK"}));
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
}

TEST_F(DecoderTest, CommandsCutOffByTheEndOfTheCodeEndTheScenario) {
    // Escape without a whole code; operand lists cut off in the key, the
    // length and the expression.
    const Bytes cases[] = {
        {27}, {27, 5}, {27, 5, 0}, {27, 5, 0, 0}, {27, 5, 0, 0, 4}, {27, 5, 0, 0, 4, 0, 1, 2},
    };
    for (const Bytes& code : cases) {
        open(code);
        decoder_->start();
        EXPECT_LE(drain(), 3);
        EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
        EXPECT_EQ(listener_.reasons.back(), 1);
        // The code is damaged: the end is a fault's.
        EXPECT_TRUE(decoder_->stoppedByFault());
        // The reader has consumed every byte of the damaged code.
        EXPECT_EQ(decoder_->codeReader().position(), static_cast<std::int32_t>(code.size()));
        listener_.reasons.clear();
        // Started over, the fault is forgotten until met again.
        decoder_->start();
        EXPECT_FALSE(decoder_->stoppedByFault());
        drain();
        EXPECT_TRUE(decoder_->stoppedByFault());
        listener_.reasons.clear();
    }
}

// Whatever escapes a command (here no memory for what it builds) cannot
// unwind through the main loop: the step logs it and stops the scenario as a
// fault, and the command counts as finished.
TEST_F(DecoderTest, AnExceptionOutOfACommandStopsTheScenario) {
    // The command's exception ends the scenario before the 'X' text is reached, so the text
    // executor never sees it.
    Bytes code;
    appendCommand(code, 5);
    code.push_back(0xFF);
    code.insert(code.end(), {'X', 26});
    MockCodeCmdExecutor failing({5});
    failing.onExecute = [](tov::CodeReader&, tov::Decoder&) { throw std::bad_alloc(); };
    MockCodeCmdExecutor text({-1});
    open(code);
    decoder_->addExecutor(&failing);
    decoder_->addExecutor(&text);
    // Clears any earlier log output so that the later take holds only the step's line.
    log_.take();
    decoder_->start();
    drain();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(decoder_->stoppedByFault());
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_TRUE(text.texts.empty());
    // One line, naming the command.
    EXPECT_EQ(log_.take(), "Command 0x05 stopped the scenario: Not enough memory.\n");
}

TEST_F(DecoderTest, TextGoesToTheTextExecutorOrIsDropped) {
    // Text runs are broken by the filler, the command and the end unit. 27, 9, 0, 0xFF is a
    // command of code 9 with no executor.
    const Bytes code = {'A', 'B', 0, 'C', 27, 9, 0, 0xFF, 'D', 26};
    open(code);
    decoder_->start();
    // Without a text executor each text run is still one run of its own.
    EXPECT_EQ(drain(), 6);  // AB, 0, C, the unhandled command, D, the end
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));

    MockCodeCmdExecutor text({-1});
    // Each text run stays in progress until complete is called, so each one ends the drain that
    // reached it.
    text.outcome = Outcome::KeepRunning;
    open(code);
    decoder_->addExecutor(&text);
    decoder_->start();
    runOnce();
    EXPECT_TRUE(decoder_->isTextCommandRunning());
    // A text run reports the text code -1 as its running code and starts at position 0.
    EXPECT_EQ(decoder_->runningCode(), -1);
    EXPECT_EQ(decoder_->runningPosition(), 0);
    // The reader is already past "AB" while the text command is still running.
    EXPECT_EQ(decoder_->codeReader().position(), 2);
    // Each complete followed by drain moves to the next text run. The filler and the unhandled
    // command are passed on the way from "C" to "D".
    text.complete();
    drain();
    text.complete();
    drain();
    text.complete();
    drain();
    EXPECT_EQ(text.texts, (std::vector<std::u16string>{u"AB", u"C", u"D"}));
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
}

// Only a fault stops the scenario from inside a command.
TEST_F(DecoderTest, CommandStoppingTheDecoderTellsReasonZeroAsAFault) {
    // Stop as the outcome ends the scenario in the command's own run with reason 0, so the end
    // unit after it is never reached.
    MockCodeCmdExecutor executor({9});
    executor.outcome = Outcome::Stop;
    Bytes code;
    appendCommand(code, 9);
    code.insert(code.end(), {0xFF, 26});
    open(code);
    decoder_->addExecutor(&executor);
    decoder_->start();
    EXPECT_EQ(drain(), 1);
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(decoder_->stoppedByFault());
}

// Registration, growth and replacement in the table that maps command codes to executors.
TEST_F(DecoderTest, ExecutorTableGrowsOnDemand) {
    open({26});
    MockCodeCmdExecutor a({0x10, 0x11});
    MockCodeCmdExecutor empty({});
    MockCodeCmdExecutor far({2000});
    MockCodeCmdExecutor replacing({0x11, -1});
    MockCodeCmdExecutor unreachable({-7, 65536, 1023});
    // The table starts at 1024 entries before any executor is added.
    EXPECT_EQ(decoder_->executorTableSize(), 1024u);
    decoder_->addExecutor(&a);
    // addExecutor asks for codes by index until code returns 0, and that zero is asked for as
    // well.
    EXPECT_EQ(a.codeQueries, 3);  // code(0), code(1), code(2) = 0
    decoder_->addExecutor(&empty);
    EXPECT_EQ(empty.codeQueries, 1);
    decoder_->addExecutor(&unreachable);
    // The codes -7 and 65536 leave the table at 1024 entries, while 1023 still fits as its last
    // entry.
    EXPECT_EQ(decoder_->executorTableSize(), 1024u);
    EXPECT_EQ(decoder_->getExecutor(1023), &unreachable);
    decoder_->addExecutor(&far);
    // A code of 2000 grows the table, here to 2010 entries.
    EXPECT_EQ(decoder_->executorTableSize(), 2010u);
    decoder_->addExecutor(&replacing);
    EXPECT_EQ(decoder_->getExecutor(0x10), &a);
    // A later executor listing a code replaces the earlier one for that code only, so a keeps
    // 0x10.
    EXPECT_EQ(decoder_->getExecutor(0x11), &replacing);
    EXPECT_EQ(decoder_->getExecutor(2000), &far);
    // -1, the text code, resolves to an executor although it is negative, unlike -2.
    EXPECT_EQ(decoder_->getExecutor(-1), &replacing);
    EXPECT_EQ(decoder_->getExecutor(-2), nullptr);
    EXPECT_EQ(decoder_->getExecutor(2010), nullptr);
    EXPECT_EQ(decoder_->getExecutor(0), nullptr);
}

// The decoder as the game runs it: a timer task, stepped by the timer-task
// manager while the millisecond clock stands still.
TEST(DecoderTimerTask, RunsAgainInTheSameStepWhileTheClockStandsStill) {
    // The fake clock stands still, so every run the manager makes during this one call happens at
    // the same millisecond.
    velmarin::test::FakeClock clock;
    auto* manager = lumo::core::GlobalTimerTaskManager::getInstance();
    manager->resetForTesting();
    Bytes code(100, 0);
    code.push_back(26);
    auto reader = scenarioWithCode(code);
    RecordingListener listener;
    auto timer = tov::DecoderTimerLumoTimer::create();
    {
        // Only the code reader and the timer are given, and the first two arguments are null.
        tov::Decoder decoder(nullptr, nullptr, reader.get(), timer);
        decoder.addListener(&listener);
        decoder.start();
        EXPECT_TRUE(timer->isScheduled());
        // Within this single call the decoder runs again and again, through all 100 fillers and
        // the end unit.
        manager->runDueTasks(static_cast<std::int64_t>(clock.get()));
        EXPECT_EQ(decoder.state(), tov::Decoder::kStopped);
        EXPECT_EQ(listener.reasons, (std::vector<std::int32_t>{1}));
        // A stopped decoder leaves its timer unscheduled.
        EXPECT_FALSE(timer->isScheduled());

        // This leaves the decoder woken with a run pending as it goes out of scope.
        decoder.start();
    }
    // A decoder destroyed while woken is not run.
    EXPECT_EQ(timer->pending, nullptr);
    EXPECT_FALSE(timer->isScheduled());
    manager->resetForTesting();
}

}  // namespace
}  // namespace decodertest
