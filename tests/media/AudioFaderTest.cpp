// Fades stepped by hand, and the tick thread parking when nothing fades.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "media/player/AudioFader.h"

namespace {

using tov::AudioFader;

// Volumes per handle, with every volume the fader set.
class RecordingTarget : public tov::AudioFaderTarget {
public:
    // Keeps the last volume and every volume ever set for each handle. The lock is there because
    // the thread test's fader calls in from its tick thread.
    void setFadeVolume(std::int32_t handle, std::int32_t volume) override {
        std::lock_guard<std::mutex> guard(lock_);
        volumes_[handle] = volume;
        history_[handle].push_back(volume);
    }
    std::int32_t getVolume(std::int32_t handle) override {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = volumes_.find(handle);
        // A handle never set reads as 10000, the full volume that the fades in these tests step
        // down from.
        return found == volumes_.end() ? 10000 : found->second;
    }
    std::vector<std::int32_t> history(std::int32_t handle) {
        std::lock_guard<std::mutex> guard(lock_);
        return history_[handle];
    }

private:
    std::mutex lock_;
    std::map<std::int32_t, std::int32_t> volumes_;
    std::map<std::int32_t, std::vector<std::int32_t>> history_;
};

class AudioFaderTest : public ::testing::Test {
protected:
    AudioFaderTest() { fader_.setTarget(&target_); }

    // A fade added but not started never ticks, so this helper does both and returns the index.
    std::int32_t fade(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) {
        const std::int32_t index = fader_.addFade(handle, volume, milliseconds);
        fader_.startFade(index);
        return index;
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) fader_.tick();
    }

    RecordingTarget target_;
    // In manual mode nothing ticks unless tick() is called.
    AudioFader fader_{AudioFader::Ticking::kManual};
};

TEST_F(AudioFaderTest, FullFadeStepsDownAndEndsOnItsLastTick) {
    // 1000 ms from 10000 to 0 takes 100 ticks of 100 each: 9900 after one, 100 after 99, and 0 on
    // the 100th, when the fade ends.
    fade(1, 0, 1000);
    fader_.tick();
    EXPECT_EQ(target_.getVolume(1), 9900);
    ticks(98);
    EXPECT_EQ(target_.getVolume(1), 100);
    EXPECT_EQ(fader_.runningCount(), 1);
    fader_.tick();
    EXPECT_EQ(target_.getVolume(1), 0);
    EXPECT_EQ(fader_.runningCount(), 0);
    EXPECT_EQ(target_.history(1).size(), 100u);

    // Nothing runs: the clock stands still.
    const std::uint32_t clock = fader_.clock();
    ticks(5);
    EXPECT_EQ(fader_.clock(), clock);
    EXPECT_EQ(target_.history(1).size(), 100u);
}

TEST_F(AudioFaderTest, SecondFadeStartsWhereTheFirstHadGot) {
    const std::int32_t first = fade(1, 0, 1000);
    ticks(30);
    // 30 ticks of 100 leave 7000. The second fade goes from 7000 up to 10000 over 100 ms, which is
    // 10 ticks of 300, so 7300 after one tick.
    ASSERT_EQ(target_.getVolume(1), 7000);
    const std::int32_t second = fade(1, 10000, 100);
    // The first was cancelled, so its index is taken again.
    EXPECT_EQ(second, first);
    EXPECT_EQ(fader_.runningCount(), 1);
    fader_.tick();
    EXPECT_EQ(target_.getVolume(1), 7300);
    ticks(9);
    EXPECT_EQ(target_.getVolume(1), 10000);
    EXPECT_EQ(fader_.runningCount(), 0);
}

TEST_F(AudioFaderTest, ShortFadeEndsOnTheFirstTick) {
    for (const std::int32_t milliseconds : {1, 5, 10}) {
        // Any fade of 10 ms or less jumps to its target on the first tick. The zero-length fade
        // after it puts volume 10000 back before the next round.
        fade(2, 2500, milliseconds);
        fader_.tick();
        EXPECT_EQ(target_.getVolume(2), 2500) << milliseconds;
        EXPECT_EQ(fader_.runningCount(), 0) << milliseconds;
        fade(2, 10000, 0);
        fader_.tick();
    }
}

TEST_F(AudioFaderTest, LongFadeIsLinear) {
    // 300000 ms is 30000 ticks. Every tick is checked, so a rounding drift anywhere in the run
    // would show.
    fade(3, 0, 300000);
    for (int tick = 1; tick <= 30000; ++tick) {
        fader_.tick();
        // 10000 * (1 - tick / 30000), truncated toward zero.
        const std::int32_t expected = 10000 - tick / 3;
        ASSERT_EQ(target_.getVolume(3), expected) << tick;
    }
    EXPECT_EQ(fader_.runningCount(), 0);
}

TEST_F(AudioFaderTest, FadesOfSeveralHandlesRunTogether) {
    const std::int32_t a = fade(1, 0, 100);
    const std::int32_t b = fade(2, 0, 200);
    EXPECT_NE(a, b);
    EXPECT_EQ(fader_.runningCount(), 2);
    // After 10 ticks, handle 1's 100 ms fade is done at 0, while handle 2's 200 ms fade is halfway
    // at 5000 and still running.
    ticks(10);
    EXPECT_EQ(target_.getVolume(1), 0);
    EXPECT_EQ(target_.getVolume(2), 5000);
    EXPECT_EQ(fader_.runningCount(), 1);
}

TEST_F(AudioFaderTest, FinishStopAndCancel) {
    const std::int32_t index = fade(1, 4000, 1000);
    fader_.tick();
    // finish jumps straight to the target volume and ends the fade.
    fader_.finish(index);
    EXPECT_EQ(target_.getVolume(1), 4000);
    EXPECT_EQ(fader_.runningCount(), 0);
    // A finished fade is not running any more: a second finish changes nothing.
    target_.setFadeVolume(1, 123);
    fader_.finish(index);
    EXPECT_EQ(target_.getVolume(1), 123);

    const std::int32_t waiting = fader_.addFade(2, 0, 100);
    fader_.tick();
    EXPECT_TRUE(target_.history(2).empty()) << "a fade runs only once started";
    fader_.startFade(waiting);
    // Stopping and starting again leaves the fade running; only cancel removes it without it ever
    // touching a volume.
    fader_.stopFade(waiting);
    fader_.startFade(waiting);
    EXPECT_EQ(fader_.runningCount(), 1);
    fader_.cancel(waiting);
    EXPECT_EQ(fader_.runningCount(), 0);
    fader_.tick();
    EXPECT_TRUE(target_.history(2).empty());

    // Out-of-range indexes on both sides are ignored by all four calls.
    for (const std::int32_t bad : {-1, 99}) {
        fader_.startFade(bad);
        fader_.stopFade(bad);
        fader_.finish(bad);
        fader_.cancel(bad);
    }
    EXPECT_EQ(fader_.runningCount(), 0);
}

TEST(AudioFaderTargetTest, NoTargetNoFade) {
    AudioFader fader(AudioFader::Ticking::kManual);
    // With no target addFade refuses with -1, and once a target is set it still refuses a negative
    // handle.
    EXPECT_EQ(fader.addFade(1, 0, 100), -1);
    RecordingTarget target;
    fader.setTarget(&target);
    EXPECT_EQ(fader.addFade(-1, 0, 100), -1);
    EXPECT_EQ(fader.addFade(1, 0, 100), 0);
}

// The thread ticks while a fade runs and then waits: the clock stops.
TEST(AudioFaderThreadTest, TicksWhileFadingThenParks) {
    RecordingTarget target;
    AudioFader fader;
    fader.setTarget(&target);
    fader.startFade(fader.addFade(1, 0, 50));
    // Bounded wait, so a stuck thread fails the test instead of hanging it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fader.runningCount() > 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(fader.runningCount(), 0);
    EXPECT_EQ(target.getVolume(1), 0);
    EXPECT_EQ(fader.clock(), 50u);
    // 50 ms runs as five ticks of 2000 each, and the clock advances 10 per tick, to 50.
    EXPECT_EQ(target.history(1), (std::vector<std::int32_t>{8000, 6000, 4000, 2000, 0}));
    // Thirty more milliseconds would be three more ticks, but the clock holds at 50 because the
    // thread waits once nothing fades.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(fader.clock(), 50u);
}

}  // namespace
