// The frame pool, the renderer's layouts and hand-off, the component's view
// of the newest frame, byte ranges of files, and the time conversions.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "media/movie/FfmpegMovieRenderer.h"
#include "media/movie/InputStreamFileRanged.h"
#include "media/movie/MemoryVideoGraph.h"
#include "media/movie/MovieFormats.h"
#include "tests/media/MovieFixtures.h"

namespace velmarin::test {
namespace {

using namespace lumo::movie;

// Each pool buffer carries a capacity, a prefix offset and a used size, and the pool reuses a
// buffer only once every shared_ptr to it has been released.
TEST(MemoryVideoSamplePoolTest, HandsOutOnlyBuffersNoOneElseHolds) {
    MemoryVideoSamplePool pool;
    auto a = pool.get(0, 100);
    ASSERT_TRUE(a);
    auto b = pool.get(0, 100);
    // While a is still held, a second request of the same size gets a buffer of its own.
    EXPECT_NE(a, b);
    MemoryVideoSample* first = a.get();
    a.reset();
    // Free again, and large enough for a smaller picture after a prefix.
    auto c = pool.get(16, 80);
    // The freed buffer has capacity 100, and prefix 16 plus size 80 needs only 96, so it is handed
    // out again.
    EXPECT_EQ(c.get(), first);
    EXPECT_EQ(c->prefix, 16u);
    EXPECT_EQ(c->size, 80u);
    // data() skips the prefix, so the picture starts 16 bytes into the raw buffer.
    EXPECT_EQ(c->data(), c->buffer.get() + 16);
    // Too small for this one: a new buffer.
    b.reset();
    // b's freed buffer holds only 100 bytes, which cannot fit 4096, so a third buffer is
    // allocated; the count is then 3 (c's, b's and d's).
    auto d = pool.get(0, 4096);
    EXPECT_EQ(d->capacity, 4096u);
    EXPECT_EQ(pool.count(), 3u);
    // Reserving raises the count from 3 to 6, and allocations equal to the count show that no
    // buffer was allocated twice.
    ASSERT_TRUE(pool.reserve(0, 64));
    EXPECT_EQ(pool.count(), 6u);
    EXPECT_EQ(pool.allocations(), 6u);
}

// A buffer the main thread showed and let go is taken again by the decoder
// thread: the main thread's last reads of it come before the decoder's new
// writes (ThreadSanitizer reports a race here when they are not ordered).
TEST(MemoryVideoSamplePoolTest, BufferLetGoOnOneThreadIsReusedOnAnotherInOrder) {
    MemoryVideoSamplePool pool;
    std::mutex lock;
    std::condition_variable shown;
    std::shared_ptr<MemoryVideoSample> newest;
    std::int32_t published = 0;
    constexpr std::int32_t kFrames = 200;
    std::thread decoder([&] {
        for (std::int32_t serial = 0; serial < kFrames; ++serial) {
            // The decoder takes a fresh buffer for each frame; it can only reuse one the main
            // thread has already dropped.
            std::shared_ptr<MemoryVideoSample> frame = pool.get(0, 64);
            ASSERT_TRUE(frame);
            frame->pixels = frame->data();
            frame->serial = serial;
            std::memset(frame->data(), serial & 0xFF, 64);
            std::unique_lock guard(lock);
            // Replacing newest releases any earlier frame the main thread never took.
            newest = std::move(frame);
            published = serial + 1;
            shown.notify_all();
        }
    });
    std::int32_t seen = 0;
    std::int64_t sum = 0;
    while (seen < kFrames) {
        std::shared_ptr<MemoryVideoSample> frame;
        {
            std::unique_lock guard(lock);
            shown.wait(guard, [&] { return published > seen; });
            frame = std::move(newest);
            // Seen jumps to the latest serial, so frames published in between are skipped and
            // never waited for.
            seen = published;
        }
        if (!frame) continue;
        // Read as a shown frame is read, then let go off the lock.
        EXPECT_EQ(frame->pixels, frame->data());
        // pixels[63] holds serial & 0xFF, so the main thread reads the buffer's contents, not only
        // its fields.
        sum += frame->serial + frame->pixels[63];
        frame.reset();
    }
    decoder.join();
    EXPECT_GT(sum, 0);
    // Frames let go are reused, not piled up.
    EXPECT_LE(pool.count(), 3u);
}

TEST(FfmpegMovieRendererTest, LayoutOfRows) {
    struct Case {
        std::int32_t width, height;
        bool bottomUp;
        std::int32_t stride, pitch;
        std::ptrdiff_t topRowOffset;
    };
    // Stride is width times 3 bytes, rounded up to a multiple of 4 (321 × 3 = 963 becomes 964). A
    // bottom-up picture gets a negative pitch, and pixels points at the last row in memory: 960 ×
    // 239 = 229440.
    const Case cases[] = {
        {320, 240, true, 960, -960, 229440},
        {320, 240, false, 960, 960, 0},
        {321, 240, false, 964, 964, 0},
        {1, 1, false, 4, 4, 0},
        {16384, 2, false, 49152, 49152, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        FfmpegMovieRenderer renderer(nullptr);
        ASSERT_TRUE(renderer.setFormat(c.width, c.height, c.bottomUp));
        const FfmpegMovieRenderer::Format format = renderer.format();
        EXPECT_EQ(format.stride, c.stride);
        EXPECT_EQ(format.pitch, c.pitch);
        EXPECT_EQ(format.imageSize, static_cast<std::size_t>(c.stride) * c.height);
        auto sample = renderer.acquireBuffer();
        ASSERT_TRUE(sample);
        renderer.publish(sample);
        EXPECT_EQ(sample->pixels - sample->data(), c.topRowOffset);
        EXPECT_EQ(sample->pitch, c.pitch);
        // The first frame published by a fresh renderer gets serial 1.
        EXPECT_EQ(sample->serial, 1);
    }
    FfmpegMovieRenderer renderer(nullptr);
    // A width of 16384 is accepted above, 16385 is refused, and so is a zero height.
    EXPECT_FALSE(renderer.setFormat(16385, 16, false));
    EXPECT_FALSE(renderer.setFormat(16, 0, false));
    // With no valid format set, the renderer hands out no buffer.
    EXPECT_FALSE(renderer.acquireBuffer());
}

TEST(FfmpegMovieRendererTest, PublishingRaisesTheSerialAndClearingEmpties) {
    auto events = std::make_shared<MovieEventQueue>();
    FfmpegMovieRenderer renderer(events);
    ASSERT_TRUE(renderer.setFormat(4, 2, false));
    renderer.publish(renderer.acquireBuffer());
    renderer.clearFrames();
    // Clearing raises the serial too, from 1 to 2, and posts a second event carrying that serial.
    EXPECT_EQ(renderer.getSerial(), 2);
    EXPECT_FALSE(renderer.getNewestFrame());
    EXPECT_EQ(renderer.publishedFrames(), 1u);
    GraphEvent event;
    ASSERT_TRUE(events->take(event));
    EXPECT_EQ(event.code, GraphEvent::kNewFrame);
    EXPECT_EQ(event.param, 1);
    // The signal stays set while an event is still queued, and the take that empties the queue
    // clears it.
    EXPECT_TRUE(events->signal().isSet());
    ASSERT_TRUE(events->take(event));
    EXPECT_EQ(event.param, 2);
    EXPECT_FALSE(events->signal().isSet());
    EXPECT_FALSE(events->take(event));
}

TEST(FfmpegMovieRendererTest, ForeignPicturesAreCopiedOnceIntoTheirRows) {
    FfmpegMovieRenderer renderer(nullptr);
    // With bottomUp, 2 × 3 = 6 bytes round up to a stride of 8 and the pitch is −8.
    ASSERT_TRUE(renderer.setFormat(2, 2, true));
    // Two rows of 2 pixels, 8 bytes apart, top row first.
    const std::uint8_t picture[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    ASSERT_TRUE(renderer.publishCopy(picture, 8));
    auto frame = renderer.getNewestFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(renderer.copiedFrames(), 1u);
    // Only the 6 pixel bytes of each row are compared; the source's padding bytes are not expected
    // in the frame.
    EXPECT_EQ(0, std::memcmp(frame->pixels, picture, 6));
    // Stepping by the negative pitch from pixels reaches the second row of the picture, which
    // comes from source offset 8.
    EXPECT_EQ(0, std::memcmp(frame->pixels + frame->pitch, picture + 8, 6));
}

TEST(MovieComponentTest, OnlyTheNewestOfTwoFramesIsShown) {
    RecordingComponent component;
    // A movie only gives the graph a renderer; nothing plays.
    ASSERT_TRUE(component.graph().openFile(wide(silentMovie("small.mpg"))));
    FfmpegMovieRenderer* renderer = component.graph().renderer();
    ASSERT_TRUE(renderer->setFormat(321, 3, false));
    auto first = renderer->acquireBuffer();
    auto second = renderer->acquireBuffer();
    std::memset(first->data(), 0x11, first->size);
    std::memset(second->data(), 0x22, second->size);
    renderer->publish(first);
    renderer->publish(second);
    first.reset();
    ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.shown.empty(); }));
    // Two publishes before the pump produce a single shown entry, the newer frame.
    ASSERT_EQ(component.shown, std::vector<bool>{true});
    const auto& image = component.frameImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 321);
    EXPECT_EQ(image->getPitch(), 964);
    // The image points straight into the published buffer, so the component makes no copy.
    EXPECT_EQ(image->getPixelAddress(0, 0), second->pixels);
    // Pixel (320, 2) is the last pixel of the last row, inside the 964-byte stride.
    EXPECT_EQ(*image->getPixelAddress(320, 2), 0x22);
    // The shown frame stays out of the pool's reuse.
    EXPECT_NE(renderer->acquireBuffer(), second);
    component.close();
    // Closing appends false to shown, and position and play state return to 0.
    EXPECT_EQ(component.shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(component.getPlayState(), 0);
    EXPECT_EQ(component.getPosition(), 0);
}

TEST(InputStreamFileRangedTest, ReadsAndSeeksOnlyInsideItsRange) {
    TempDir dir;
    const std::string path = dir.file("range.bin");
    Bytes bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(writeAll(path, bytes));

    // The range covers bytes 10 up to 20 of the file, so its size is 10 and reading position 0
    // returns file byte 10.
    InputStreamFileRanged range(wide(path), 10, 20);
    std::int64_t size = 0;
    ASSERT_TRUE(range.getSize(&size));
    EXPECT_EQ(size, 10);
    std::uint8_t buffer[32] = {};
    std::size_t got = 0;
    ASSERT_TRUE(range.read(buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[9], 19);
    ASSERT_TRUE(range.read(buffer, sizeof buffer, &got));
    // At the end of the range a read still succeeds but returns 0 bytes.
    EXPECT_EQ(got, 0u);
    // Seeking exactly to the range's length is allowed; one past it, or a negative offset, is
    // refused.
    EXPECT_TRUE(range.seek(10));
    EXPECT_FALSE(range.seek(11));
    EXPECT_FALSE(range.seek(-1));
    ASSERT_TRUE(range.seek(4));
    ASSERT_TRUE(range.read(buffer, 2, &got));
    EXPECT_EQ(buffer[0], 14);
    // A later seek back reads what lies there, not what the read-ahead held.
    ASSERT_TRUE(range.seek(1));
    ASSERT_TRUE(range.read(buffer, 1, &got));
    EXPECT_EQ(buffer[0], 11);

    struct Broken {
        std::string path;
        std::int64_t begin, end;
    };
    // A begin after the end, a range lying past the file's 100 bytes, or a missing file each leave
    // the stream closed, and every call then fails.
    for (const Broken& broken : {Broken{path, 20, 10}, Broken{path, 200, 300}, Broken{dir.file("missing"), 0, 10}}) {
        InputStreamFileRanged stream(wide(broken.path), broken.begin, broken.end);
        EXPECT_FALSE(stream.isOpen());
        EXPECT_FALSE(stream.seek(0));
        EXPECT_FALSE(stream.read(buffer, 1, &got));
        EXPECT_FALSE(stream.getSize(&size));
    }
}

TEST(MovieFormatsTest, NamesChooseTheirContainers) {
    // Format names must match exactly and in lower case, so "MPG" and "mpeg" choose no container.
    const std::pair<std::u16string, const char*> names[] = {
        {u"mpg", "mpeg"}, {u"dat", "mpeg"}, {u"mpv", "mpegvideo"}, {u"m1v", "mpegvideo"}, {u"mpa", "mp3"},
        {u"m1a", "mp3"},  {u"avi", "avi"},  {u"mov", "mov"},        {u"wav", "wav"},       {u"MPG", nullptr},
        {u"xyz", nullptr}, {u"", nullptr},  {u"mpeg", nullptr},
    };
    for (const auto& [name, demuxer] : names) {
        const char* got = demuxerForFormatName(name);
        EXPECT_EQ(got ? std::string(got) : "", demuxer ? std::string(demuxer) : "");
    }
    // File names are matched on their extension without regard to case; a name with no extension,
    // or an extension not in the list, gives an empty result.
    EXPECT_EQ(demuxerForFileName(u"a/b/MOVIE.MPG"), "mpeg");
    EXPECT_EQ(demuxerForFileName(u"movie.Mpg"), "mpeg");
    EXPECT_EQ(demuxerForFileName(u"movie.mpeg"), "");
    EXPECT_EQ(demuxerForFileName(u"mpg"), "");
}

TEST(MemoryVideoGraphTest, TimeConversions) {
    // One millisecond is 10,000 media-time units. 14995000 is 1499.5 ms and rounds up to 1500,
    // while 14994999 rounds down to 1499.
    EXPECT_EQ(MemoryVideoGraph::toMediaTime(1500), 15000000);
    EXPECT_EQ(MemoryVideoGraph::toMilliseconds(15000000), 1500);
    EXPECT_EQ(MemoryVideoGraph::toMilliseconds(14995000), 1500);
    EXPECT_EQ(MemoryVideoGraph::toMilliseconds(14994999), 1499);
    // Negative times clamp to 0, and times past the 32-bit range clamp to INT32_MAX.
    EXPECT_EQ(MemoryVideoGraph::toMilliseconds(-20000), 0);
    EXPECT_EQ(MemoryVideoGraph::toMilliseconds(INT64_MAX), INT32_MAX);
}

}  // namespace
}  // namespace velmarin::test
