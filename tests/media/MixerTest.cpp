// The mixer through a device the test pulls from: gains, pan, resampling,
// saturation, the static buffers' whole-sound playing and the laps a looping
// voice counts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "media/audio/Mixer.h"
#include "media/audio/StaticSoundBuffer.h"
#include "media/audio/Voice.h"
#include "tests/media/MixerFixtures.h"

namespace velmarin::test {
namespace {

using lumo::audio::StaticSoundBuffer;

// Wraps create() in EXPECT_TRUE, so a refused create fails the test but still hands back the
// buffer, which the caller goes on to use.
std::unique_ptr<StaticSoundBuffer> staticBuffer(const std::shared_ptr<lumo::audio::Mixer>& mixer,
                                                std::shared_ptr<MemoryWaveReader> reader) {
    auto buffer = std::make_unique<StaticSoundBuffer>();
    EXPECT_TRUE(buffer->create(mixer, std::move(reader)));
    return buffer;
}

// Reads the bytes as 16-bit samples in host order, dropping any odd trailing byte. For a
// unity-gain 16-bit stereo voice this is exactly the interleaved output expected.
std::vector<std::int16_t> mixedSamplesOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(MixerTest, UnityVoiceComesOutUnchangedThenStopsAtItsEnd) {
    auto mixer = pulledMixer();
    const auto bytes = numberedFrames(3000);
    auto buffer = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(bytes, pcmFormat(2, 44100, 16)));
    EXPECT_TRUE(pull(*mixer, 100) == std::vector<std::int16_t>(200, 0)) << "a stopped voice is silent";
    ASSERT_TRUE(buffer->play());
    auto out = pull(*mixer, 3000);
    EXPECT_TRUE(out == mixedSamplesOf(bytes));
    // Once its 3,000 frames are out, the voice is expected to fall silent, stop, and put its
    // cursor back at 0 rather than leave it at the end.
    const auto after = pull(*mixer, 500);
    EXPECT_TRUE(after == std::vector<std::int16_t>(1000, 0));
    EXPECT_FALSE(buffer->isPlaying());
    EXPECT_EQ(buffer->getPosition(), 0);
}

TEST(MixerTest, EightBitMonoFeedsBothSides) {
    auto mixer = pulledMixer();
    auto buffer = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(std::vector<std::uint8_t>{0, 64, 128, 255},
                                                                         pcmFormat(1, 44100, 8)));
    buffer->play();
    // Each 8-bit sample becomes (b − 128) × 256 on both sides: 64 gives −16384 and 255 gives
    // 32512. The fifth frame lies past the four-frame sound, so it is silent.
    const std::vector<std::int16_t> expected{-32768, -32768, -16384, -16384, 0, 0, 32512, 32512, 0, 0};
    EXPECT_EQ(pull(*mixer, 5), expected);
}

TEST(MixerTest, VolumeAndPanBecomeGainsPerSide) {
    struct Case {
        std::int32_t volume, pan;
        double left, right;
    };
    // Volume and pan are in hundredths of a decibel, giving a gain of 10^(level / 2000): −602
    // gives 0.50003 and −2000 gives 0.1. Pan attenuates only the far side. Volume −602 with pan
    // 602 multiplies on the left to 0.50003 × 0.50003 ≈ 0.25003.
    const Case cases[] = {
        {0, 0, 1.0, 1.0},           {-602, 0, 0.50003, 0.50003}, {-2000, 0, 0.1, 0.1},
        {0, -10000, 1.0, 0.0},      {0, 10000, 0.0, 1.0},        {0, -602, 1.0, 0.50003},
        {-602, 602, 0.25003, 0.50003}, {-10000, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        auto mixer = pulledMixer();
        std::vector<std::uint8_t> bytes(4 * 64);
        for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i + 1] = 0x40;  // 16,384 on both sides
        auto buffer = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(bytes, pcmFormat(2, 44100, 16)));
        ASSERT_TRUE(buffer->setVolume(c.volume));
        ASSERT_TRUE(buffer->setPan(c.pan));
        buffer->play();
        const auto out = pull(*mixer, 64);
        // Indices 10 and 11 are frame 5's left and right samples. The tolerance of 1 absorbs
        // rounding of the scaled sample.
        EXPECT_NEAR(out[10], 16384 * c.left, 1.0) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[11], 16384 * c.right, 1.0) << c.volume << " " << c.pan;
        // The value starts at 1, which setVolume refuses, so a getVolume that wrote nothing would
        // fail the check that follows.
        std::int32_t value = 1;
        EXPECT_TRUE(buffer->getVolume(&value));
        EXPECT_EQ(value, c.volume);
        EXPECT_TRUE(buffer->getPan(&value));
        EXPECT_EQ(value, c.pan);
    }
}

TEST(MixerTest, LevelsOutOfRangeAreRefusedAndKeepTheLastOnes) {
    auto mixer = pulledMixer();
    auto buffer =
        staticBuffer(mixer, std::make_shared<MemoryWaveReader>(numberedFrames(10), pcmFormat(2, 44100, 16)));
    // The accepted range shown is −10000 to 0 for volume and up to 10000 for pan. A refused call
    // must leave the earlier −300 in place.
    ASSERT_TRUE(buffer->setVolume(-300));
    EXPECT_FALSE(buffer->setVolume(1));
    EXPECT_FALSE(buffer->setVolume(-10001));
    EXPECT_FALSE(buffer->setPan(10001));
    std::int32_t value = 0;
    buffer->getVolume(&value);
    EXPECT_EQ(value, -300);
}

TEST(MixerTest, TheSumSaturatesAtSixteenBits) {
    auto mixer = pulledMixer();
    std::vector<std::uint8_t> loud{0xFF, 0x7F, 0x00, 0x80};  // 32767 left, -32768 right
    auto a = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(loud, pcmFormat(2, 44100, 16)));
    auto b = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(loud, pcmFormat(2, 44100, 16)));
    a->play();
    b->play();
    // Two full-scale voices sum to 65534 and −65536, and each side is clamped to the 16-bit
    // limits.
    EXPECT_EQ(pull(*mixer, 1), (std::vector<std::int16_t>{32767, -32768}));
}

TEST(MixerTest, PitchRaisesTheRateByOctavesWithinItsLimits) {
    struct Case {
        std::uint32_t rate;
        std::int32_t pitch;
        std::uint32_t frequency;
    };
    // The frequency is rate × 2^(pitch / 12000), clamped to 100–100000. 22050 × √2 ≈ 31183, 44100
    // × 2^(7/6) ≈ 99001, 44100 × 4 caps at 100000, and 8000 / 1024 rises to 100.
    const Case cases[] = {{44100, 0, 44100},       {44100, 12000, 88200},     {44100, -12000, 22050},
                          {22050, 6000, 31183},    {44100, 24000, 100000},    {44100, 14000, 99001},
                          {8000, -120000, 100},    {11025, 12000, 22050}};
    for (const Case& c : cases)
        EXPECT_EQ(lumo::audio::pitchedFrequency(c.rate, c.pitch), c.frequency) << c.rate << " " << c.pitch;
}

TEST(MixerTest, OtherRatesAreResampledLinearly) {
    auto mixer = pulledMixer();
    // A ramp at 22,050 Hz played at 44,100 Hz gains a midpoint between frames.
    std::vector<std::uint8_t> bytes;
    // Writes each sample low byte first, building little-endian 16-bit PCM by hand.
    for (std::int16_t v : {0, 1000, 3000, 2000}) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    auto buffer = staticBuffer(mixer, std::make_shared<MemoryWaveReader>(bytes, pcmFormat(1, 22050, 16)));
    buffer->play();
    const auto out = pull(*mixer, 9);
    const std::vector<std::int16_t> left{out[0], out[2], out[4], out[6], out[8], out[10], out[12], out[14], out[16]};
    // Each source frame spans two output frames, so odd outputs are midpoints: 500 between 0 and
    // 1000, 2000 between 1000 and 3000. The half frame after the last sample holds 2000, and the
    // ninth output frame is past the end and silent.
    EXPECT_EQ(left, (std::vector<std::int16_t>{0, 500, 1000, 2000, 3000, 2500, 2000, 2000, 0}));
    EXPECT_FALSE(buffer->isPlaying());

    // One octave up brings it to the device's rate: frame by frame.
    buffer->setPitch(12000);
    // Pitch 12000 doubles 22,050 Hz to 44,100 Hz, so after the restart to frame 0 each output
    // frame is one source frame.
    buffer->restart();
    const auto up = pull(*mixer, 3);
    EXPECT_EQ(up[2], 1000);
    EXPECT_EQ(up[4], 3000);
    std::int32_t pitch = 0;
    EXPECT_TRUE(buffer->getPitch(&pitch));
    EXPECT_EQ(pitch, 12000);
}

TEST(MixerTest, StaticSoundLoopsWholeOnlyForANegativeLoopCount) {
    for (std::int32_t count : {-1, 0, 3}) {
        auto mixer = pulledMixer();
        auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(100), pcmFormat(2, 44100, 16));
        reader->setLoop(20, 50, count);
        auto buffer = staticBuffer(mixer, reader);
        buffer->play();
        const auto out = pull(*mixer, 250);
        // Output frame 120 tells the loop apart. If the whole 100-frame sound repeats, it is frame
        // 20. If only the 20–50 range repeated, it would be frame 30. Playing once leaves it
        // silent.
        EXPECT_EQ(out[2 * 120], count < 0 ? 20 : 0) << count;
        EXPECT_EQ(buffer->isPlaying(), count < 0) << count;
    }
}

TEST(MixerTest, StaticPositionsMoveTheCursorAndStayInsideTheSound) {
    auto mixer = pulledMixer();
    auto buffer =
        staticBuffer(mixer, std::make_shared<MemoryWaveReader>(numberedFrames(1000), pcmFormat(2, 44100, 16)));
    EXPECT_TRUE(buffer->setPosition(400));
    EXPECT_EQ(buffer->getPosition(), 400);
    buffer->play();
    // The first sample is the left channel, which numberedFrames sets to the frame number.
    EXPECT_EQ(pull(*mixer, 10)[0], 400);
    EXPECT_EQ(buffer->getPosition(), 410);
    EXPECT_TRUE(buffer->stop());
    EXPECT_EQ(pull(*mixer, 10)[0], 0);
    buffer->play();
    EXPECT_EQ(pull(*mixer, 1)[0], 410) << "play goes on where it stopped";
    EXPECT_TRUE(buffer->restart());
    EXPECT_EQ(pull(*mixer, 1)[0], 0);
    // A negative position is expected to be accepted and to read back as 0. A position equal to
    // the length, 1000, is refused.
    EXPECT_TRUE(buffer->setPosition(-1));
    EXPECT_EQ(buffer->getPosition(), 0);
    EXPECT_FALSE(buffer->setPosition(1000));
}

TEST(MixerTest, ASilentVoiceMovesOnAsIfHeard) {
    for (bool loops : {false, true}) {
        auto mixer = pulledMixer();
        auto reader = std::make_shared<MemoryWaveReader>(numberedFrames(1000), pcmFormat(2, 22050, 16));
        reader->setLoop(0, 0, loops ? -1 : 0);
        auto buffer = staticBuffer(mixer, reader);
        buffer->setVolume(lumo::audio::kVolumeSilent);
        buffer->play();
        EXPECT_TRUE(pull(*mixer, 1000) == std::vector<std::int16_t>(2000, 0));
        // A 22,050 Hz source advances half a frame per output frame, so 1,000 silent output frames
        // move it 500 frames.
        EXPECT_EQ(buffer->getPosition(), 500);
        pull(*mixer, 1100);
        EXPECT_EQ(buffer->isPlaying(), loops);
        // A further 1,100 output frames add 550, making 1,050. A non-looping voice stops at 1,000
        // and returns to 0, while a looping one wraps to 50.
        EXPECT_EQ(buffer->getPosition(), loops ? 50 : 0);
        buffer->setVolume(0);
        if (loops) {
            EXPECT_EQ(pull(*mixer, 1)[0], 50);
        }
    }
}

// A looping voice counts every lap since its cursor was set, however it goes
// through its frames: at the output's rate, resampled, or silent.
TEST(MixerTest, ALoopingVoiceCountsItsLapsSinceItsCursorWasSet) {
    struct Case {
        std::uint32_t rate;
        bool silent;
    };
    // Each case goes through the same 2,500 source frames by a different path: at the output rate,
    // resampled from half the rate, or with both gains at zero.
    for (const Case c : {Case{44100, false}, Case{22050, false}, Case{44100, true}}) {
        SCOPED_TRACE(testing::Message() << c.rate << (c.silent ? " silent" : ""));
        auto mixer = pulledMixer();
        lumo::audio::Voice* voice = mixer->acquireVoice();
        ASSERT_NE(voice, nullptr);
        voice->attach(numberedFrames(1000), pcmFormat(2, c.rate, 16), 100);
        if (c.silent) voice->setGains(0.0f, 0.0f);
        voice->play(true);
        // Scales 2,500 source frames to output frames. At an output rate of 44,100 Hz, a 22,050 Hz
        // source needs 5,000.
        pull(*mixer, std::size_t{2500} * lumo::audio::Mixer::kOutputRate / c.rate);
        EXPECT_EQ(voice->framesFromCursorSet(), 2500u);
        // With 2,500 frames through a 1,000-frame looping sound, the cursor stands at 2500 mod
        // 1000 = 500.
        EXPECT_EQ(voice->cursor(), 500u);
        ASSERT_TRUE(voice->setCursor(300));
        // After setCursor the lap count restarts, so it reads as the new cursor, 300.
        EXPECT_EQ(voice->framesFromCursorSet(), 300u);
        mixer->releaseVoice(voice);
    }
}

TEST(MixerTest, AShortStaticReadIsFilledUpWithSilence) {
    for (std::uint16_t bits : {8, 16}) {
        auto mixer = pulledMixer();
        std::vector<std::uint8_t> bytes(bits == 8 ? 400 : 800, bits == 8 ? 200 : 0x20);
        auto reader = std::make_shared<MemoryWaveReader>(bytes, pcmFormat(1, 44100, bits));
        // The reader goes dry after a quarter of its bytes, which is 100 frames for both 8 and 16
        // bits. It still claims all 400 frames and never reports its end.
        reader->setDryAfter(bytes.size() / 4);
        auto buffer = staticBuffer(mixer, reader);
        buffer->play();
        const auto out = pull(*mixer, 400);
        EXPECT_NE(out[2 * 50], 0) << bits;
        // Frames from 100 on must be silent. At 8 bits a fill of 128 would be silent too, which is
        // why a nonzero fill byte is used and frame 50 is checked to be audible.
        for (std::size_t i = 2 * 100; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << bits << " sample " << i;
    }
}

TEST(MixerTest, BuffersNeedAnInitialisedMixerAndAPlayableFormat) {
    auto idle = std::make_shared<lumo::audio::Mixer>(std::make_unique<PulledOutput>());
    StaticSoundBuffer a;
    EXPECT_FALSE(a.create(idle, std::make_shared<MemoryWaveReader>(numberedFrames(10), pcmFormat(2, 44100, 16))));
    EXPECT_FALSE(a.play());
    // A buffer whose create failed refuses play and reports position −1.
    EXPECT_EQ(a.getPosition(), -1);

    auto mixer = pulledMixer();
    // Refused formats are three channels, 24-bit samples, and rates outside the 100–100000 range
    // that pitchedFrequency clamps to.
    for (const auto& format : {pcmFormat(3, 44100, 16), pcmFormat(2, 44100, 24), pcmFormat(2, 300000, 16),
                               pcmFormat(2, 50, 16)}) {
        StaticSoundBuffer b;
        EXPECT_FALSE(b.create(mixer, std::make_shared<MemoryWaveReader>(numberedFrames(10), format)));
    }
    StaticSoundBuffer empty;
    EXPECT_FALSE(empty.create(mixer, std::make_shared<MemoryWaveReader>(std::vector<std::uint8_t>{},
                                                                         pcmFormat(2, 44100, 16))));
}

TEST(MixerTest, WithoutAnAudioDriverTheMixerDoesNotStart) {
    // The variable is saved and restored so that later tests still find a working driver. Only
    // EXPECT checks come before the restore, so it always runs.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Without an output passed in, the mixer opens its default device, which this driver name
    // makes fail.
    auto mixer = std::make_shared<lumo::audio::Mixer>();
    EXPECT_FALSE(mixer->initialize());
    StaticSoundBuffer buffer;
    EXPECT_FALSE(buffer.create(mixer, std::make_shared<MemoryWaveReader>(numberedFrames(10), pcmFormat(2, 44100, 16))));
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace velmarin::test
