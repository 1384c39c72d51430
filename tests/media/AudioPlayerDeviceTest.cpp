// A fade through the player on SDL's disk audio driver, playing in real time:
// the level of successive 100 ms windows of the output, as sox measures it,
// falls along a straight line.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "media/player/AudioPlayerSdl.h"
#include "scenario/file/SecReader.h"
#include "tests/media/FadeLevels.h"
#include "tests/media/ScopedEnvironment.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {
namespace {

// Plays the sine on the disk device while fading it out over one second, and
// fits a line to the output's level in ten windows of a tenth of a second.
FadeLine fadeOnDevice(const std::string& sine, const std::string& output) {
    ScopedEnvironment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", output);
    // One device period of 1,024 frames every 23 ms: close to real time.
    env.set("SDL_DISKAUDIODELAY", "23");

    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto reader = scenarioInMemory(
        ScenarioBuilder().resources({{"sine", "audio", "file-wav", P{{"path", sine}}}}).build());
    {
        tov::AudioPlayerSdl player(u"");
        EXPECT_TRUE(player.hasDevice());
        const std::int32_t handle = player.play(*reader, reader->getResource(0), nullptr);
        EXPECT_NE(handle, -1);
        EXPECT_TRUE(player.start(handle, true, nullptr));
        player.fadeVolume(handle, 0, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        EXPECT_EQ(player.fader().runningCount(), 0);
        EXPECT_EQ(player.getVolume(handle), 0);
    }

    const std::size_t first = leadingSilentFrames(readAll(output));
    const double full = windowLevel("'" + sine + "'", 0, kFadeWindowFrames * 2);
    EXPECT_GT(full, 0.0);
    if (full <= 0.0) return {};
    return fitFadeLine(output, first, full);
}

// The fade runs on the wall clock and the disk device writes close to real
// time; a machine too busy to run the device thread on time stretches the
// output against the clock. Such a run is tried again, up to three times.
TEST(AudioPlayerDeviceTest, FadedSineFallsLinearly) {
    const std::string sine = makeSound("player-sine-3s.wav",
                                       std::string(kSox) + " -n -r 44100 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
    FadeLine line;
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        line = fadeOnDevice(sine, dir.file("out.raw"));
        if (::testing::Test::HasFailure()) return;
        // Ten windows from full to silence: a tenth less in each.
        if (fadesLinearlyOverOneSecond(line)) break;
    }
    EXPECT_NEAR(line.slope, -0.1, 0.02);
    EXPECT_GT(line.fit, 0.99) << "levels do not lie on a line";
    EXPECT_TRUE(line.falling) << "a window is no quieter than the one before";
}

}  // namespace
}  // namespace velmarin::test
