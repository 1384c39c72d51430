// An audio layer on SDL's disk audio driver, in real time: VOLUME stepped
// from 10000 to 0 over one second, a value each frame as an animation
// writes it, fades the channel's sound along a straight line.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "layers/audio/AudioLayer.h"
#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayerSdl.h"
#include "scenario/file/SecReader.h"
#include "tests/media/FadeLevels.h"
#include "tests/media/ScopedEnvironment.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {
namespace {

FadeLine fadeThroughLayer(const std::string& sine, const std::string& output) {
    ScopedEnvironment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", output);
    env.set("SDL_DISKAUDIODELAY", "23");

    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto reader = scenarioInMemory(
        ScenarioBuilder().resources({{"sine", "audio", "file-wav", P{{"path", sine}}}}).build());
    {
        auto player = std::make_shared<tov::AudioPlayerSdl>(u"");
        EXPECT_TRUE(player->hasDevice());
        tov::AudioManager audio(*reader);
        audio.setPlayer(player);
        audio.play(3, 0, 0, 10000, 0, 0);
        tov::AudioLayer layer(audio);
        layer.setProperty(tov::AudioLayer::kAudioId, 3);
        layer.setProperty(tov::AudioLayer::kPlayCount, 1);
        layer.update();
        EXPECT_TRUE(audio.getSound(3)->isPlaying());
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            layer.setProperty(tov::AudioLayer::kVolume, std::max(0.0, 10000.0 * (1.0 - ms / 1000.0)));
            layer.update();
            if (ms >= 1000.0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(layer.getProperty(tov::AudioLayer::kVolume), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    const std::size_t first = leadingSilentFrames(readAll(output));
    const double full = windowLevel("'" + sine + "'", 0, kFadeWindowFrames * 2);
    EXPECT_GT(full, 0.0);
    if (full <= 0.0) return {};
    return fitFadeLine(output, first, full);
}

// Real time on a busy machine may stretch the output: tried up to three times.
TEST(AudioLayerDeviceTest, SteppedVolumeFadesTheSoundLinearly) {
    const std::string sine = makeSound("layer-sine-3s.wav",
                                       std::string(kSox) + " -n -r 44100 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
    FadeLine line;
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        line = fadeThroughLayer(sine, dir.file("out.raw"));
        if (::testing::Test::HasFailure()) return;
        if (fadesLinearlyOverOneSecond(line)) break;
    }
    EXPECT_NEAR(line.slope, -0.1, 0.02);
    EXPECT_GT(line.fit, 0.99) << "levels do not lie on a line";
    EXPECT_TRUE(line.falling) << "a window is no quieter than the one before";
}

}  // namespace
}  // namespace velmarin::test
