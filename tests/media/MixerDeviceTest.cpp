// The mixer on SDL's disk audio driver, whose output file is read back and
// compared with what sox makes of the same sounds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "media/audio/Mixer.h"
#include "media/audio/OggFileReader.h"
#include "media/audio/PlainWavFileReader.h"
#include "media/audio/StaticSoundBuffer.h"
#include "media/audio/StreamSoundBuffer.h"
#include "media/audio/WarFileReader.h"
#include "tests/media/MixerFixtures.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/DiskAudioClock.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WarWriter.h"

namespace velmarin::test {
namespace {

using namespace lumo::audio;
using Samples = std::vector<std::int16_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSegmentFrames = 16538;

Samples samplesOf(const Bytes& bytes) {
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The samples from the first frame with sound to the last one.
Samples soundPart(const Samples& samples) {
    std::size_t first = 0, last = samples.size();
    while (first < samples.size() && samples[first] == 0) ++first;
    while (last > first && samples[last - 1] == 0) --last;
    first -= first % 2;
    last += last % 2;
    return Samples(samples.begin() + static_cast<std::ptrdiff_t>(first),
                   samples.begin() + static_cast<std::ptrdiff_t>(last));
}

// The 16-bit stereo samples sox decodes from a file.
Samples soxSamples(const std::string& path) {
    return samplesOf(decodedBy(std::string(kSox) + " '" + path + "' -t raw -e signed -b 16 -c 2 -r 44100 -"));
}

double soxRmsDecibels(const Samples& samples) {
    const std::string raw = soundPath("stats.raw");
    Bytes bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    EXPECT_TRUE(writeAll(raw, bytes));
    const ToolResult result = runTool(std::string(kSox) + " -t raw -r 44100 -e signed -b 16 -c 2 '" + raw + "' -n stats");
    std::remove(raw.c_str());
    const std::size_t at = result.output.find("RMS lev dB");
    EXPECT_NE(at, std::string::npos) << result.output;
    return at == std::string::npos ? 0.0 : std::strtod(result.output.c_str() + at + 10, nullptr);
}

std::size_t frameCount(const Samples& samples) { return samples.size() / 2; }

class MixerDeviceTest : public ::testing::Test {
protected:
    // About four and a half times as fast as the sound plays.
    void SetUp() override { start("5"); }

    // delay: milliseconds per device period of 1,024 frames (23 ms of sound).
    void start(const std::string& delay) {
        env_.set("SDL_AUDIODRIVER", "disk");
        env_.set("SDL_DISKAUDIOFILE", output_);
        env_.set("SDL_DISKAUDIODELAY", delay);
        mixer_.reset();
        mixer_ = std::make_shared<Mixer>();
        ASSERT_TRUE(mixer_->initialize());
    }

    // Frames the device has written so far.
    std::size_t framesWritten() const { return diskFramesWritten(output_); }

    // Closes the device (the buffers must be gone) and reads its output.
    Samples finish() {
        EXPECT_EQ(mixer_.use_count(), 1);
        mixer_.reset();
        return samplesOf(readAll(output_));
    }

    static bool waitUntilStopped(SoundBuffer& buffer, double seconds = 20) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (buffer.isPlaying()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    template <class Buffer>
    std::unique_ptr<Buffer> open(std::shared_ptr<WaveReader> reader) {
        auto buffer = std::make_unique<Buffer>();
        EXPECT_TRUE(buffer->create(mixer_, std::move(reader)));
        return buffer;
    }

    static std::shared_ptr<WaveReader> wave(const std::string& path) {
        auto reader = std::make_shared<PlainWavFileReader>();
        EXPECT_TRUE(reader->open(wide(path))) << path;
        return reader;
    }

    // Plays a static sound to its end and gives the part of the output with sound.
    Samples playStatic(const std::string& path, const std::function<void(SoundBuffer&)>& set = {}) {
        {
            auto buffer = open<StaticSoundBuffer>(wave(path));
            if (set) set(*buffer);
            buffer->play();
            EXPECT_TRUE(waitUntilStopped(*buffer));
        }
        return soundPart(finish());
    }

    TempDir dir_;
    std::string output_ = dir_.file("out.raw");
    ScopedEnvironment env_;
    std::shared_ptr<Mixer> mixer_;
};

std::string sine(const std::string& name, const std::string& seconds, const std::string& bits = "16",
                 const std::string& channels = "2") {
    return makeSound(name, std::string(kSox) + " -n -r 44100 -c " + channels + " -b " + bits + " {out} synth " +
                               seconds + " sine 1000 vol 0.8");
}

TEST_F(MixerDeviceTest, StreamedSineComesOutBitIdentical) {
    const std::string path = sine("sine-4s.wav", "4");
    const Samples expected = soxSamples(path);
    {
        auto reader = wave(path);
        ASSERT_TRUE(reader->preferStreaming());
        auto buffer = open<StreamSoundBuffer>(reader);
        EXPECT_EQ(buffer->segmentBytes(), 66152u);
        EXPECT_EQ(buffer->bufferBytes(), 529216u);
        buffer->play();
        ASSERT_TRUE(waitUntilStopped(*buffer));
    }
    const Samples out = finish();
    std::size_t outFirst = 0, expectedFirst = 0;
    while (outFirst < out.size() && out[outFirst] == 0) ++outFirst;
    while (expectedFirst < expected.size() && expected[expectedFirst] == 0) ++expectedFirst;
    ASSERT_GE(outFirst, expectedFirst);
    const std::size_t start = outFirst - expectedFirst;
    ASSERT_EQ(start % 2, 0u);
    ASSERT_GE(out.size(), start + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + static_cast<std::ptrdiff_t>(start)));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(start + expected.size()), out.end(),
                            [](std::int16_t s) { return s == 0; }))
        << "only silence after the sound";
}

TEST_F(MixerDeviceTest, VolumeLowersTheLevelByItsDecibels) {
    const std::string path = sine("sine-1s.wav", "1");
    const double source = soxRmsDecibels(soundPart(soxSamples(path)));
    const double lowered = soxRmsDecibels(playStatic(path, [](SoundBuffer& b) { b.setVolume(-602); }));
    EXPECT_NEAR(source - lowered, 6.02, 0.05);
}

TEST_F(MixerDeviceTest, PanFullyLeftSilencesTheRightChannel) {
    const Samples out = playStatic(sine("sine-1s.wav", "1"), [](SoundBuffer& b) { b.setPan(-10000); });
    ASSERT_GT(frameCount(out), 40000u);
    std::size_t left = 0, right = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        left += out[i] != 0;
        right += out[i + 1] != 0;
    }
    EXPECT_GT(left, 40000u);
    EXPECT_EQ(right, 0u);
}

TEST_F(MixerDeviceTest, PitchChangesTheLengthWithinTheFrequencyLimit) {
    const std::string path = sine("sine-2s.wav", "2");
    struct Case {
        std::int32_t pitch;
        double frames;
    };
    // An octave up halves the length; two octaves would be 176,400 Hz, held at 100,000.
    for (const Case& c : {Case{12000, 44100.0}, Case{24000, 88200.0 * 44100 / 100000}}) {
        start("5");
        const Samples out = playStatic(path, [&](SoundBuffer& b) { b.setPitch(c.pitch); });
        EXPECT_NEAR(static_cast<double>(frameCount(out)), c.frames, c.frames * 0.002) << c.pitch;
    }
}

TEST_F(MixerDeviceTest, LoopedStreamEqualsTheSameCutBySox) {
    const std::string source = makeSweep("loop-source.wav", 44100, 2, "1");
    const Bytes file = readAll(source);
    WarWriter writer;
    writer.add({.type = 0,
                .data = WarWriter::waveData(chunkBody(file, "fmt "), chunkBody(file, "data")),
                .streaming = true,
                .hasLoop = true,
                .loopStart = 1000,
                .loopEnd = 5000,
                .loopCount = 2});
    const std::string archive = dir_.file("loop.war");
    ASSERT_TRUE(writeAll(archive, writer.buildWar2()));

    const auto cut = [&](const std::string& name, const std::string& trim) {
        return makeSound(name, std::string(kSox) + " '" + source + "' {out} trim " + trim);
    };
    const std::string head = cut("loop-head.wav", "0s 5000s"), section = cut("loop-section.wav", "1000s =5000s"),
                      tail = cut("loop-tail.wav", "5000s");
    const Samples expected = soundPart(samplesOf(decodedBy(std::string(kSox) + " '" + head + "' '" + section +
                                                           "' '" + section + "' '" + tail + "' -t raw -")));

    // In real time, so that the position is seen often enough in every loop.
    start("23");
    std::vector<std::int32_t> positions;
    {
        auto reader = std::make_shared<WarFileReader>();
        ASSERT_TRUE(reader->open(wide(archive), 0));
        ASSERT_TRUE(reader->preferStreaming());
        auto buffer = open<StreamSoundBuffer>(reader);
        buffer->play();
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (buffer->isPlaying() && Clock::now() < deadline) positions.push_back(buffer->getPosition());
        EXPECT_FALSE(buffer->isPlaying());
    }
    const Samples out = soundPart(finish());
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);

    // After a jump back the position lies in the loop section, never beyond
    // its end, until the loops are done; then it only goes on. (How near the
    // loop start it is right after the jump is pinned with a pulled device: a
    // busy machine may look only some periods later, or miss a loop.)
    int jumps = 0;
    bool pastLoops = false;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (positions[i] < positions[i - 1]) {
            ++jumps;
            EXPECT_FALSE(pastLoops);
            EXPECT_GE(positions[i], 1000);
            EXPECT_LT(positions[i], 5000);
        }
        pastLoops = pastLoops || positions[i] >= 5000;
    }
    EXPECT_LE(jumps, 2);
}

TEST_F(MixerDeviceTest, ShortStreamsPlayOnceAndArePaddedWithSilence) {
    for (const char* bits : {"8", "16"}) {
        start("5");
        const std::string path = sine(std::string("sine-short-") + bits + ".wav", "1", bits, "1");
        {
            auto reader = wave(path);
            ASSERT_FALSE(reader->preferStreaming());
            auto buffer = open<StreamSoundBuffer>(reader);
            buffer->play();
            ASSERT_TRUE(waitUntilStopped(*buffer)) << bits;
        }
        const Samples out = soundPart(finish());
        // Once, and silence on both sides after it: 8-bit padding is 128.
        EXPECT_NEAR(static_cast<double>(frameCount(out)), 44100.0, 2.0) << bits;
    }
}

TEST_F(MixerDeviceTest, LongOggStopsWithinASegmentOfItsEnd) {
    const std::string wav = makeSweep("ogg-10s.wav", 44100, 2, "10");
    const std::string ogg = makeSound("ogg-10s.ogg", std::string(kOggenc) + " -q 2 -o {out} '" + wav + "'");
    auto reader = std::make_shared<OggFileReader>();
    ASSERT_TRUE(reader->open(wide(ogg)));
    const std::size_t length = reader->length();
    ASSERT_EQ(length, 441000u);
    auto buffer = open<StreamSoundBuffer>(reader);
    const std::size_t started = framesWritten();
    buffer->play();
    ASSERT_TRUE(waitUntilStopped(*buffer));
    const std::size_t played = framesWritten() - started;
    // The worker stops it at the first segment it is woken for after the end
    // (pinned exactly with a pulled device). On a loaded machine it may wake
    // late, but never after a whole ring of silence.
    EXPECT_GE(played, length - 2048);
    EXPECT_LE(played, length + 7 * kSegmentFrames);
    buffer.reset();
    finish();
}

TEST_F(MixerDeviceTest, BuffersComeAndGoWhileTheDeviceRuns) {
    const std::string shortSound = sine("sine-1s.wav", "1");
    const std::string longSound = sine("sine-4s.wav", "4");
    for (int round = 0; round < 10; ++round) {
        auto a = open<StaticSoundBuffer>(wave(shortSound));
        auto b = open<StreamSoundBuffer>(wave(longSound));
        a->play();
        b->play();
        b->setVolume(-300 * round);
        a->setPan(1000 * round - 5000);
        b->setPitch(round * 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(b->getPosition(), 0);
        EXPECT_TRUE(b->setPosition(100000));
        a->stop();
        b->stop();
        b->play();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The device goes on: a sound played after the churn is heard. (Whether
    // the churn's own rounds reached it depends on the machine's speed.)
    {
        auto after = open<StaticSoundBuffer>(wave(shortSound));
        after->play();
        EXPECT_TRUE(waitUntilStopped(*after));
    }
    const Samples out = finish();
    EXPECT_FALSE(soundPart(out).empty());
}

}  // namespace
}  // namespace velmarin::test
