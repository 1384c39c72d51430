/*
 * Tests PauseState's nested count and its listeners, which hear of a pause or resume only when the
 * message pump delivers the queued event, including a Decoder that stops and restarts on those
 * events.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/pause/PauseState.h"
#include "scenario/decoder/Decoder.h"
#include "tests/engine/pause/PauseTestSupport.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace pausetest {
namespace {

class PauseStateTest : public testing::Test {
protected:
    // Delivers anything still queued from earlier tests before this test's listeners are added.
    void SetUp() override { pump(); }

    Log log;
    RecordingPauseListener first{log, "first"};
    RecordingPauseListener second{log, "second"};
    tov::PauseState state;
};

TEST_F(PauseStateTest, NestedPausesSendOnePauseAndOneResumeThroughThePump) {
    state.addListener(&first);
    state.addListener(&second);
    state.addListener(&first);  // present once
    for (int i = 0; i < 3; ++i) state.pause();
    EXPECT_TRUE(log.empty());  // never told inside pause
    EXPECT_EQ(state.pauseCount(), 3);
    pump();
    // Three nested pauses queue one event; pause events carry kind 0 and resume events kind 1.
    EXPECT_EQ(log, (Log{"first pause 0", "second pause 0"}));
    EXPECT_EQ(first.lastSource, &state);

    log.clear();
    state.resume();
    state.resume();
    pump();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(state.isPaused());
    state.resume();
    // The flag drops at the third resume, but the resume event still waits for the pump.
    EXPECT_FALSE(state.isPaused());
    EXPECT_TRUE(log.empty());
    pump();
    EXPECT_EQ(log, (Log{"first resume 1", "second resume 1"}));
}

TEST_F(PauseStateTest, APauseAndAResumeInOnePassArriveInThatOrder) {
    state.addListener(&first);
    state.pause();
    state.resume();
    state.pause();
    pump();
    // Events are queued one per change and not merged, so a pause, resume and pause arrive as
    // three.
    EXPECT_EQ(log, (Log{"first pause 0", "first resume 1", "first pause 0"}));
}

TEST_F(PauseStateTest, AListenerGoneBeforeDeliveryIsNotTold) {
    auto doomed = std::make_unique<RecordingPauseListener>(log, "doomed");
    state.addListener(doomed.get());
    state.addListener(&second);
    state.pause();
    // Removing the listener before the pump keeps the queued pause from reaching it.
    state.removeListener(doomed.get());
    doomed.reset();  // a delivery now would be a use after free
    pump();
    EXPECT_EQ(log, (Log{"second pause 0"}));

    state.removeListener(&second);
    state.resume();
    pump();
    EXPECT_EQ(log, (Log{"second pause 0"}));
}

TEST_F(PauseStateTest, ADecoderStopsOnlyWhenTheEventIsDelivered) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200).code({0, 0, 26});
    const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(builder.build());
    tov::Decoder decoder(nullptr, nullptr, reader.get(), std::make_shared<tov::DecoderTimer>());
    ASSERT_TRUE(decoder.start());
    state.addListener(&decoder);

    state.pause();
    state.pause();
    EXPECT_EQ(decoder.state(), tov::Decoder::kRunning);
    pump();
    EXPECT_EQ(decoder.state(), tov::Decoder::kPaused);
    // Two pauses reach the decoder as one event, so its own count is 1.
    EXPECT_EQ(decoder.pauseCount(), 1);
    state.resume();
    pump();
    // After one of two resumes PauseState is still paused and sends nothing, so the decoder stays
    // paused.
    EXPECT_EQ(decoder.state(), tov::Decoder::kPaused);
    state.resume();
    pump();
    EXPECT_EQ(decoder.state(), tov::Decoder::kRunning);
    EXPECT_EQ(decoder.pauseCount(), 0);
    // Removed because decoder, declared after state, goes out of scope first.
    state.removeListener(&decoder);
}

}  // namespace
}  // namespace pausetest
