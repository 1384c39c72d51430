// An audio layer on SDL's disk audio driver, in real time: VOLUME stepped
// from 10000 to 0 over one second, a value each frame as an animation
// writes it, fades the channel's sound along a straight line.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "layers/audio/AudioLayer.h"
#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayerSdl.h"
#include "tests/media/FadeLevels.h"

namespace velmarin::test {
namespace {

TEST(AudioLayerDeviceTest, SteppedVolumeFadesTheSoundLinearly) {
    expectLinearFade(fadeOnDiskDevice([](const tov::SecReader& reader) {
        auto player = std::make_shared<tov::AudioPlayerSdl>(u"");
        EXPECT_TRUE(player->hasDevice());
        tov::AudioManager audio(reader);
        audio.setPlayer(player);
        audio.play(3, 0, 0, 10000, 0, 0);
        tov::AudioLayer layer(audio);
        layer.setProperty(tov::AudioLayer::kAudioId, 3);
        layer.setProperty(tov::AudioLayer::kPlayCount, 1);
        layer.update();
        EXPECT_TRUE(audio.getSound(3)->isPlaying());
        // The steps follow the device's clock, the sound it has written: on
        // a loaded machine the device falls behind the wall clock.
        const std::size_t start = diskFramesWritten();
        const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const double ms = static_cast<double>(diskFramesWritten() - start) / 44.1;
            layer.setProperty(tov::AudioLayer::kVolume, std::max(0.0, 10000.0 * (1.0 - ms / 1000.0)));
            layer.update();
            if (ms >= 1000.0) break;
            ASSERT_LT(std::chrono::steady_clock::now(), hung) << "the device stopped writing";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(layer.getProperty(tov::AudioLayer::kVolume), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }));
}

}  // namespace
}  // namespace velmarin::test
