// Movie layers playing movies made by ffmpeg: opening, seeking and starting
// in one update in any order, the same source again, looping, the rate,
// archives, sources that cannot be opened, the audio classes and the saved
// record.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "layers/manager/LayerPropertyInfo.h"
#include "layers/movie/MovieLayer.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/movie/MovieLayerFixture.h"
#include "tests/support/FakeClock.h"

namespace velmarin::test {
namespace {

using tov::MovieLayer;
using namespace std::chrono_literals;

// Peak signal-to-noise ratio over bytes, 10 log10(255² / mean squared error). Unequal sizes give
// 0, which fails any threshold, and identical bytes give infinity. The 40 dB used below allows a
// mean squared error of at most 65025 / 10000 ≈ 6.5 per byte.
double psnr(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (sum == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

std::shared_ptr<MovieLayer> makeLayer(tov::LayerManager& manager, std::int32_t id) {
    // Every layer here starts under the graph area with default values; properties are set
    // afterwards and applied by update().
    return tov::createMovieLayer(manager, id, tov::LayerManager::kGraphAreaId, MovieLayer::Values());
}

// The movie's clock is the test's: it moves only when the test moves it, so
// what is shown does not hang on how soon the test looks. It outlives the layers.
struct MovieClock {
    FakeClock clock;
};

// MovieClock is the first base, so its clock is built before MovieLayerTest's manager and
// destroyed after it.
class RealTimeMovieLayerTest : public MovieClock, public MovieLayerTest {
protected:
    // These tests pace with kNoDrop, where MovieLayerTest defaults to kFreeRun.
    RealTimeMovieLayerTest() : MovieLayerTest(lumo::movie::MoviePacing::kNoDrop) {}
};

TEST_F(RealTimeMovieLayerTest, SourcePositionAndStateInOneUpdateInAnyOrderPlayFromThere) {
    // ffmpeg's picture at 5 s, the only frame due while the clock stands still.
    const Bytes expected = decodedBy(std::string(kFfmpeg) + " -ss 5 -i '" + longMovie() +
                                     "' -frames:v 1 -pix_fmt bgr24 -sws_flags bicubic -f rawvideo -");
    // bgr24 at 320 × 240 is 230400 bytes; psnr gives 0 unless the layer's packed frame is that
    // size too.
    ASSERT_EQ(expected.size(), 320u * 240u * 3u);
    const std::array<int, 3> properties = {MovieLayer::kSrc, MovieLayer::kCurrentPosition, MovieLayer::kState};
    const std::array<double, 3> values = {kLongMovie, 5000, 2};
    std::array<int, 3> order = {0, 1, 2};
    int id = 10;
    // next_permutation, starting from the sorted {0, 1, 2}, visits all six orders, each on a fresh
    // layer with ids 10 to 15.
    do {
        auto layer = makeLayer(manager, id++);
        ASSERT_NE(layer, nullptr);
        for (int i : order) layer->setProperty(properties[i], values[i]);
        EXPECT_EQ(layer->getProperty(MovieLayer::kCurrentPosition), 5000) << "pending";
        layer->update();
        EXPECT_EQ(layer->getProperty(MovieLayer::kState), 2);
        EXPECT_EQ(layer->getProperty(MovieLayer::kSrc), kLongMovie);
        ASSERT_TRUE(pump(*layer, [&] { return layer->frameImage() != nullptr; }));
        const Bytes first = packedRows(*layer->frameImage());
        // At least 40 dB against ffmpeg's frame shows the seek landed on the 5 s picture; the
        // fixture's key frame each second puts one exactly there.
        EXPECT_GE(psnr(first, expected), 40.0) << order[0] << order[1] << order[2];
        // The clock never moves, so the position stays at 5000 and only one frame is published.
        EXPECT_EQ(layer->getProperty(MovieLayer::kCurrentPosition), 5000);
        EXPECT_EQ(layer->graph().renderer()->publishedFrames(), 1u);
        // The layer shows the frame.
        EXPECT_EQ(layer->sourceBounds().width, 320);
        // id was already incremented, so id - 1 is the layer just made.
        manager.removeLayer(id - 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(RealTimeMovieLayerTest, TheSameSourceAgainNeitherReopensNorRewinds) {
    auto layer = makeLayer(manager, 1);
    layer->setProperty(MovieLayer::kSrc, kLongMovie);
    layer->setProperty(MovieLayer::kCurrentPosition, 3000);
    layer->setProperty(MovieLayer::kState, 2);
    layer->update();
    ASSERT_TRUE(pump(*layer, [&] { return layer->frameImage() != nullptr; }));
    // The reader's address is kept to tell whether a later update opens a new one.
    const lumo::movie::FfmpegMovieReader* reader = layer->graph().reader();
    clock.advanceMs(400);
    // 400 ms on the fake clock moves the position from 3000 to 3400.
    ASSERT_TRUE(pump(*layer, [&] { return layer->getProperty(MovieLayer::kCurrentPosition) == 3400; }));
    layer->setProperty(MovieLayer::kSrc, kLongMovie);
    layer->update();
    // The same reader, still playing at 3400 and still showing a frame: setting the same source
    // again changed nothing.
    EXPECT_EQ(layer->graph().reader(), reader);
    EXPECT_EQ(layer->getProperty(MovieLayer::kState), 2);
    EXPECT_EQ(layer->getProperty(MovieLayer::kCurrentPosition), 3400);
    EXPECT_NE(layer->frameImage(), nullptr);
}

TEST_F(RealTimeMovieLayerTest, HalfRatePlaysAtHalfSpeedAndReadsBack) {
    auto layer = makeLayer(manager, 1);
    layer->setProperty(MovieLayer::kSrc, kLongMovie);
    // Rate 1024 is half of 2048, the default that PropertyDescriptors reads as the full rate.
    layer->setProperty(MovieLayer::kRate, 1024);
    layer->setProperty(MovieLayer::kState, 2);
    layer->update();
    EXPECT_EQ(layer->getProperty(MovieLayer::kRate), 1024);
    // The clock starts with the first frame out.
    ASSERT_TRUE(pump(*layer, [&] { return layer->frameImage() != nullptr; }));
    const double from = layer->getProperty(MovieLayer::kCurrentPosition);
    EXPECT_EQ(from, 0);
    clock.advanceMs(800);
    ASSERT_TRUE(pump(*layer, [&] { return layer->getProperty(MovieLayer::kCurrentPosition) != from; }));
    // At half rate, 800 ms of clock is 400 ms of movie.
    EXPECT_EQ(layer->getProperty(MovieLayer::kCurrentPosition), 400);
    // Frames 0 to 10 (at 400 ms) are due.
    ASSERT_TRUE(pump(*layer, [&] { return layer->graph().renderer()->publishedFrames() == 11u; }));
}

TEST_F(MovieLayerTest, LoopCountTwoPlaysThreePassesThenEnds) {
    auto layer = makeLayer(manager, 1);
    EndRecorder recorder;
    layer->addMovieListener(&recorder);
    // State, loop count and loop flag are set before the source; the update applies them together.
    layer->setProperty(MovieLayer::kState, 2);
    layer->setProperty(MovieLayer::kLoopCount, 2);
    layer->setProperty(MovieLayer::kLoopEnabled, 1);
    layer->setProperty(MovieLayer::kSrc, kSmallMovie);
    layer->update();
    EXPECT_EQ(layer->getProperty(MovieLayer::kLoopEnabled), 1);
    // Loop count 2 adds two passes after the first: 3 × 5 frames = 15 published.
    ASSERT_TRUE(pump(*layer, [&] { return !recorder.ended.empty(); }));
    // Pumping 30 ms past the end checks that no further frame or end event follows.
    pumpFor(*layer, 30ms);
    EXPECT_EQ(layer->graph().renderer()->publishedFrames(), 15u);
    ASSERT_EQ(recorder.ended.size(), 1u);
    // There is one end event, after the last pass, with no loops left; afterwards the count reads
    // 0 and the state 0.
    EXPECT_EQ(recorder.ended[0].loopsLeft, 0);
    EXPECT_EQ(layer->getProperty(MovieLayer::kLoopCount), 0);
    EXPECT_EQ(layer->getProperty(MovieLayer::kState), 0);
}

TEST_F(MovieLayerTest, ArchivedMoviesPlayByTheirEntrysExtension) {
    auto layer = makeLayer(manager, 1);
    EndRecorder recorder;
    layer->addMovieListener(&recorder);
    layer->setProperty(MovieLayer::kSrc, kGarMovie);
    layer->setProperty(MovieLayer::kState, 2);
    layer->update();
    ASSERT_TRUE(layer->graph().isOpened());
    ASSERT_TRUE(pump(*layer, [&] { return !recorder.ended.empty(); }));
    // 50 frames is the whole two-second tone movie, played from inside the archive.
    EXPECT_EQ(layer->graph().renderer()->publishedFrames(), 50u);

    // Another extension names no format: no movie.
    layer->setProperty(MovieLayer::kSrc, kGarBinMovie);
    layer->setProperty(MovieLayer::kState, 2);
    layer->update();
    // The tone.bin entry holds the same bytes, so only its .bin extension keeps it from opening;
    // the source number still reads back while the state falls to 0.
    EXPECT_FALSE(layer->graph().isOpened());
    EXPECT_EQ(layer->getProperty(MovieLayer::kSrc), kGarBinMovie);
    EXPECT_EQ(layer->getProperty(MovieLayer::kState), 0);
}

TEST_F(MovieLayerTest, SourcesThatCannotBeOpenedLeaveNoMovie) {
    auto layer = makeLayer(manager, 1);
    // Each case first opens the tone movie, so the failure must also tear down a working movie.
    // The cases are a missing file, an image resource, 99 (past the seven-entry table), and the
    // negatives -5 and -1, where -1 is the no-source default.
    for (std::int32_t source : {std::int32_t{kMissingMovie}, std::int32_t{kPictureResource}, 99, -5, -1}) {
        layer->setProperty(MovieLayer::kSrc, kToneMovie);
        layer->setProperty(MovieLayer::kState, 2);
        layer->update();
        ASSERT_TRUE(layer->graph().isOpened());
        layer->setProperty(MovieLayer::kSrc, source);
        layer->setProperty(MovieLayer::kState, 2);
        layer->setProperty(MovieLayer::kCurrentPosition, 500);
        // Position and rate are set alongside the bad source to check that a failed open drops
        // them.
        layer->setProperty(MovieLayer::kRate, 4096);
        layer->update();
        EXPECT_FALSE(layer->graph().isOpened()) << source;
        EXPECT_EQ(layer->getProperty(MovieLayer::kSrc), source);
        EXPECT_EQ(layer->getProperty(MovieLayer::kState), 0) << source;
        // A failed open resets the position to 0 and the rate to the 2048 default, but keeps the
        // source number that was asked for.
        EXPECT_EQ(layer->getProperty(MovieLayer::kCurrentPosition), 0) << source;
        EXPECT_EQ(layer->getProperty(MovieLayer::kRate), 2048) << source;
        EXPECT_EQ(layer->frameImage(), nullptr);
    }
}

TEST_F(MovieLayerTest, AudioClassesScaleTheMoviesVolumeInHundredthsOfADecibel) {
    auto layer = makeLayer(manager, 1);
    // Class 3 has parent 7, so disabling class 7 silences movies in class 3.
    audio.setClassParent(3, 7);
    struct Case {
        std::int32_t audioClass;
        std::int32_t volume;
        std::int32_t classVolume;
        bool parentEnabled;
        std::int32_t expected;
    };
    // Volumes are out of 10000, and results are 2000 × log10 of the fraction, truncated and
    // floored at -10000 for silence. Class -1 ignores the class settings. Class 40, never set up,
    // gives 2000 × log10(0.1) = -2000 from the movie's 1000 alone.
    const Case cases[] = {
        {3, 5000, 10000, true, -602},   // 2000 x log10(0.5), truncated
        {3, 10000, 10000, true, 0},
        {3, 10000, 5000, true, -602},   // the class scales it too
        {3, 5000, 10000, false, -10000},  // a disabled parent silences it
        {-1, 5000, 0, false, -602},     // no class: the movie's own volume
        {-1, 20000, 0, false, 0},       // limited to full volume
        {-1, 0, 10000, true, -10000},
        {40, 1000, 0, true, -2000},
    };
    for (const Case& c : cases) {
        audio.setClassVolume(3, c.classVolume);
        audio.audioClass(7)->enabled = c.parentEnabled;
        layer->setProperty(MovieLayer::kAudioClass, c.audioClass);
        layer->setProperty(MovieLayer::kAudioVolume, c.volume);
        layer->update();
        // getVolume reports the computed hundredths of a decibel, while the properties keep the
        // values as set.
        EXPECT_EQ(layer->graph().getVolume(), c.expected) << c.audioClass << " " << c.volume;
        EXPECT_EQ(layer->getProperty(MovieLayer::kAudioVolume), c.volume);
        EXPECT_EQ(layer->getProperty(MovieLayer::kAudioClass), c.audioClass);
    }
    // A class change reaches a playing movie with its next frame.
    layer->setProperty(MovieLayer::kAudioClass, 3);
    layer->setProperty(MovieLayer::kAudioVolume, 10000);
    layer->setProperty(MovieLayer::kSrc, kToneMovie);
    layer->setProperty(MovieLayer::kState, 2);
    audio.audioClass(7)->enabled = true;
    audio.setClassVolume(3, 10000);
    layer->update();
    // Right after update, the enabled parent and the full volumes give 0.
    EXPECT_EQ(layer->graph().getVolume(), 0);
    audio.audioClass(7)->enabled = false;
    // Disabling class 7 without another update must still reach the playing movie as its frames
    // come.
    ASSERT_TRUE(pump(*layer, [&] { return layer->graph().getVolume() == -10000; }));
}

TEST_F(MovieLayerTest, TheRecordReopensSeeksAndRestoresTheState) {
    auto layer = makeLayer(manager, 4);
    layer->setProperty(MovieLayer::kSrc, kLongMovie);
    layer->setProperty(MovieLayer::kCurrentPosition, 3000);
    layer->setProperty(MovieLayer::kState, 1);
    layer->setProperty(MovieLayer::kLoopEnabled, 1);
    layer->setProperty(MovieLayer::kLoopCount, -1);
    layer->setProperty(MovieLayer::kLoopBegin, 1000);
    layer->setProperty(MovieLayer::kAudioVolume, 7000);
    layer->setProperty(MovieLayer::kAudioBalance, -300);
    layer->setProperty(tov::imageprop::kOpacity, 0.5);
    layer->update();
    // saved() writes the whole manager; a second manager, with its own tree and the same layer
    // type, loads it.
    const std::vector<std::uint8_t> bytes = saved(manager);

    tov::LayerManager again;
    FixedLayerTree tree{again};
    again.registerLayerType(std::make_shared<tov::MovieLayerType>(resources.reader, cameras, &audio, nullptr,
                                                                  lumo::movie::MoviePacing::kFreeRun));
    {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        ASSERT_TRUE(again.load(in));
    }
    auto* copy = dynamic_cast<MovieLayer*>(again.findLayer(4).get());
    ASSERT_NE(copy, nullptr);
    // The copy reopens the long movie, back at 3000 with state 1.
    EXPECT_TRUE(copy->graph().isOpened());
    EXPECT_EQ(copy->getProperty(MovieLayer::kSrc), kLongMovie);
    EXPECT_EQ(copy->getProperty(MovieLayer::kState), 1);
    EXPECT_EQ(copy->getProperty(MovieLayer::kCurrentPosition), 3000);
    EXPECT_EQ(copy->getProperty(MovieLayer::kLoopEnabled), 1);
    EXPECT_EQ(copy->getProperty(MovieLayer::kLoopCount), -1);
    EXPECT_EQ(copy->getProperty(MovieLayer::kLoopBegin), 1000);
    EXPECT_EQ(copy->getProperty(MovieLayer::kAudioVolume), 7000);
    EXPECT_EQ(copy->getProperty(MovieLayer::kAudioBalance), -300);
    // Opacity is compared with the original's reading rather than with 0.5, so any rounding in
    // storage matches on both sides.
    EXPECT_EQ(copy->getProperty(tov::imageprop::kOpacity), layer->getProperty(tov::imageprop::kOpacity));

    // Every shorter record fails cleanly, and so does a foreign tag or version.
    lumo::io::ByteArrayOutputStream out;
    layer->save(out);
    const std::vector<std::uint8_t> record(out.data(), out.data() + out.size());
    EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "MovL");
    // A stand-alone type built with its default pacing reads the record without any manager.
    tov::MovieLayerType type(resources.reader, cameras, &audio, nullptr);
    // Sizes 0, 37, 74 and so on, up to the last below the record's length, each cut the record
    // short and must throw IOFormatException.
    for (std::size_t size = 0; size < record.size(); size += 37) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + size);
        EXPECT_THROW(type.createFromStream(in), lumo::io::IOFormatException) << size;
    }
    // Byte 0 lies inside the tag and byte 4 is the first byte after it; one flipped bit in either
    // must be refused.
    for (std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        std::vector<std::uint8_t> damaged = record;
        damaged[at] ^= 1;
        lumo::io::MemoryInputStream in(damaged.data(), damaged.data() + damaged.size());
        EXPECT_THROW(type.createFromStream(in), lumo::io::IOFormatException) << at;
    }
}

TEST_F(MovieLayerTest, PropertyDescriptors) {
    auto layer = makeLayer(manager, 1);
    const char* names[] = {"SRC",       "STATE",      "CURR_POS",     "STOP_POS",      "RATE",       "LOOP_ENABLED",
                           "LOOP_COUNT", "LOOP_BEGIN", "AUDIO_VOLUME", "AUDIO_BALANCE", "AUDIO_CLASS"};
    for (int i = 0; i < 11; ++i) {
        // The movie properties are numbered 72 to 82 in the order of names, and only SRC names a
        // movie resource.
        const tov::LayerPropertyInfo* info = layer->propertyInfo(72 + i);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, names[i]);
        EXPECT_EQ(info->resourceKind, i == 0 ? tov::LayerPropertyInfo::kMovie : tov::LayerPropertyInfo::kNumber);
    }
    // Property 71, just below the movie range, also has a descriptor.
    EXPECT_NE(layer->propertyInfo(71), nullptr);
    // Before any source: stopped, no position, the full rate and volume.
    EXPECT_EQ(layer->getProperty(MovieLayer::kSrc), -1);
    EXPECT_EQ(layer->getProperty(MovieLayer::kRate), 2048);
    EXPECT_EQ(layer->getProperty(MovieLayer::kAudioVolume), 10000);
    EXPECT_EQ(layer->getProperty(MovieLayer::kAudioClass), 0);
}

}  // namespace
}  // namespace velmarin::test
