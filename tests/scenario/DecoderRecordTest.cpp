#include <gtest/gtest.h>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/scenario/DecoderFixture.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/MockContextManager.h"

namespace decodertest {
namespace {

using velmarin::test::MockCodeCmdExecutor;
using velmarin::test::MockContextManager;
using Outcome = MockCodeCmdExecutor::Outcome;
using Log = std::vector<std::string>;

// Text, a filler, a command of code 9 and the end.
const Bytes kCode = {'H', 'i', 0, 27, 9, 0, 0xFF, 26};

class DecoderRecordTest : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        open(kCode);
        text_.outcome = Outcome::KeepRunning;
        click_.outcome = Outcome::KeepRunning;
        decoder_->addExecutor(&text_);
        decoder_->addExecutor(&click_);
    }

    Bytes save() {
        lumo::io::ByteArrayOutputStream out;
        decoder_->save(out);
        return Bytes(out.data(), out.data() + out.size());
    }

    // A decoder's record with raw code pointers.
    static Bytes record(bool continuous, std::int32_t slice, std::int32_t position, std::int32_t code,
                        std::int32_t runningPosition = 0, const Bytes& state = {}) {
        lumo::io::ByteArrayOutputStream out;
        out.write(continuous ? 7 : 0);
        lumo::io::writeInt32(out, slice);
        out.write("CoRd", 4);
        out.write(0);
        lumo::io::writeInt32(out, position);
        lumo::io::writeUInt32(out, 0);
        lumo::io::writeInt32(out, code);
        if (code >= -1 && code <= 65535) {
            out.write(0);
            lumo::io::writeInt32(out, runningPosition);
            lumo::io::writeUInt32(out, static_cast<std::uint32_t>(state.size()));
            if (!state.empty()) out.write(state.data(), state.size());
        }
        return Bytes(out.data(), out.data() + out.size());
    }

    bool load(const Bytes& bytes) {
        decoder_->reset();
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        return decoder_->load(in);
    }

    MockCodeCmdExecutor text_{{-1}};
    MockCodeCmdExecutor click_{{9}};
};

TEST_F(DecoderRecordTest, RunningTextRunIsSavedAsCodeMinusOneAndReentered) {
    decoder_->setTimeSliceMs(321);
    decoder_->start();
    drain();
    ASSERT_TRUE(decoder_->isTextCommandRunning());
    text_.savedState = {0xAB, 0xCD, 0xEF};
    const Bytes saved = save();
    // continuous, slice, then the code reader's record.
    ASSERT_GT(saved.size(), 9u);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(Bytes(saved.begin() + 1, saved.begin() + 5), (Bytes{0x41, 0x01, 0, 0}));
    EXPECT_EQ(Bytes(saved.begin() + 5, saved.begin() + 9), (Bytes{'C', 'o', 'R', 'd'}));
    EXPECT_EQ(Bytes(saved.end() - 7, saved.end()), (Bytes{3, 0, 0, 0, 0xAB, 0xCD, 0xEF}));

    // Loaded by a fresh decoder of the same scenario, the way a game is.
    open(kCode);
    MockCodeCmdExecutor text({-1});
    text.outcome = Outcome::KeepRunning;
    decoder_->addExecutor(&text);
    decoder_->addExecutor(&click_);
    decoder_->start();
    ASSERT_TRUE(load(saved));
    EXPECT_EQ(decoder_->pendingCode(), -1);
    EXPECT_EQ(decoder_->pendingPosition(), 0);
    EXPECT_EQ(decoder_->timeSliceMs(), 321);
    EXPECT_EQ(decoder_->codeReader().position(), 2);
    ASSERT_TRUE(decoder_->afterLoad());
    EXPECT_EQ(text.log, (Log{"load -1"}));
    EXPECT_EQ(text.loadedState, (Bytes{0xAB, 0xCD, 0xEF}));
    EXPECT_TRUE(decoder_->isTextCommandRunning());
    EXPECT_EQ(decoder_->runningPosition(), 0);
    EXPECT_EQ(decoder_->pendingCode(), tov::Decoder::kNoCommand);
    text.complete();
    drain();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecuting);
    EXPECT_EQ(decoder_->runningCode(), 9);
}

TEST_F(DecoderRecordTest, NoRunningCommandSavesMinusTwo) {
    decoder_->setContinuous(true);
    const Bytes saved = save();
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(load(saved));
    EXPECT_TRUE(decoder_->continuous());
    EXPECT_TRUE(decoder_->afterLoad());
}

TEST_F(DecoderRecordTest, RunningCodesOutsideTheRangeRestoreNoCommand) {
    struct Case {
        std::int32_t code;
        std::int32_t pending;
    };
    for (const Case& c : {Case{-3, -2}, Case{-2, -2}, Case{65536, -2}, Case{65535, 65535}, Case{-1, -1}, Case{9, 9}}) {
        ASSERT_TRUE(load(record(true, 50, 3, c.code, 3, {1, 2}))) << c.code;
        EXPECT_EQ(decoder_->pendingCode(), c.pending) << c.code;
        EXPECT_TRUE(decoder_->continuous());  // any non-zero byte
        EXPECT_EQ(decoder_->timeSliceMs(), 50);
        EXPECT_EQ(decoder_->codeReader().position(), 3);
    }
}

TEST_F(DecoderRecordTest, AfterLoadFailsWhenTheExecutorIsMissingOrTheStateWrong) {
    decoder_->start();
    ASSERT_TRUE(load(record(false, 200, 3, 65535, 3)));
    EXPECT_FALSE(decoder_->afterLoad());
    ASSERT_TRUE(load(record(false, 200, 3, 1500, 3)));  // beyond the table
    EXPECT_FALSE(decoder_->afterLoad());
    ASSERT_TRUE(load(record(false, 200, 3, 9, 3)));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    decoder_->finishCommand(false);  // stopped: nothing to re-enter into
    EXPECT_FALSE(decoder_->afterLoad());
    EXPECT_TRUE(click_.log.empty());
}

TEST_F(DecoderRecordTest, AfterLoadWhilePausedReentersPaused) {
    decoder_->start();
    decoder_->onPause({});
    ASSERT_TRUE(load(record(false, 200, 7, 9, 3, {5})));
    ASSERT_TRUE(decoder_->afterLoad());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kExecutingPaused);
    EXPECT_EQ(click_.log, (Log{"load 9 paused"}));
    decoder_->onResume({});
    EXPECT_EQ(click_.log, (Log{"load 9 paused", "resume"}));
    click_.complete();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
}

TEST_F(DecoderRecordTest, ExecutorRefusingItsStateCompletesTheCommandAndFails) {
    decoder_->start();
    click_.loadThrows = true;
    ASSERT_TRUE(load(record(false, 200, 7, 9, 3)));
    EXPECT_FALSE(decoder_->afterLoad());
    EXPECT_EQ(decoder_->state(), tov::Decoder::kRunning);
    EXPECT_EQ(decoder_->runningCode(), tov::Decoder::kNoCommand);
    EXPECT_EQ(decoder_->pendingCode(), 9);
}

TEST_F(DecoderRecordTest, ExecutorThatCannotSaveFailsTheSave) {
    decoder_->start();
    drain();
    text_.saveThrows = true;
    lumo::io::ByteArrayOutputStream out;
    EXPECT_THROW(decoder_->save(out), lumo::io::IOException);
}

TEST_F(DecoderRecordTest, DamagedRecordsFail) {
    const Bytes good = record(false, 200, 3, 9, 3, {1, 2, 3});
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const Bytes shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(load(shorter), lumo::io::IOFormatException) << cut;
    }
    // A huge state length with nothing behind it.
    Bytes huge = record(false, 200, 3, 9, 3);
    huge.resize(huge.size() - 4);
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_THROW(load(huge), lumo::io::IOFormatException);
    // The code reader's refusal.
    Bytes foreign = good;
    foreign[5] = 'X';
    EXPECT_FALSE(load(foreign));
}

TEST_F(DecoderRecordTest, ResetAbortsTheRunningCommandAndKeepsTheState) {
    decoder_->setContinuous(true);
    decoder_->setTimeSliceMs(10);
    decoder_->start();
    runOnce();
    ASSERT_EQ(decoder_->state(), tov::Decoder::kExecuting);
    decoder_->onPause({});
    EXPECT_TRUE(decoder_->reset());
    EXPECT_EQ(text_.log, (Log{"execute -1", "pause", "abort"}));
    EXPECT_EQ(decoder_->state(), tov::Decoder::kPaused);
    EXPECT_EQ(decoder_->pauseCount(), 1);
    EXPECT_FALSE(decoder_->continuous());
    EXPECT_EQ(decoder_->timeSliceMs(), 200);
    EXPECT_EQ(decoder_->codeReader().position(), 0);
}

TEST_F(DecoderRecordTest, ThroughTheContextManager) {
    decoder_->start();
    drain();
    text_.complete();
    drain();
    ASSERT_EQ(decoder_->runningCode(), 9);
    MockContextManager manager;
    manager.addHolder(MockContextManager::Context::Game, decoder_.get());
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(manager.save(MockContextManager::Context::Game, body));
    click_.complete();
    drain();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);

    decoder_->start();
    ASSERT_TRUE(manager.load(MockContextManager::Context::Game, body));
    EXPECT_EQ(decoder_->runningCode(), 9);
    EXPECT_EQ(decoder_->runningPosition(), 3);
    EXPECT_EQ(decoder_->codeReader().position(), 7);
    click_.complete();
    drain();
    EXPECT_EQ(decoder_->state(), tov::Decoder::kStopped);
}

}  // namespace
}  // namespace decodertest
