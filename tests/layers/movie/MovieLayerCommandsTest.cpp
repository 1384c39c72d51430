// The movie-layer commands stepped by a decoder: creating and changing movie
// layers, and the wait for the end of a movie with its skip, abort, pause,
// saved state and the erasing of the awaited layer.

#include <gtest/gtest.h>

#include "layers/commands/MovieLayerCmdExecutor.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/decoder/PauseListener.h"
#include "tests/layers/movie/MovieLayerFixture.h"

namespace velmarin::test {
namespace {

using tov::MovieLayer;
using Stream = CodeStream;
using namespace std::chrono_literals;

// Property operands sit at kKey plus the layer's property number; the keys below carry the layer
// id (0) and a second number (1), such as the parent or the skippable flag.
constexpr int kKey = 16;

class MovieCommandsTest : public MovieLayerTest {
protected:
    // Steps the stream until the decoder waits or ends.
    void start(Stream stream) {
        stream.unit(26);
        // Each call builds a new world around the stream's bytes, replacing the previous decoder
        // together with any wait it held.
        world_ = std::make_unique<ExecutorWorld>(stream.bytes);
        world_->run({&commands});
    }
    // Runs the decoder's pending slices.
    void step() {
        // A slice that schedules another sets timer->pending again, so clearing it first lets the
        // loop stop once nothing is queued; the cap of 100 keeps a decoder that keeps rescheduling
        // from hanging the test.
        for (int i = 0; i < 100 && world_->timer->pending; ++i) {
            world_->timer->pending = nullptr;
            world_->decoder->runSlice();
        }
    }
    tov::Decoder& decoder() { return *world_->decoder; }
    // A paused wait reports kExecutingPaused, so it counts as not waiting here.
    bool waiting() { return decoder().state() == tov::Decoder::kExecuting; }
    // A playing movie under id 3 and a wait for it (key 1 when given).
    MovieLayer& playAndWait(std::int32_t source, std::optional<bool> skippable = std::nullopt, double loops = 0) {
        Stream s;
        // State 2 is the playing state the tests read back; the loop flag is set only for a
        // non-zero loop count, and -1 loops endlessly.
        s.command(0xF0).intOperand(0, 3).doubleOperand(kKey + MovieLayer::kSrc, source)
            .doubleOperand(kKey + MovieLayer::kLoopEnabled, loops != 0).doubleOperand(kKey + MovieLayer::kLoopCount, loops)
            .doubleOperand(kKey + MovieLayer::kState, 2).end();
        s.command(0xF2).intOperand(0, 3);
        // Without this operand the wait takes its default, which the finishing-movie test shows to
        // be skippable.
        if (skippable) s.intOperand(1, *skippable ? 1 : 0);
        s.end();
        // Something after the wait, to see the decoder step on.
        s.command(0xF1).intOperand(0, 3).doubleOperand(kKey + MovieLayer::kAudioVolume, 1234).end();
        start(s);
        EXPECT_NE(movie(3), nullptr);
        return *movie(3);
    }
    std::vector<std::uint8_t> saveDecoder() {
        lumo::io::ByteArrayOutputStream out;
        decoder().save(out);
        return {out.data(), out.data() + out.size()};
    }
    // Resets the decoder (aborting its command) and loads it again.
    bool reloadDecoder(const std::vector<std::uint8_t>& bytes) {
        decoder().reset();
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        // afterLoad runs only when load succeeds; it returns false when the awaited movie no
        // longer plays, and that completes the command.
        return decoder().load(in) && decoder().afterLoad();
    }
    // Only the command after the wait sets volume 1234, so this holds once the decoder has stepped
    // past the wait.
    bool steppedOn() { return movie(3) && movie(3)->getProperty(MovieLayer::kAudioVolume) == 1234; }

    tov::MovieLayerCmdExecutor commands{manager};

private:
    std::unique_ptr<ExecutorWorld> world_;
};

TEST_F(MovieCommandsTest, CreateFillsDefaultsPlacesAndChangesTheLayer) {
    addFake(8);
    start(Stream()
              .command(0xF0).intOperand(0, 8).doubleOperand(kKey + 1, 40).doubleOperand(kKey + MovieLayer::kSrc, kToneMovie)
              .doubleOperand(kKey + MovieLayer::kState, 1).intOperand(200, 5).end());
    MovieLayer* layer = movie(8);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getProperty(1), 40);
    EXPECT_EQ(layer->getProperty(3), -8) << "depth minus the id";
    // No parent operand was given, so the new layer hangs under the graph area.
    EXPECT_EQ(layer->getParent(), tree.graphArea());
    EXPECT_EQ(layer->getProperty(MovieLayer::kState), 1);
    EXPECT_EQ(manager.countLayers(), 1u);

    addFake(9);
    // The second change targets id 9, which is not a movie, so layer 8 keeps the state 0 set by
    // the first; the create under -3 must not make a movie there.
    start(Stream()
              .command(0xF1).intOperand(0, 8).intOperand(1, 9).doubleOperand(kKey + MovieLayer::kState, 0).end()
              .command(0xF1).intOperand(0, 9).doubleOperand(kKey + MovieLayer::kState, 2).end()
              .command(0xF0).doubleOperand(kKey + MovieLayer::kState, 2).end()
              .command(0xF0).intOperand(0, -3).doubleOperand(kKey + MovieLayer::kState, 2).end());
    EXPECT_EQ(layer->getProperty(MovieLayer::kState), 0);
    // Operand 1 of the first change moved layer 8 under component 9.
    EXPECT_EQ(layer->getParent(), manager.findComponent(9));
    EXPECT_STRNE(manager.findLayer(-3)->typeName(), "MovieLayer");
    EXPECT_EQ(manager.countLayers(), 2u);
}

TEST_F(MovieCommandsTest, TheWaitEndsWhenTheMovieFinishes) {
    MovieLayer& layer = playAndWait(kToneMovie);
    EXPECT_TRUE(waiting());
    EXPECT_TRUE(commands.isWaiting());
    EXPECT_TRUE(commands.isSkippable());
    EXPECT_EQ(commands.awaitedId(), 3);
    // The wait ends on its own once the two-second tone movie reaches its end.
    ASSERT_TRUE(pump(layer, [&] { return !waiting(); }));
    // Ending the wait does not run the next command; step() runs the queued slices that do.
    step();
    EXPECT_TRUE(steppedOn());
    EXPECT_FALSE(commands.isWaiting());
    EXPECT_EQ(commands.awaitedId(), tov::MovieLayerCmdExecutor::kNoLayer);
}

TEST_F(MovieCommandsTest, AStoppedOrMissingMovieDoesNotHoldTheScenario) {
    // A layer never set to play, an unknown id 77 and a wait with no id all pass at once, so one
    // start reaches the volume change.
    start(Stream()
              .command(0xF0).intOperand(0, 3).doubleOperand(kKey + MovieLayer::kSrc, kToneMovie).end()
              .command(0xF2).intOperand(0, 3).end()
              .command(0xF2).intOperand(0, 77).end()
              .command(0xF2).end()
              .command(0xF1).intOperand(0, 3).doubleOperand(kKey + MovieLayer::kAudioVolume, 1234).end());
    EXPECT_TRUE(steppedOn());
    EXPECT_FALSE(commands.isWaiting());
}

TEST_F(MovieCommandsTest, SkipEndsOnlyASkippableWaitAndTheMoviePlaysOn) {
    // Each pass builds a fresh world and a new layer 3, removed at the end so the next playAndWait
    // can create it again.
    for (const bool skippable : {false, true}) {
        MovieLayer& layer = playAndWait(kToneMovie, skippable);
        ASSERT_TRUE(waiting());
        // poll() ends the wait only when it is skippable; the movie keeps state 2 either way.
        decoder().poll();
        EXPECT_EQ(waiting(), !skippable) << skippable;
        EXPECT_EQ(layer.getProperty(MovieLayer::kState), 2);
        if (!skippable) {
            // An unskippable wait ends only by abort, which leaves the movie playing.
            commands.abort();
            EXPECT_FALSE(waiting());
            EXPECT_EQ(layer.getProperty(MovieLayer::kState), 2);
        }
        step();
        EXPECT_TRUE(steppedOn());
        manager.removeLayer(3);
    }
}

TEST_F(MovieCommandsTest, EndlessLoopsEndOnlyBySkipOrAbortAndPauseChangesNothing) {
    // kSmallMovie has five frames and -1 loops without end, so only skip or abort can end this
    // wait.
    MovieLayer& layer = playAndWait(kSmallMovie, false, -1);
    EXPECT_TRUE(pump(layer, [&] { return layer.graph().renderer()->publishedFrames() > 15u; }))
        << "three passes at least";
    tov::PauseEvent pause;
    // While paused, the decoder stays in kExecutingPaused for the 50 ms, and the movie and the
    // wait carry on unchanged.
    decoder().onPause(pause);
    pumpFor(layer, 50ms);
    EXPECT_EQ(decoder().state(), tov::Decoder::kExecutingPaused);
    EXPECT_EQ(layer.getProperty(MovieLayer::kState), 2);
    EXPECT_TRUE(commands.isWaiting());
    // Resuming returns the decoder to kExecuting with the wait still held, and poll cannot end it.
    decoder().onResume(pause);
    EXPECT_TRUE(waiting());
    decoder().poll();
    EXPECT_TRUE(waiting()) << "unskippable";
    commands.abort();
    EXPECT_FALSE(waiting());
    EXPECT_EQ(layer.getProperty(MovieLayer::kState), 2);
}

TEST_F(MovieCommandsTest, ErasingTheAwaitedLayerEndsTheWait) {
    playAndWait(kSmallMovie, false, -1);
    ASSERT_TRUE(waiting());
    // Removing layer 3 ends both the executor's wait and the decoder's command at once, without
    // step().
    manager.removeLayer(3);
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(commands.isWaiting());
    // Clearing the layer set does as well.
    playAndWait(kSmallMovie, false, -1);
    ASSERT_TRUE(waiting());
    manager.clear();
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(commands.isWaiting());
}

TEST_F(MovieCommandsTest, ASavedWaitWaitsAgainAfterLoadingWhileTheMovieRuns) {
    lumo::io::ByteArrayOutputStream none;
    // With nothing awaited there is no state to save, so saveState throws.
    EXPECT_THROW(commands.saveState(none), lumo::io::IOException);

    MovieLayer& layer = playAndWait(kSmallMovie, false, -1);
    lumo::io::ByteArrayOutputStream state;
    commands.saveState(state);
    // The state for this wait is pinned to these five bytes; the sizes 0, 2 and 4 tried below all
    // fall short of it.
    EXPECT_EQ(std::vector<std::uint8_t>(state.data(), state.data() + state.size()),
              (std::vector<std::uint8_t>{3, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> bytes = saveDecoder();
    // Reloaded while layer 3 still plays, the decoder sets up the same unskippable wait on id 3.
    EXPECT_TRUE(reloadDecoder(bytes));
    EXPECT_TRUE(waiting());
    EXPECT_TRUE(commands.isWaiting());
    EXPECT_EQ(commands.awaitedId(), 3);
    EXPECT_FALSE(commands.isSkippable());
    EXPECT_EQ(layer.getProperty(MovieLayer::kState), 2);

    // Loaded over a movie that no longer runs, the command completes.
    layer.setProperty(MovieLayer::kState, 0);
    layer.update();
    // With the movie stopped, afterLoad fails and the command completes, so step() reaches the
    // volume change.
    EXPECT_FALSE(reloadDecoder(bytes));
    EXPECT_FALSE(commands.isWaiting());
    step();
    EXPECT_TRUE(steppedOn());

    // A short state fails cleanly.
    for (std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
        lumo::io::MemoryInputStream in(state.data(), state.data() + size);
        EXPECT_THROW(commands.loadState(in, 0xF2, &decoder().codeReader(), &decoder(), false),
                     lumo::io::IOFormatException);
        EXPECT_FALSE(commands.isWaiting());
    }
}

}  // namespace
}  // namespace velmarin::test
