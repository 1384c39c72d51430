// A fade through the player on SDL's disk audio driver, playing in real time:
// the level of successive 100 ms windows of the output, as sox measures it,
// falls along a straight line.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/audio/Mixer.h"
#include "media/player/AudioPlayerSdl.h"
#include "tests/media/FadeLevels.h"

namespace velmarin::test {
namespace {

TEST(AudioPlayerDeviceTest, FadedSineFallsLinearly) {
    expectLinearFade(fadeOnDiskDevice([](const tov::SecReader& reader) {
        // The fade ticks by the device's clock, once for each 10 ms of sound
        // written: a ticking thread and the device would each fall behind the
        // wall clock by a measure of their own on a loaded machine.
        tov::AudioPlayerSdl player(u"", std::make_shared<lumo::audio::Mixer>(), tov::AudioFader::Ticking::kManual);
        EXPECT_TRUE(player.hasDevice());
        const std::int32_t handle = player.play(reader, reader.getResource(0), nullptr);
        EXPECT_NE(handle, -1);
        EXPECT_TRUE(player.start(handle, true, nullptr));
        player.fadeVolume(handle, 0, 1000);
        constexpr std::size_t kFramesPerTick = 44100 * tov::AudioFader::kTickMilliseconds / 1000;
        const std::size_t start = diskFramesWritten();
        std::size_t ticks = 0;
        const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (player.fader().runningCount() > 0 && std::chrono::steady_clock::now() < hung) {
            for (; (ticks + 1) * kFramesPerTick <= diskFramesWritten() - start; ++ticks) player.fader().tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(player.fader().runningCount(), 0);
        EXPECT_EQ(player.getVolume(handle), 0);
    }));
}

}  // namespace
}  // namespace velmarin::test
