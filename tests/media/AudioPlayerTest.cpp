// The audio player: handles, where sounds come from, the volume law and fades
// over a mixer the test pulls frames from, and a player without a device.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/audio/StaticSoundBuffer.h"
#include "media/audio/StreamSoundBuffer.h"
#include "media/player/AudioPlayerSdl.h"
#include "scenario/file/SecReader.h"
#include "tests/media/MixerFixtures.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/OggPageEdit.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/WarWriter.h"

namespace {

using tov::AudioFader;
using tov::AudioPlayerSdl;
using velmarin::test::ResourceDesc;
using velmarin::test::ScenarioBuilder;
using velmarin::test::makeSweep;
using velmarin::test::soundFolder;
using velmarin::test::wide;

// An output that never opens, so a mixer over it has no device.
class FailingOutput : public lumo::audio::AudioOutput {
public:
    bool open(lumo::audio::Mixer&) override { return false; }
    void close() override {}
};

std::shared_ptr<lumo::audio::Mixer> deadMixer() {
    return std::make_shared<lumo::audio::Mixer>(std::make_unique<FailingOutput>());
}

// Indexes into the resources in the order the constructor lists them.
enum Resource {
    kShort,
    kAdpcm,
    kNotASound,
    kWarNoIndex,
    kImage,
    kUnknownSource,
    kMissing,
    kOutside,
    kAbsolute,
    kClaimsTooMuch
};

// What the last page of the archive's Ogg entry claims: 256 MiB of 16-bit
// mono sound, for two seconds of data.
constexpr std::uint32_t kClaimedFrames = 128u << 20;

class AudioPlayerTest : public ::testing::Test {
protected:
    // Builds the sound files once for the whole suite. At 22050 frames a second, the 0.2 s sweep
    // is 4410 frames, the length the tests read back. The claims entry is an Ogg encoding whose
    // last page is rewritten to claim kClaimedFrames, stored as the sole entry of an archive.
    static void SetUpTestSuite() {
        makeSweep("player-short.wav", 22050, 1, "0.2");
        makeSweep("player-adpcm.wav", 22050, 1, "0.2", "-e ms-adpcm");
        std::ofstream(velmarin::test::soundPath("player-text.wav")) << "not a sound at all";
        // Two seconds at the highest quality fill two audio pages: the first
        // keeps telling where the sound starts, the last claims where it ends.
        const std::string wave = makeSweep("player-claims.wav", 22050, 1, "2");
        const std::string ogg = velmarin::test::makeSound(
            "player-claims.ogg", std::string(velmarin::test::kOggenc) + " -q 10 -o {out} '" + wave + "'");
        std::vector<std::uint8_t> edited = velmarin::test::readAll(ogg);
        ASSERT_TRUE(velmarin::test::setLastGranulePosition(edited, kClaimedFrames));
        velmarin::test::WarWriter archive;
        archive.add({.type = 2, .data = edited});
        ASSERT_TRUE(velmarin::test::writeAll(velmarin::test::soundPath("player-claims.war"), archive.buildWar2()));
    }

    // Each resource tests one path rule. The short file opens under the base folder though its
    // path is written in capitals. The archive without an index, the image type and the mp3 source
    // all fail, as do the missing file, the path that climbs out with "..\" and the absolute one.
    AudioPlayerTest() {
        using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
        const std::string absolute = velmarin::test::soundPath("player-short.wav");
        reader_ = velmarin::test::scenarioInMemory(
            ScenarioBuilder()
                .codePages(65001, 0, 0)
                .resources({
                    {"short", "audio", "file-wav", P{{"path", std::string("PLAYER-SHORT.WAV")}}},
                    {"adpcm", "audio", "file-wav", P{{"path", std::string("player-adpcm.wav")}}},
                    {"text", "audio", "file-wav", P{{"path", std::string("player-text.wav")}}},
                    {"war", "audio", "file-war", P{{"path", std::string("player-short.wav")}}},
                    {"image", "image", "file-wav", P{{"path", std::string("player-short.wav")}}},
                    {"mp3", "audio", "file-mp3", P{{"path", std::string("player-short.wav")}}},
                    {"missing", "audio", "file-wav", P{{"path", std::string("no-such.wav")}}},
                    {"outside", "audio", "file-wav", P{{"path", std::string("..\\player-short.wav")}}},
                    {"absolute", "audio", "file-wav", P{{"path", absolute}}},
                    {"claims", "audio", "file-war", P{{"path", std::string("player-claims.war")}, {"arc-index", 0}}},
                })
                .build());
    }

    const tov::ResourceEntry* resource(Resource which) const { return reader_->getResource(which); }
    std::int32_t play(AudioPlayerSdl& player, Resource which) { return player.play(*reader_, resource(which), nullptr); }

    std::unique_ptr<tov::SecReader> reader_;
    // Manual ticking: fades move only when a test calls tick().
    AudioPlayerSdl player_{wide(soundFolder()), velmarin::test::pulledMixer(), AudioFader::Ticking::kManual};
};

// Volume is in hundredths of a percent and is sent as hundredths of a decibel: 5000 is
// 20*log10(0.5) = -6.02 dB, so -602. 0 maps to -10000. Values above 10000 or below 0 read back as
// 10000 and 0.
TEST(VolumeLawTest, HundredthsOfADecibelAndBack) {
    struct Case {
        std::int32_t volume, decibels, readBack;
    };
    for (const Case c : {Case{10000, 0, 10000}, Case{5000, -602, 5000}, Case{1000, -2000, 1000}, Case{1, -8000, 1},
                         Case{0, -10000, 0}, Case{20000, 0, 10000}, Case{-5, -10000, 0}}) {
        EXPECT_EQ(tov::volumeToDecibels(c.volume), c.decibels) << c.volume;
        EXPECT_EQ(tov::decibelsToVolume(c.decibels), c.readBack) << c.volume;
    }
}

// These volumes survive the round trip through decibels exactly.
TEST_F(AudioPlayerTest, VolumeIsReadBackFromTheBuffer) {
    ASSERT_TRUE(player_.hasDevice());
    const std::int32_t handle = play(player_, kShort);
    ASSERT_EQ(handle, 0);
    EXPECT_EQ(player_.getVolume(handle), 10000);
    for (const std::int32_t volume : {5000, 1000, 1, 0, 10000}) {
        EXPECT_TRUE(player_.setVolume(handle, volume));
        EXPECT_EQ(player_.getVolume(handle), volume);
    }
    // No time: at once, like setVolume.
    player_.fadeVolume(handle, 1000, 0);
    EXPECT_EQ(player_.getVolume(handle), 1000);
    EXPECT_EQ(player_.fader().runningCount(), 0);
}

// A released handle is reused before a new one is issued: after handle 0 is freed, play returns 0
// again, then 2.
TEST_F(AudioPlayerTest, HandlesAreReusedAfterRelease) {
    bool loops = true;
    const std::int32_t first = player_.play(*reader_, resource(kShort), &loops);
    EXPECT_FALSE(loops);
    const std::int32_t second = play(player_, kShort);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(player_.getLength(second), 4410);
    EXPECT_EQ(player_.getSampleRate(second), 22050);
    player_.release(first);
    EXPECT_EQ(player_.getLength(first), -1);
    EXPECT_EQ(player_.getVolume(first), 0);
    EXPECT_FALSE(player_.start(first, true, nullptr));
    EXPECT_EQ(play(player_, kShort), first);
    EXPECT_EQ(play(player_, kShort), 2);

    // At this point 0, 1 and 2 are live, so 3 has not been issued; every query reports failure,
    // and fade and release do nothing.
    for (const std::int32_t bad : {-1, 3, 1000}) {
        EXPECT_EQ(player_.getLength(bad), -1);
        EXPECT_EQ(player_.getSampleRate(bad), -1);
        EXPECT_EQ(player_.getPosition(bad), -1);
        EXPECT_FALSE(player_.isPlaying(bad));
        EXPECT_FALSE(player_.stop(bad));
        EXPECT_FALSE(player_.setVolume(bad, 5000));
        EXPECT_FALSE(player_.setPan(bad, 0));
        EXPECT_FALSE(player_.setPitch(bad, 0));
        EXPECT_FALSE(player_.setPosition(bad, 0));
        player_.fadeVolume(bad, 0, 100);
        player_.release(bad);
    }
    EXPECT_EQ(player_.fader().runningCount(), 0);
}

// Stopping keeps the position set while playing.
TEST_F(AudioPlayerTest, StartPlaysAndStopKeepsThePosition) {
    const std::int32_t handle = play(player_, kShort);
    EXPECT_FALSE(player_.isPlaying(handle));
    EXPECT_EQ(player_.getPosition(handle), 0);
    ASSERT_TRUE(player_.start(handle, true, nullptr));
    EXPECT_TRUE(player_.isPlaying(handle));
    EXPECT_TRUE(player_.setPosition(handle, 2000));
    EXPECT_EQ(player_.getPosition(handle), 2000);
    EXPECT_TRUE(player_.stop(handle));
    EXPECT_FALSE(player_.isPlaying(handle));
    EXPECT_EQ(player_.getPosition(handle), 2000);
}

TEST_F(AudioPlayerTest, SourcesAndPaths) {
    struct Case {
        Resource which;
        bool opens;
    };
    for (const Case c : {Case{kShort, true}, Case{kAdpcm, true}, Case{kNotASound, false}, Case{kWarNoIndex, false},
                         Case{kImage, false}, Case{kUnknownSource, false}, Case{kMissing, false},
                         Case{kOutside, false}, Case{kAbsolute, false}}) {
        // probe and play must agree on whether each resource opens.
        EXPECT_EQ(player_.probe(*reader_, resource(c.which), nullptr), c.opens) << c.which;
        EXPECT_EQ(play(player_, c.which) != -1, c.opens) << c.which;
    }
    EXPECT_EQ(player_.play(*reader_, nullptr, nullptr), -1);

    // The compressed reader took the ADPCM file.
    const std::int32_t adpcm = play(player_, kAdpcm);
    EXPECT_EQ(player_.getSampleRate(adpcm), 22050);
    EXPECT_GT(player_.getLength(adpcm), 4000);

    // Without a base folder the path is used as it stands.
    AudioPlayerSdl plain(u"", velmarin::test::pulledMixer(), AudioFader::Ticking::kManual);
    EXPECT_EQ(plain.resolvePath(u"a\\B.wav"), u"a\\B.wav");
    EXPECT_NE(play(plain, kAbsolute), -1);
    EXPECT_EQ(play(plain, kShort), -1);
}

// 48000 bytes of 16-bit stereo are 12000 frames. A streaming reader yields a StreamSoundBuffer and
// a whole reader a StaticSoundBuffer.
TEST_F(AudioPlayerTest, BufferKindFollowsTheReader) {
    using velmarin::test::MemoryWaveReader;
    const auto reader = [](bool streaming, std::uint16_t bits) {
        auto made = std::make_shared<MemoryWaveReader>(std::vector<std::uint8_t>(48000),
                                                       velmarin::test::pcmFormat(2, 44100, bits));
        made->setStreaming(streaming);
        return made;
    };
    EXPECT_NE(dynamic_cast<lumo::audio::StreamSoundBuffer*>(player_.createBuffer(reader(true, 16)).get()), nullptr);
    EXPECT_NE(dynamic_cast<lumo::audio::StaticSoundBuffer*>(player_.createBuffer(reader(false, 16)).get()), nullptr);
    // Neither buffer plays 24-bit frames; nothing without a reader or a device.
    EXPECT_EQ(player_.createBuffer(reader(false, 24)), nullptr);
    EXPECT_EQ(player_.createBuffer(reader(true, 24)), nullptr);
    EXPECT_EQ(player_.createBuffer(nullptr), nullptr);
    AudioPlayerSdl silent(u"", deadMixer(), AudioFader::Ticking::kManual);
    EXPECT_EQ(silent.createBuffer(reader(false, 16)), nullptr);
}

// A 1000 ms fade from 10000 to 0 moves 100 per tick. One tick targets 9900, stored as -8
// hundredths of a decibel, and 50 ticks reach 5000. At 100 ticks per second this matches the 10 ms
// tick.
TEST_F(AudioPlayerTest, FadesStepThroughTheFader) {
    const std::int32_t handle = play(player_, kShort);
    player_.fadeVolume(handle, 0, 1000);
    EXPECT_EQ(player_.fader().runningCount(), 1);
    player_.fader().tick();
    // 9900 is -8 hundredths of a decibel, read back as 9908.
    EXPECT_EQ(player_.getVolume(handle), 9908);
    for (int i = 0; i < 49; ++i) player_.fader().tick();
    EXPECT_EQ(player_.getVolume(handle), 5000);

    // Stopping mid-fade leaves the target volume.
    EXPECT_TRUE(player_.stop(handle));
    EXPECT_EQ(player_.getVolume(handle), 0);
    EXPECT_EQ(player_.fader().runningCount(), 0);

    // A new volume cancels a fade; so does release.
    player_.fadeVolume(handle, 10000, 500);
    player_.fader().tick();
    EXPECT_TRUE(player_.setVolume(handle, 3000));
    EXPECT_EQ(player_.fader().runningCount(), 0);
    player_.fadeVolume(handle, 0, 500);
    player_.release(handle);
    EXPECT_EQ(player_.fader().runningCount(), 0);
}

// Without a device, a handle still carries the file's length and rate and the volume. It never
// plays, has no position, and never registers a fade.
TEST_F(AudioPlayerTest, WithoutADeviceHandlesStillWork) {
    AudioPlayerSdl player(wide(soundFolder()), deadMixer(), AudioFader::Ticking::kManual);
    EXPECT_FALSE(player.hasDevice());
    bool loops = true;
    const std::int32_t handle = player.play(*reader_, resource(kShort), &loops);
    ASSERT_EQ(handle, 0);
    EXPECT_FALSE(loops);
    EXPECT_TRUE(player.start(handle, true, nullptr));
    EXPECT_FALSE(player.isPlaying(handle));
    EXPECT_EQ(player.getPosition(handle), -1);
    EXPECT_EQ(player.getLength(handle), 4410);
    EXPECT_EQ(player.getSampleRate(handle), 22050);
    EXPECT_EQ(player.getVolume(handle), 10000);
    EXPECT_TRUE(player.setVolume(handle, 5000));
    player.fadeVolume(handle, 0, 1000);
    EXPECT_EQ(player.fader().runningCount(), 0);
    EXPECT_TRUE(player.stop(handle));
    player.release(handle);
    EXPECT_EQ(player.getLength(handle), -1);
    EXPECT_EQ(play(player, kShort), 0);
}

// Sounds come and go on the main thread while the tick thread fades them.
TEST_F(AudioPlayerTest, PlayFadeAndReleaseWhileFadesRun) {
    // The default ticking runs the fader on its own thread while this loop plays, fades, stops and
    // releases.
    AudioPlayerSdl player(wide(soundFolder()), velmarin::test::pulledMixer());
    std::vector<std::int32_t> handles;
    for (int round = 0; round < 40; ++round) {
        const std::int32_t handle = play(player, kShort);
        ASSERT_NE(handle, -1);
        player.start(handle, true, nullptr);
        player.fadeVolume(handle, round % 2 ? 0 : 5000, 30 + round);
        handles.push_back(handle);
        if (round % 3 == 2) {
            player.release(handles.front());
            handles.erase(handles.begin());
        }
        if (round % 5 == 4) player.stop(handles.back());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const std::int32_t handle : handles) player.release(handle);
    // Once every handle is released, no fade is left running.
    EXPECT_EQ(player.fader().runningCount(), 0);
}

// A static sound whose Ogg entry claims far more than its data holds: the
// buffer holds what decodes, and nothing near the claimed size is asked for.
TEST_F(AudioPlayerTest, AClaimedLengthDoesNotSizeTheStaticBuffer) {
    const auto mixer = velmarin::test::pulledMixer();
    AudioPlayerSdl player(wide(soundFolder()), mixer, AudioFader::Ticking::kManual);
    std::int32_t handle = -1;
    {
        // The claim is 128 Mi frames of 16-bit sound, 256 MiB, yet no single allocation may reach
        // 4 MiB.
        const velmarin::test::AllocationCounter allocations;
        handle = play(player, kClaimsTooMuch);
        EXPECT_LT(allocations.largest(), std::size_t{4} << 20);
    }
    ASSERT_NE(handle, -1);
    // The reported length is still the claimed one.
    EXPECT_EQ(player.getLength(handle), static_cast<std::int32_t>(kClaimedFrames));
    ASSERT_TRUE(player.start(handle, true, nullptr));
    // Two seconds of sound, then the buffer has played out: three seconds of
    // output hold it whole.
    const std::vector<std::int16_t> out = velmarin::test::pull(*mixer, 3 * lumo::audio::Mixer::kOutputRate);
    EXPECT_FALSE(player.isPlaying(handle));
    const auto played = static_cast<std::ptrdiff_t>(2 * lumo::audio::Mixer::kOutputRate);
    // The first two seconds of output carry sound, so the buffer holds what decoded.
    EXPECT_NE(std::count(out.begin(), out.begin() + played, std::int16_t{0}), played);
    player.release(handle);
}

}  // namespace
