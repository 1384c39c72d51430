// Stream buffers through a device the test pulls from: the ring's sizes, loops
// applied while reading, the position across loop jumps, the stop after the
// last sound, damaged readers, a worker that fell behind, and the pool of
// workers.

#include <gtest/gtest.h>
#include <dirent.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "media/audio/OggFileReader.h"
#include "media/audio/StreamSoundBuffer.h"
#include "tests/media/MixerFixtures.h"
#include "tests/media/SoundFiles.h"

namespace velmarin::test {
namespace {

using lumo::audio::StreamSoundBuffer;
using lumo::audio::ThreadPool;

std::unique_ptr<StreamSoundBuffer> streamBuffer(const std::shared_ptr<lumo::audio::Mixer>& mixer,
                                                std::shared_ptr<lumo::audio::WaveReader> reader,
                                                ThreadPool& pool = ThreadPool::shared()) {
    auto buffer = std::make_unique<StreamSoundBuffer>(pool);
    EXPECT_TRUE(buffer->create(mixer, std::move(reader)));
    return buffer;
}

std::vector<std::int16_t> leftOf(const std::vector<std::int16_t>& samples) {
    std::vector<std::int16_t> left(samples.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = samples[2 * i];
    return left;
}

std::vector<std::int16_t> numbers(std::uint32_t from, std::uint32_t to) {
    std::vector<std::int16_t> out;
    for (std::uint32_t i = from; i < to; ++i) out.push_back(static_cast<std::int16_t>(i % 30000));
    return out;
}

// Frames in a segment of a 44,100 Hz sound.
constexpr std::size_t kStreamSegmentFrames = 16538;

// Another reader, counting the frames it hands out as MemoryWaveReader does.
class CountedReader : public lumo::audio::WaveReader {
public:
    explicit CountedReader(std::shared_ptr<lumo::audio::WaveReader> reader) : reader_(std::move(reader)) {}
    void close() override { reader_->close(); }
    bool isOpen() const override { return reader_->isOpen(); }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override {
        std::size_t got = 0;
        const bool read = reader_->read(destination, count, &got);
        framesRead_.fetch_add(got / reader_->getFormat().blockAlign, std::memory_order_release);
        if (delivered) *delivered = got;
        return read;
    }
    bool seek(std::uint32_t frame) override { return reader_->seek(frame); }
    std::uint32_t tell() override { return reader_->tell(); }
    bool isEnd() const override { return reader_->isEnd(); }
    lumo::audio::WaveFormat getFormat() const override { return reader_->getFormat(); }
    std::uint32_t length() const override { return reader_->length(); }
    std::uint32_t loopStart() const override { return reader_->loopStart(); }
    std::uint32_t loopEnd() const override { return reader_->loopEnd(); }
    std::int32_t loopCount() const override { return reader_->loopCount(); }
    bool preferStreaming() const override { return reader_->preferStreaming(); }
    std::size_t framesRead() const { return framesRead_.load(std::memory_order_acquire); }

private:
    std::shared_ptr<lumo::audio::WaveReader> reader_;
    std::atomic<std::size_t> framesRead_{0};
};

// The frames of the sound read once the worker has refilled the ring for a
// mixer `pulled` frames into it: the segment the mixer is in and the seven
// after it, the sound `behind` segments late there.
std::size_t readThroughFor(std::size_t pulled, std::size_t soundFrames, std::size_t behind = 0) {
    return std::min<std::size_t>(
        soundFrames, (pulled / kStreamSegmentFrames + StreamSoundBuffer::kSegments - behind) * kStreamSegmentFrames);
}

// Pulls a device period once the worker has read the sound through `through`
// frames, however busy the machine; an empty result when it never does.
template <class Reader>
std::vector<std::int16_t> pullOnceReadThrough(lumo::audio::Mixer& mixer, StreamSoundBuffer& buffer,
                                              const Reader& reader, std::size_t through) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (reader.framesRead() < through && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (reader.framesRead() < through) return {};
    // The refill that read them holds the buffer's lock until they are in the ring.
    buffer.getPosition();
    return leftOf(pull(mixer, 1024));
}

// Pulls device periods until the mixer has entered the segment after the one
// holding the last of soundFrames frames of output, each once the worker has
// refilled the ring after the segments the mixer left; then, pulling no more,
// waits for the worker to stop the buffer. The sound plays in the order it is
// read. pulled: frames of output pulled already. Whether it stopped.
template <class Reader>
bool playsOutAndStops(lumo::audio::Mixer& mixer, StreamSoundBuffer& buffer, const Reader& reader,
                      std::size_t soundFrames, std::size_t pulled = 0) {
    const std::size_t boundary = (soundFrames - 1) / kStreamSegmentFrames * kStreamSegmentFrames + kStreamSegmentFrames;
    for (std::size_t frames = pulled; frames < boundary; frames += 1024) {
        if (!buffer.isPlaying()) return false;
        if (pullOnceReadThrough(mixer, buffer, reader, readThroughFor(frames, soundFrames)).empty()) return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (buffer.isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !buffer.isPlaying();
}

// The ids of the process's threads.
std::set<std::string> threadIds() {
    std::set<std::string> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ids.insert(entry->d_name);
        closedir(dir);
    }
    return ids;
}

// The threads there now that were not among `before`. A thread another test
// joined is passed over, though it may still be listed a moment after.
int threadsSince(const std::set<std::string>& before) {
    int count = 0;
    for (const std::string& id : threadIds()) count += !before.contains(id);
    return count;
}

// The same once the threads joined since are gone from the list: the kernel
// reaps a thread a little after its join has returned, later on a loaded
// machine. The bound is reached only by a thread that was never joined.
int threadsSinceOnceJoinedAreGone(const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int count = threadsSince(before);
    while (count != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = threadsSince(before);
    }
    return count;
}

TEST(StreamSoundBufferTest, SegmentsAreThreeEighthsOfASecondInWholeFrames) {
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint32_t segment;
    };
    const Case cases[] = {{2, 44100, 16, 66152}, {1, 22050, 8, 8269}, {1, 11025, 16, 8270}, {2, 48000, 16, 72000}};
    auto mixer = pulledMixer();
    for (const Case& c : cases) {
        auto buffer = streamBuffer(
            mixer, std::make_shared<MemoryWaveReader>(std::vector<std::uint8_t>(4000), pcmFormat(c.channels, c.rate, c.bits)));
        EXPECT_EQ(buffer->segmentBytes(), c.segment) << c.rate;
        EXPECT_EQ(buffer->bufferBytes(), 8 * c.segment) << c.rate;
    }
}

TEST(StreamSoundBufferTest, LoopSectionRepeatsAsOftenAsCountedThenTheSoundGoesOn) {
    auto mixer = pulledMixer();
    auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(30000), pcmFormat(2, 44100, 16));
    reader->setLoop(1000, 5000, 2);
    auto buffer = streamBuffer(mixer, reader);
    ASSERT_TRUE(buffer->play());
    // All of it lies in the ring filled before playing started.
    std::vector<std::int16_t> expected = numbers(0, 5000);
    for (int i = 0; i < 2; ++i) {
        const auto again = numbers(1000, 5000);
        expected.insert(expected.end(), again.begin(), again.end());
    }
    const auto rest = numbers(5000, 30000);
    expected.insert(expected.end(), rest.begin(), rest.end());
    const auto out = leftOf(pull(*mixer, expected.size()));
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << "frame " << i;
}

TEST(StreamSoundBufferTest, PositionFollowsTheLoopJumps) {
    auto mixer = pulledMixer();
    auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(30000), pcmFormat(2, 44100, 16));
    reader->setLoop(1000, 5000, 2);
    auto buffer = streamBuffer(mixer, reader);
    EXPECT_EQ(buffer->getPosition(), 0);
    buffer->play();
    struct Step {
        std::size_t pull;
        std::int32_t position;
    };
    // Output frame 5010 is source frame 1010; 9010 is 1010 again; 13010 is 5010.
    const Step steps[] = {{4990, 4990}, {20, 1010}, {4000, 1010}, {4000, 5010}, {10000, 15010}};
    for (const Step& s : steps) {
        pull(*mixer, s.pull);
        EXPECT_EQ(buffer->getPosition(), s.position);
    }
}

TEST(StreamSoundBufferTest, EndlessLoopAndSetPosition) {
    auto mixer = pulledMixer();
    auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(30000), pcmFormat(2, 44100, 16));
    reader->setLoop(100, 300, -1);
    auto buffer = streamBuffer(mixer, reader);
    buffer->play();
    pull(*mixer, 300 + 200 * 50 + 7);
    EXPECT_EQ(buffer->getPosition(), 107);
    EXPECT_TRUE(buffer->setPosition(20000));
    EXPECT_TRUE(buffer->isPlaying());
    EXPECT_EQ(buffer->getPosition(), 20000);
    EXPECT_EQ(leftOf(pull(*mixer, 3)), numbers(20000, 20003));
    EXPECT_TRUE(buffer->stop());
    EXPECT_EQ(buffer->getPosition(), 20003);
    buffer->play();
    EXPECT_EQ(leftOf(pull(*mixer, 2)), numbers(20003, 20005)) << "play goes on where it stopped";
    buffer->restart();
    EXPECT_EQ(leftOf(pull(*mixer, 2)), numbers(0, 2));
}

TEST(StreamSoundBufferTest, ShortStreamPlaysOnceAndStopsBySelf) {
    for (std::uint16_t bits : {8, 16}) {
        auto mixer = pulledMixer();
        const std::uint32_t frames = 44100;  // one second
        std::vector<std::uint8_t> bytes(std::size_t{frames} * bits / 8, bits == 8 ? 192 : 0x40);
        auto reader = std::make_shared<MemoryWaveReader>(bytes, pcmFormat(1, 44100, bits));
        auto buffer = streamBuffer(mixer, reader);
        buffer->play();
        ASSERT_TRUE(playsOutAndStops(*mixer, *buffer, *reader, frames)) << bits;
        EXPECT_EQ(buffer->getPosition(), static_cast<std::int32_t>(frames));
        // Nothing after the sound but silence: 8-bit padding is 128.
        buffer->play();
        EXPECT_TRUE(pull(*mixer, 1024) == std::vector<std::int16_t>(2048, 0)) << bits;
    }
}

TEST(StreamSoundBufferTest, AReaderRunningDryBeforeItsLengthEndsTheSound) {
    for (std::int32_t loopCount : {0, 2, -1}) {
        auto mixer = pulledMixer();
        auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(200000), pcmFormat(2, 44100, 16));
        reader->setDryAfter(20000 * 4);
        // A loop reaching past where the data really ends.
        reader->setLoop(10000, 150000, loopCount);
        auto buffer = streamBuffer(mixer, reader);
        ASSERT_TRUE(buffer->play());
        const auto out = leftOf(pull(*mixer, 20010));
        EXPECT_EQ(out[19999], 19999);
        EXPECT_EQ(out[20000], loopCount == 0 ? 0 : 10000) << loopCount;
        if (loopCount >= 0) {
            EXPECT_TRUE(playsOutAndStops(*mixer, *buffer, *reader, 20000 + 10000 * loopCount, 20010)) << loopCount;
        }
    }
}

TEST(StreamSoundBufferTest, LongOggStopsWithinASegmentOfItsEnd) {
    const std::string wav = makeSweep("ogg-10s.wav", 44100, 2, "10");
    const std::string ogg = makeSound("ogg-10s.ogg", std::string(kOggenc) + " -q 2 -o {out} '" + wav + "'");
    auto reader = std::make_shared<lumo::audio::OggFileReader>();
    ASSERT_TRUE(reader->open(wide(ogg)));
    ASSERT_EQ(reader->length(), 441000u);
    auto counted = std::make_shared<CountedReader>(reader);
    auto mixer = pulledMixer();
    auto buffer = streamBuffer(mixer, counted);
    buffer->play();
    EXPECT_TRUE(playsOutAndStops(*mixer, *buffer, *counted, 441000));
    EXPECT_EQ(buffer->getPosition(), 441000);
}

// The worker keeps the ring full ahead of the mixer, and the mixer plays the
// sound in order around it. Each pull waits until the worker has refilled
// after the segments the mixer left: the segment the mixer is in and the
// seven after it.
TEST(StreamSoundBufferTest, RefillsKeepTheSoundGoingAroundTheRing) {
    auto mixer = pulledMixer();
    const std::uint32_t frames = 44100 * 8;
    auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(frames), pcmFormat(2, 44100, 16));
    auto buffer = streamBuffer(mixer, reader);
    buffer->play();
    std::vector<std::int16_t> out;
    while (out.size() < frames) {
        const auto part = pullOnceReadThrough(*mixer, *buffer, *reader, readThroughFor(out.size(), frames));
        ASSERT_FALSE(part.empty()) << "the worker stopped refilling at frame " << out.size();
        out.insert(out.end(), part.begin(), part.end());
    }
    out.resize(frames);
    EXPECT_TRUE(out == numbers(0, frames));
}

// A worker held up in a read (a stalled disk) while the mixer went on: the
// segments the mixer reached before the worker came back play what they held
// from the lap before, the one it is in and the one after it play silence,
// and the sound goes on after them to its end, as far behind as the worker
// fell. (Once the whole sound has been read the pulls no longer wait for the
// worker: whether it stops the voice in time is the other tests' business.)
TEST(StreamSoundBufferTest, AWorkerThatFellARingBehindGoesOnAfterSilence) {
    const std::uint32_t frames = 44100 * 8;
    const std::size_t segment = kStreamSegmentFrames;
    const auto silence = [segment](std::size_t segments) {
        return std::vector<std::int16_t>(segments * segment, 0);
    };
    const auto joined = [](std::initializer_list<std::vector<std::int16_t>> parts) {
        std::vector<std::int16_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Stall {
        std::size_t mixerAt;  // segments played when the worker comes back
        std::size_t behind;   // segments the sound is late by from then on
        std::vector<std::int16_t> expected;
    };
    const Stall stalls[] = {
        // Into the first segment's next lap: the segment the worker was
        // filling is in time, the one after it is the mixer's margin.
        {8, 1, joined({numbers(0, 9 * segment), silence(1), numbers(9 * segment, frames)})},
        // Two segments further: those two played the first lap again.
        {10, 3, joined({numbers(0, 8 * segment), numbers(0, 2 * segment), silence(2), numbers(9 * segment, frames)})},
    };
    for (const Stall& stall : stalls) {
        SCOPED_TRACE(stall.mixerAt);
        auto mixer = pulledMixer();
        auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(frames), pcmFormat(2, 44100, 16));
        auto buffer = streamBuffer(mixer, reader);
        buffer->play();
        reader->holdReads();
        // Into the second segment: the worker refills the first, and waits.
        std::vector<std::int16_t> out = leftOf(pull(*mixer, segment + 100));
        ASSERT_TRUE(reader->aReadWaits());
        const auto stalled = leftOf(pull(*mixer, (stall.mixerAt - 1) * segment - 100));
        out.insert(out.end(), stalled.begin(), stalled.end());
        reader->releaseReads();
        const std::size_t played = frames + stall.behind * segment;
        while (out.size() < played) {
            const auto part =
                pullOnceReadThrough(*mixer, *buffer, *reader, readThroughFor(out.size(), frames, stall.behind));
            ASSERT_FALSE(part.empty()) << "the worker stopped refilling at frame " << out.size();
            out.insert(out.end(), part.begin(), part.end());
        }
        out.resize(played);
        EXPECT_TRUE(out == stall.expected);
    }
}

TEST(StreamSoundBufferTest, APoolWithNoWorkerToSpareRefusesTheStream) {
    auto mixer = pulledMixer();
    ThreadPool pool(1);
    const auto reader = [] {
        return std::make_shared<MemoryWaveReader>(numberedFrames(1000), pcmFormat(2, 44100, 16));
    };
    auto first = std::make_unique<StreamSoundBuffer>(pool);
    ASSERT_TRUE(first->create(mixer, reader()));
    StreamSoundBuffer second(pool);
    EXPECT_FALSE(second.create(mixer, reader()));
    EXPECT_FALSE(second.play());
    first.reset();
    StreamSoundBuffer third(pool);
    EXPECT_TRUE(third.create(mixer, reader())) << "the worker serves the next stream";
}

TEST(StreamSoundBufferTest, WorkersAreReusedAndJoinedWithTheirPool) {
    auto mixer = pulledMixer();
    const std::set<std::string> before = threadIds();
    {
        ThreadPool pool(16);
        const auto reader = [] {
            return std::make_shared<MemoryWaveReader>(numberedFrames(1000), pcmFormat(2, 44100, 16));
        };
        {
            std::vector<std::unique_ptr<StreamSoundBuffer>> live;
            for (int i = 0; i < 3; ++i) live.push_back(streamBuffer(mixer, reader(), pool));
            EXPECT_EQ(threadsSince(before), 3);
        }
        for (int i = 0; i < 50; ++i) {
            auto buffer = streamBuffer(mixer, reader(), pool);
            buffer->play();
        }
        EXPECT_EQ(threadsSince(before), 3) << "never more workers than streams alive at once";
    }
    EXPECT_EQ(threadsSinceOnceJoinedAreGone(before), 0) << "every worker joined with its pool";
}

}  // namespace
}  // namespace velmarin::test
