// The sound wait with the real player on SDL's disk audio driver, playing in
// real time: the scenario passes the wait no earlier than the sound's end.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "media/audio/Mixer.h"
#include "media/player/AudioPlayerSdl.h"
#include "platform/core/Clock.h"
#include "tests/engine/audio/AudioCmdWorld.h"
#include "tests/support/DiskAudioClock.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace audiocmdtest {
namespace {

// Half a second of a 440 Hz tone, 22,050 Hz mono 16-bit.
void writeTone(const std::string& path) {
    constexpr std::uint32_t kRate = 22050;
    const Bytes file = velmarin::test::toneWave(440, kRate / 2, kRate);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

TEST(AudioCmdDeviceTest, TheWaitEndsNoEarlierThanTheSoundsEnd) {
    velmarin::test::TempDir dir;
    writeTone(dir.file("se.wav"));
    velmarin::test::ScopedEnvironment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", dir.file("out.raw"));
    env.set("SDL_DISKAUDIODELAY", "23");  // 1,024 frames each 23 ms: close to real time

    auto* timers = lumo::core::GlobalTimerTaskManager::getInstance();
    timers->resetForTesting();
    CodeStream s;
    s.command(0x110).intOperand(0, 1).intOperand(2, kEffect).end();
    s.command(0x116).intOperand(0, 1).end();
    s.unit(26);
    {
        auto player = std::make_shared<tov::AudioPlayerSdl>(u"");
        ASSERT_TRUE(player->hasDevice());
        AudioCmdWorld world(s.bytes, player, dir.path() + "/");
        const auto started = std::chrono::steady_clock::now();
        const std::size_t framesBefore = velmarin::test::diskFramesWritten();
        world.run();
        ASSERT_TRUE(world.executing());
        ASSERT_TRUE(world.manager->getSound(1)->isPlaying());
        // Only a hang takes a minute.
        while (!world.ended() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            timers->runDueTasks(static_cast<std::int64_t>(lumo::core::getCurrentTimeNs()));
            world.drain();
        }
        const std::size_t framesPlayed = velmarin::test::diskFramesWritten() - framesBefore;
        EXPECT_TRUE(world.ended());
        // No earlier than the end by the device's own clock, which a loaded
        // machine slows down with the test: half a second of output frames.
        // The device mixes each period of 1,024 frames before its time comes,
        // so by the wall clock the end may come a few milliseconds short of
        // half a second; and the last period may still be on its way to the
        // file when the wait sees the end.
        constexpr std::size_t kPeriod = 1024;
        EXPECT_GE(framesPlayed + 2 * kPeriod, std::size_t{lumo::audio::Mixer::kOutputRate} / 2);
        // Soon after the end by the same clock.
        EXPECT_LT(framesPlayed, 2 * std::size_t{lumo::audio::Mixer::kOutputRate});
    }
    timers->resetForTesting();
}

}  // namespace
}  // namespace audiocmdtest
