// The sound rows' Test through SDL's disk audio driver in real time: a voice
// plays on its class; Test silences it and the test sound is heard; closing
// the window stops the test sound, and the voice, played again, is heard.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "media/audio/Mixer.h"
#include "media/player/AudioPlayerSdl.h"
#include "tests/menus/AudioConfigFixture.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneMeter.h"
#include "toolkit/widgets/Buttons.h"

namespace {

using velmarin::test::AudioConfigFixture;

constexpr double kVoiceHz = 440;
constexpr double kTestHz = 1320;
constexpr std::uint32_t kRate = 22050;
constexpr std::int32_t kVoiceChannel = 5;
constexpr std::int32_t kTestChannel = 9;

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AudioConfigDeviceTest : public AudioConfigFixture {
protected:
    // The frames the device has written so far.
    std::size_t framesHeard() const {
        std::ifstream in(heard_, std::ios::binary | std::ios::ate);
        return in ? static_cast<std::size_t>(in.tellg()) / kFrameBytes : 0;
    }

    // Waits in real time; returns the frames the device has written so far.
    std::size_t hearFor(std::chrono::milliseconds time) {
        std::this_thread::sleep_for(time);
        return framesHeard();
    }

    static constexpr std::size_t kFrameBytes = lumo::audio::Mixer::kOutputChannels * 2;
    velmarin::test::TempDir dir_;
    std::string heard_ = dir_.file("heard.raw");
};

TEST_F(AudioConfigDeviceTest, TestSilencesTheVoiceUntilTheWindowCloses) {
    writeFile(dir_.file("voice.wav"), velmarin::test::toneWave(kVoiceHz, kRate * 4, kRate));
    writeFile(dir_.file("se.wav"), velmarin::test::toneWave(kTestHz, kRate * 4, kRate));
    velmarin::test::ScopedEnvironment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", heard_);
    env.set("SDL_DISKAUDIODELAY", "23");  // 1,024 frames each 23 ms: close to real time

    std::size_t marks[3] = {};
    {
        auto device = std::make_shared<tov::AudioPlayerSdl>(u"");
        ASSERT_TRUE(device->hasDevice());
        useClasses({audioClass(1, u"Voice", kTestChannel, audiotest::kEffect)}, {audioTab()}, device, dir_.path() + "/");
        audio_->play(kVoiceChannel, 1, audiotest::kVoice, 10000, 0, 0);
        audio_->replay(kVoiceChannel, true, false);
        // Each phase ends where the click that ends it is made: opening the
        // window may take a while on a busy machine, and the voice goes on
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        open();
        marks[0] = framesHeard();
        clickOn(*find<lumo::zaf::PushButton>("sound-class1-test"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        marks[1] = framesHeard();
        clickOn(window().getOkButton());
        ASSERT_FALSE(isOpen());
        // A one-shot sound that was silenced keeps its place but not its
        // position: played again, it is heard only when its class has its
        // sounds back.
        audio_->replay(kVoiceChannel, true, false);
        marks[2] = hearFor(std::chrono::milliseconds(500));
        command_.reset();
        audio_.reset();
    }
    const velmarin::test::ToneMeter meter(readFile(heard_), lumo::audio::Mixer::kOutputChannels,
                                          lumo::audio::Mixer::kOutputRate);
    ASSERT_GE(meter.frameCount(), marks[2]);
    // Each phase measured away from its edges.
    const std::size_t margin = lumo::audio::Mixer::kOutputRate / 8;
    const auto level = [&](std::size_t from, std::size_t to, double frequency) {
        return meter.amplitude(from + margin, to - from - 2 * margin, frequency);
    };
    EXPECT_GT(level(0, marks[0], kVoiceHz), 0.1);
    EXPECT_LT(level(0, marks[0], kTestHz), 0.01);
    EXPECT_LT(level(marks[0], marks[1], kVoiceHz), 0.01);
    EXPECT_GT(level(marks[0], marks[1], kTestHz), 0.1);
    EXPECT_GT(level(marks[1], marks[2], kVoiceHz), 0.1);
    EXPECT_LT(level(marks[1], marks[2], kTestHz), 0.01);
}

}  // namespace
