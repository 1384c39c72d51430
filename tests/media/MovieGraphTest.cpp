// Movies made by ffmpeg played through the graph: every frame and the last
// one as ffmpeg converts it, loops, the choice of container, archives, sound
// and picture alone, and damaged files.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "media/movie/MemoryVideoGraph.h"
#include "platform/archive/GarEntry.h"
#include "tests/media/MixerFixtures.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GarWriter.h"

namespace velmarin::test {
namespace {

using namespace lumo::movie;

// ffmpeg's own conversion of the picture, all frames, packed BGR rows.
Bytes ffmpegFrames(const std::string& path) {
    return decodedBy(std::string(kFfmpeg) + " -i '" + path + "' -pix_fmt bgr24 -sws_flags bicubic -f rawvideo -");
}

double psnr(const Bytes& a, const Bytes& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (sum == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

bool playToEnd(RecordingComponent& component, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    if (!component.graph().run()) return false;
    return pumpUntil(component.graph(), [&] { return !component.ended.empty(); }, timeout);
}

TEST(MovieGraphTest, PlaysEveryFrameInTimeAndEndsOnce) {
    const std::string movie = toneMovie();
    RecordingComponent component(nullptr, nullptr, MoviePacing::kNoDrop);
    ASSERT_TRUE(component.graph().openFile(wide(movie)));
    ASSERT_TRUE(playToEnd(component));
    FfmpegMovieRenderer* renderer = component.graph().renderer();
    EXPECT_EQ(static_cast<int>(renderer->publishedFrames()), ffprobeFrameCount(movie));
    EXPECT_EQ(renderer->copiedFrames(), 0u);
    // Buffers change hands: a few of them serve the whole movie.
    EXPECT_LE(renderer->pool().allocations(), 12u);

    ASSERT_EQ(component.ended.size(), 1u);
    EXPECT_EQ(component.ended[0].loopsLeft, 0);
    EXPECT_EQ(component.ended[0].kind, MovieEvent::kEnded);
    ASSERT_FALSE(component.shown.empty());
    EXPECT_FALSE(component.shown.back()) << "the end leaves no picture";
    const Bytes expected = ffmpegFrames(movie);
    const std::size_t frameBytes = 320 * 240 * 3;
    ASSERT_EQ(expected.size(), 50 * frameBytes);
    // The last picture shown is the frame its serial names: frame 49, unless
    // a main thread slowed down by other work met only an earlier frame's
    // message before the end emptied the renderer.
    ASSERT_GE(component.lastSerial, 1);
    const auto last = static_cast<std::ptrdiff_t>(component.lastSerial - 1);
    const Bytes frame(expected.begin() + last * static_cast<std::ptrdiff_t>(frameBytes),
                      expected.begin() + (last + 1) * static_cast<std::ptrdiff_t>(frameBytes));
    ASSERT_EQ(component.lastPicture.size(), frameBytes);
    if (component.lastPicture != frame) {
        EXPECT_GE(psnr(component.lastPicture, frame), 45.0);
    }
    EXPECT_EQ(component.getPlayState(), 0);
    EXPECT_GE(component.getPosition(), 1900);
}

TEST(MovieGraphTest, LoopCountTwoPlaysThreePasses) {
    RecordingComponent component(nullptr, nullptr, MoviePacing::kFreeRun);
    ASSERT_TRUE(component.graph().openFile(wide(toneMovie())));
    component.graph().setLoop(true);
    component.graph().setLoopCount(2);
    ASSERT_TRUE(playToEnd(component));
    // Let anything still queued arrive.
    pumpUntil(component.graph(), [] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(component.graph().renderer()->publishedFrames(), 150u);
    ASSERT_EQ(component.ended.size(), 1u);
    EXPECT_EQ(component.ended[0].loopsLeft, 0);
}

TEST(MovieGraphTest, ContainersAreChosenByNameAndOnlyFromTheList) {
    TempDir dir;
    const std::string capitals = dir.file("TONE.MPG");
    std::filesystem::copy_file(toneMovie(), capitals);
    const std::string matroska = silentMovie("matroska.mpg");
    const std::string flv = silentMovie("flash.mpg");
    const std::string avi = silentMovie("probe.bin");
    const std::string flvNoName = silentMovie("flash.bin");
    // No limit on the length of a path.
    std::string deep = dir.path();
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(100, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    deep += "/movie.avi";
    std::filesystem::copy_file(avi, deep);
    struct Case {
        std::string path;
        bool opens;
    };
    for (const Case& c : {Case{capitals, true}, Case{matroska, false}, Case{flv, false}, Case{avi, true},
                          Case{flvNoName, false}, Case{dir.file("missing.mpg"), false}, Case{deep, true}}) {
        SCOPED_TRACE(c.path);
        MemoryVideoGraph graph;
        EXPECT_EQ(graph.openFile(wide(c.path)), c.opens);
        EXPECT_EQ(graph.isOpened(), c.opens);
    }
    MemoryVideoGraph graph;
    EXPECT_FALSE(graph.openFileRange(wide(toneMovie()), 0, 1 << 20, u"xyz"));
    EXPECT_FALSE(graph.openFileRange(wide(toneMovie()), 0, 1 << 20, u"MPG"));
    EXPECT_TRUE(graph.openFileRange(wide(toneMovie()), 0, 1 << 20, u"mpg"));
}

TEST(MovieGraphTest, PlaysFromABlockArchive) {
    const Bytes movie = readAll(toneMovie());
    GarWriter writer;
    writer.root().file("before.bin", Bytes(3000, 7));
    writer.root().folder("movies").file("tone.mpg", movie);
    TempDir dir;
    const std::string archive = dir.file("movies.gar");
    ASSERT_TRUE(writeAll(archive, writer.build()));
    const lumo::io::GarEntryLocation location = lumo::io::findGarEntryLocation(wide(archive), "/movies/tone.mpg");
    ASSERT_GT(location.position, 0);
    ASSERT_EQ(location.size, static_cast<std::int64_t>(movie.size()));

    RecordingComponent component(pulledMixer(), nullptr, MoviePacing::kFreeRun);
    ASSERT_TRUE(component.graph().openFileRange(location.path, location.position, location.size, u"mpg"));
    EXPECT_TRUE(component.graph().reader()->hasAudio());
    ASSERT_TRUE(playToEnd(component));
    EXPECT_EQ(component.graph().renderer()->publishedFrames(), 50u);
    EXPECT_EQ(component.ended.size(), 1u);
}

TEST(MovieGraphTest, PictureWithoutSoundAndCopiedPictures) {
    // Picture only, with a mixer at hand.
    RecordingComponent silent(pulledMixer(), nullptr, MoviePacing::kNoDrop);
    ASSERT_TRUE(silent.graph().openFile(wide(silentMovie("wide.mpg"))));
    EXPECT_FALSE(silent.graph().reader()->hasAudio());
    EXPECT_TRUE(silent.graph().reader()->hasVideo());
    ASSERT_TRUE(playToEnd(silent));
    EXPECT_EQ(silent.graph().renderer()->publishedFrames(), 10u);
    EXPECT_EQ(silent.graph().renderer()->format().stride, 964);
    EXPECT_EQ(silent.lastPitch, 964);

    // A picture decoded straight into our format is copied once.
    const std::string raw = silentMovie("raw.avi");
    RecordingComponent copied(nullptr, nullptr, MoviePacing::kNoDrop);
    ASSERT_TRUE(copied.graph().openFile(wide(raw)));
    ASSERT_TRUE(playToEnd(copied));
    EXPECT_EQ(copied.graph().renderer()->copiedFrames(), 10u);
    const Bytes expected = ffmpegFrames(raw);
    constexpr std::ptrdiff_t kFrameBytes = 321 * 240 * 3;
    ASSERT_GE(copied.lastSerial, 1);
    const auto last = static_cast<std::ptrdiff_t>(copied.lastSerial - 1);
    EXPECT_EQ(copied.lastPicture, Bytes(expected.begin() + last * kFrameBytes, expected.begin() + (last + 1) * kFrameBytes));
}

TEST(MovieGraphTest, PauseShowsTheFirstFrameAndTheStateNeverWaits) {
    RecordingComponent component(nullptr, nullptr, MoviePacing::kNoDrop);
    ASSERT_TRUE(component.graph().openFile(wide(toneMovie())));
    EXPECT_EQ(component.getPlayState(), 0);
    component.graph().pause();
    EXPECT_EQ(component.getPlayState(), 1);
    ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.shown.empty(); }));
    EXPECT_EQ(component.graph().renderer()->publishedFrames(), 1u);
    EXPECT_EQ(component.getPosition(), 0);
    // The container's length, sound included.
    EXPECT_NEAR(component.getStopPosition(), 2000, 30);
    // Seeking near the end and running plays the rest only.
    component.graph().setCurrentPosition(MemoryVideoGraph::toMediaTime(1500));
    component.graph().run();
    EXPECT_EQ(component.getPlayState(), 2);
    ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.ended.empty(); }));
    EXPECT_LT(component.graph().renderer()->publishedFrames(), 30u);
}

// Frame 25 (1 s) lies inside a group of pictures that starts at frame 24;
// MPEG program streams find the byte position of a time inside such a group.
// The graph hands on only the newest frame: a main thread held up for a
// frame's time meets a later one first. Serial n is the nth frame published
// after the seek, so the picture is checked against the frame its serial
// names, which is the target itself when serial 1 comes first.
TEST(MovieGraphTest, ASeekShowsTheTargetsOwnFrameFirst) {
    const std::string movie = toneMovie();
    const Bytes expected = ffmpegFrames(movie);
    const std::size_t frameBytes = 320 * 240 * 3;
    ASSERT_EQ(expected.size(), 50 * frameBytes);
    for (const int frame : {25, 37, 40}) {
        RecordingComponent component(nullptr, nullptr, MoviePacing::kNoDrop);
        ASSERT_TRUE(component.graph().openFile(wide(movie)));
        component.graph().setCurrentPosition(MemoryVideoGraph::toMediaTime(frame * 40));
        component.graph().run();
        ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.firstPicture.empty(); }));
        const int shown = frame + component.firstSerial - 1;
        ASSERT_LT(shown, 50) << frame;
        const Bytes named(expected.begin() + static_cast<std::ptrdiff_t>(shown * frameBytes),
                          expected.begin() + static_cast<std::ptrdiff_t>((shown + 1) * frameBytes));
        EXPECT_GE(psnr(component.firstPicture, named), 45.0) << frame << " shown as " << shown;
    }
}

// The clock moves a frame's time once the frame due has been handled, so the
// movie's own time at its end says how long it played, however slowly the
// machine decodes.
TEST(MovieGraphTest, ATruncatedMovieEndsSoonAfterItsDamage) {
    Bytes movie = readAll(toneMovie());
    movie.resize(movie.size() / 2);
    TempDir dir;
    const std::string path = dir.file("half.mpg");
    ASSERT_TRUE(writeAll(path, movie));
    FakeClock clock;
    RecordingComponent component(nullptr, nullptr, MoviePacing::kRealTime);
    ASSERT_TRUE(component.graph().openFile(wide(path)));
    ASSERT_TRUE(component.graph().run());
    const auto handled = [&] {
        return component.graph().renderer()->publishedFrames() + component.graph().reader()->droppedFrames();
    };
    // The clock moves only once the worker has started it: step it until the first frame is out.
    ASSERT_TRUE(pumpUntil(component.graph(), [&] {
        clock.advanceMs(1);
        return handled() >= 1;
    }));
    while (component.ended.empty()) {
        const std::uint64_t before = handled();
        clock.advanceMs(40);
        ASSERT_TRUE(pumpUntil(component.graph(), [&] { return handled() > before || !component.ended.empty(); }))
            << "neither a frame nor the end at " << component.getPosition() << " ms";
    }
    // About 1.4 s of the movie is left before the damage: the end comes with
    // its last frame, not at the 2 s the container claims.
    EXPECT_LT(component.getPosition(), 1600);
    EXPECT_EQ(component.ended.size(), 1u);
    pumpUntil(component.graph(), [] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(component.ended.size(), 1u);
}

TEST(MovieGraphTest, LateFramesAreDroppedAndTheRateMovesTheClock) {
    FakeClock clock;
    RecordingComponent component(nullptr, nullptr, MoviePacing::kRealTime);
    ASSERT_TRUE(component.graph().openFile(wide(toneMovie())));
    FfmpegMovieRenderer* renderer = component.graph().renderer();
    component.graph().run();
    // The clock moves only once the worker has started it: step it until the first frame is out.
    ASSERT_TRUE(pumpUntil(component.graph(), [&] {
        clock.advanceMs(1);
        return renderer->publishedFrames() >= 1;
    }));
    // A second passes at once: the frames it held are late.
    clock.advanceMs(1000);
    ASSERT_TRUE(pumpUntil(component.graph(), [&] { return component.getPosition() >= 1000; }));
    while (component.ended.empty()) {
        clock.advanceMs(10);
        ASSERT_TRUE(pumpUntil(component.graph(), [] { return true; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::uint64_t dropped = component.graph().reader()->droppedFrames();
    EXPECT_GT(dropped, 15u);
    EXPECT_EQ(renderer->publishedFrames() + dropped, 50u);

    ASSERT_TRUE(component.graph().openFile(wide(toneMovie())));
    ASSERT_TRUE(component.graph().setRate(2.0));
    EXPECT_FALSE(component.graph().setRate(0.0));
    component.graph().run();
    ASSERT_TRUE(pumpUntil(component.graph(), [&] {
        clock.advanceMs(1);
        return component.graph().renderer()->publishedFrames() >= 1;
    }));
    const std::int32_t before = component.getPosition();
    clock.advanceMs(500);
    ASSERT_TRUE(pumpUntil(component.graph(), [&] { return component.getPosition() >= before + 1000; }));
    EXPECT_LT(component.getPosition(), before + 1100);
}

}  // namespace
}  // namespace velmarin::test
