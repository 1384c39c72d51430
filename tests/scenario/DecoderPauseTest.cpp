#include <gtest/gtest.h>

#include "tests/scenario/DecoderFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MockCodeCmdExecutor.h"

namespace decodertest {
namespace {

using velmarin::test::MockCodeCmdExecutor;
using Outcome = MockCodeCmdExecutor::Outcome;
using Log = std::vector<std::string>;

class DecoderPauseTest : public DecoderTest {
protected:
    // A click-wait command (code 9) between two filler units, and text runs
    // as the text executor sees them.
    void openWithClickWait(const Bytes& tail = {26}) {
        Bytes code = {0};
        appendCommand(code, 9);
        code.push_back(0xFF);
        code.insert(code.end(), tail.begin(), tail.end());
        open(code);
        click_.outcome = Outcome::KeepRunning;
        text_.outcome = Outcome::KeepRunning;
        decoder_->addExecutor(&click_);
        decoder_->addExecutor(&text_);
    }
    void pause() { decoder_->onPause({}); }
    void resume() { decoder_->onResume({}); }

    MockCodeCmdExecutor click_{{9}};
    MockCodeCmdExecutor text_{{-1}};
};

TEST_F(DecoderPauseTest, PausesNestAndTheLastResumeRuns) {
    openWithClickWait();
    decoder_->start();
    pause();
    pause();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    runOnce();  // the run woken before the pause steps nothing
    EXPECT_EQ(decoder_->codeReader().position(), 0);
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    EXPECT_EQ(decoder_->timer()->pending, nullptr);
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_EQ(decoder_->pauseCount(), 0);
    EXPECT_TRUE(runOnce());
    EXPECT_EQ(decoder_->codeReader().position(), 1);
}

TEST_F(DecoderPauseTest, PauseDuringAClickWait) {
    openWithClickWait();
    decoder_->start();
    drain();
    ASSERT_EQ(decoder_->state(), tov::Decoder::kExecuting);

    pause();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecutingPaused);
    pause();  // nested: the executor is paused once
    click_.complete();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_EQ(decoder_->timer()->pending, nullptr);
    resume();
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    drain();
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(click_.log, (Log{"execute 9", "pause"}));
}

TEST_F(DecoderPauseTest, ResumeRestartsTheRunningCommand) {
    openWithClickWait();
    decoder_->start();
    drain();
    pause();
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecuting);
    EXPECT_EQ(click_.log, (Log{"execute 9", "pause", "resume"}));
    click_.complete();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
}

TEST_F(DecoderPauseTest, StoppingCommandStopsWhateverTheState) {
    openWithClickWait();
    decoder_->start();
    drain();
    pause();
    decoder_->finishCommand(false);
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{0}));
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
}

TEST_F(DecoderPauseTest, StoppedDecoderIgnoresPauses) {
    openWithClickWait();
    pause();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    resume();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(timer_->wakes, 0);
}

TEST_F(DecoderPauseTest, SkipFeedSkipsConsecutiveTextRunsInOneCall) {
    openWithClickWait({'A', 'B', 0, 'C', 'D', 0, 0, 'E', 26});
    decoder_->start();
    drain();  // the filler, then the click wait
    click_.complete();
    drain();
    ASSERT_TRUE(decoder_->isTextCommandRunning());
    const int cancels = timer_->cancels;
    decoder_->skipFeed();
    EXPECT_EQ(text_.texts, (std::vector<std::u16string>{u"AB", u"CD", u"E"}));
    EXPECT_EQ(text_.log, (Log{"execute -1", "skip", "execute -1", "skip", "execute -1", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
    EXPECT_EQ(listener_.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_GT(timer_->cancels, cancels);
    EXPECT_EQ(timer_->pending, nullptr);
}

TEST_F(DecoderPauseTest, SkipFeedStopsAtACommandThatKeepsRunning) {
    Bytes code = {'A', 0, 'B'};
    appendCommand(code, 9);
    code.insert(code.end(), {0xFF, 'C', 26});
    open(code);
    click_.outcome = Outcome::KeepRunning;
    text_.outcome = Outcome::KeepRunning;
    decoder_->addExecutor(&click_);
    decoder_->addExecutor(&text_);
    decoder_->start();
    drain();
    decoder_->skipFeed();
    EXPECT_EQ(text_.texts, (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecuting);
    EXPECT_EQ(decoder_->runningCode(), 9);
    EXPECT_EQ(click_.log, (Log{"execute 9"}));

    // While a command other than text runs, skip goes to it once.
    decoder_->skipFeed();
    EXPECT_EQ(click_.log, (Log{"execute 9", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_EQ(text_.texts.size(), 2u);
}

TEST_F(DecoderPauseTest, SkipFeedEndsWhenTheTextIsNotCompleted) {
    openWithClickWait({'A', 0, 'B', 26});
    text_.skipCompletes = false;
    decoder_->start();
    drain();
    click_.complete();
    drain();
    decoder_->skipFeed();
    EXPECT_EQ(text_.log, (Log{"execute -1", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecuting);
}

TEST_F(DecoderPauseTest, SkipFeedWhilePausedSkipsOnce) {
    openWithClickWait({'A', 0, 'B', 26});
    decoder_->start();
    drain();
    click_.complete();
    drain();
    pause();
    decoder_->skipFeed();
    EXPECT_EQ(text_.log, (Log{"execute -1", "pause", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    EXPECT_EQ(text_.texts.size(), 1u);
}

TEST_F(DecoderPauseTest, SkipFeedDoesNothingWithoutACommand) {
    openWithClickWait();
    decoder_->start();
    decoder_->skipFeed();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_TRUE(click_.log.empty());
}

TEST_F(DecoderPauseTest, PollHurriesTheExecutingCommandOnceWhateverItIs) {
    openWithClickWait({'A', 0, 'B', 26});
    decoder_->start();
    decoder_->poll();  // no command yet
    drain();
    ASSERT_EQ(decoder_->runningCode(), 9);
    pause();
    decoder_->poll();  // paused: still told, and the command completes
    EXPECT_EQ(click_.log, (Log{"execute 9", "pause", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    resume();
    drain();
    ASSERT_TRUE(decoder_->isTextCommandRunning());
    decoder_->poll();  // unlike the skip feed, one text run only
    EXPECT_EQ(text_.texts, (std::vector<std::u16string>{u"A"}));
    EXPECT_EQ(text_.log, (Log{"execute -1", "skip"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
}

TEST_F(DecoderPauseTest, SkipFeedGivesBackTheMainLoopToACommandLoop) {
    // Text, then a command that completes at once and jumps back to itself.
    velmarin::test::FakeClock clock;
    Bytes code = {'A'};
    appendCommand(code, 8);
    code.insert(code.end(), {0xFF, 26});
    open(code);
    MockCodeCmdExecutor loop({8});
    loop.onExecute = [&](tov::CodeReader& reader, tov::Decoder&) {
        reader.setPosition(1);
        clock.advanceMs(1);
    };
    text_.outcome = Outcome::KeepRunning;
    decoder_->addExecutor(&loop);
    decoder_->addExecutor(&text_);
    decoder_->start();
    drain(1);
    decoder_->skipFeed();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_NE(decoder_->timer()->pending, nullptr);
    EXPECT_EQ(loop.log.size(), 200u);
}

}  // namespace
}  // namespace decodertest
