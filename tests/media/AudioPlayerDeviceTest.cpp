// A fade through the player on SDL's disk audio driver, playing in real time:
// the level of successive 100 ms windows of the output, as sox measures it,
// falls along a straight line.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/player/AudioPlayerSdl.h"
#include "tests/media/FadeLevels.h"

namespace velmarin::test {
namespace {

TEST(AudioPlayerDeviceTest, FadedSineFallsLinearly) {
    expectLinearFade(fadeOnDiskDevice([](const tov::SecReader& reader) {
        tov::AudioPlayerSdl player(u"");
        EXPECT_TRUE(player.hasDevice());
        const std::int32_t handle = player.play(reader, reader.getResource(0), nullptr);
        EXPECT_NE(handle, -1);
        EXPECT_TRUE(player.start(handle, true, nullptr));
        player.fadeVolume(handle, 0, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        EXPECT_EQ(player.fader().runningCount(), 0);
        EXPECT_EQ(player.getVolume(handle), 0);
    }));
}

}  // namespace
}  // namespace velmarin::test
