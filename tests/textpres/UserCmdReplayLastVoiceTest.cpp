/*
 * Replays the voices recorded for the latest message in the history, on consecutive channels
 * counted from a configured first channel, against a fake audio world that logs every player call.
 * The fixture sets first channel 20, fallback class 7 and volume 6000; voice() appends a voice
 * record, and replay() runs the command, which has to finish within start(), then collects the
 * playing sounds found on channels 0 to 99. The tests cover the cap of ten voices with the newest
 * first, a message group replayed as one, the class fallback, a second replay restarting the same
 * sounds, and a history with nothing to play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/media/AudioManagerFixture.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"
#include "textpres/usercmd/UserCmdReplayLastVoice.h"

namespace {

using tov::MessageHistoryBuffer;
using K = MessageHistoryBuffer::Kind;
using audiotest::Calls;

constexpr std::int32_t kFirst = 20;

class ReplayLastVoiceTest : public testing::Test {
protected:
    ReplayLastVoiceTest() {
        command_.setFirstChannel(kFirst);
        // Used for voices whose record carries no class; see the test where class -1 becomes 7.
        command_.setAudioClassId(7);
        command_.setVolume(6000);
    }
    void voice(std::int32_t resource, std::int32_t audioClass = 3) {
        // Both values are stored unsigned, so the -1 the tests pass (no class, or no resource)
        // wraps to the largest 32-bit value.
        tov::addVoiceRecord(history_, static_cast<std::uint32_t>(resource), static_cast<std::uint32_t>(audioClass));
    }
    // Runs the command and gives the channels holding a playing sound,
    // with the resource each plays.
    std::vector<std::pair<std::int32_t, std::int32_t>> replay() {
        EXPECT_TRUE(command_.start({}));
        EXPECT_FALSE(command_.isRunning());
        std::vector<std::pair<std::int32_t, std::int32_t>> playing;
        // Only channels 0 to 99 are looked at; the result is in channel order, which lines up with
        // the replay order because channels are taken one after another from kFirst.
        for (std::int32_t channel = 0; channel < 100; ++channel) {
            const auto sound = world_.manager->getSound(channel);
            if (sound && sound->isPlaying()) playing.emplace_back(channel, sound->resource());
        }
        return playing;
    }

    audiotest::AudioWorld world_;
    MessageHistoryBuffer history_;
    tov::UserCmdReplayLastVoice command_{history_, *world_.manager};
};

TEST_F(ReplayLastVoiceTest, TheNewestTenVoicesOfTheLastMessagePlayTogether) {
    history_.beginRecord(K::kPage);
    voice(audiotest::kEffect);
    history_.beginRecord(K::kPage);
    history_.appendText(u"twelve voices");
    // Even i gives kLoopRain, odd i gives kVoice, so the newest record (i = 11) is a kVoice; the
    // two oldest (i = 0, 1) fall beyond the cap of ten, and the effect on the earlier page belongs
    // to another message.
    for (int i = 0; i < 12; ++i) voice(i % 2 ? audiotest::kVoice : audiotest::kLoopRain);
    history_.beginRecord(K::kLineBreak);
    const auto playing = replay();
    ASSERT_EQ(playing.size(), 10u);
    for (std::int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(playing[i].first, kFirst + i);
        // Newest first: the twelfth voice (odd) on the first channel.
        EXPECT_EQ(playing[i].second, i % 2 ? audiotest::kLoopRain : audiotest::kVoice) << i;
    }
    // Every sound was prepared before the first one started, each from its beginning,
    // and each channel is freed when its voice ends.
    const Calls calls = world_.player->take();
    // rfind with position 0 tests for a prefix: this finds the first call whose text starts with
    // "start".
    const auto firstStart = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("start", 0) == 0; });
    // All ten "play" calls come before that first start, so every voice is prepared before any
    // begins.
    EXPECT_EQ(std::count_if(calls.begin(), firstStart, [](const std::string& c) { return c.rfind("play", 0) == 0; }), 10);
    // Exactly one "start 0 from start" call follows.
    EXPECT_EQ(std::count(firstStart, calls.end(), std::string("start 0 from start")), 1);
    EXPECT_TRUE(world_.manager->getSound(kFirst)->removeWhenStopped());
    EXPECT_EQ(world_.manager->getSound(kFirst)->volume(), 6000);
}

TEST_F(ReplayLastVoiceTest, AGroupOfMessagesReplaysAsOne) {
    voice(audiotest::kEffect);  // before the group: not replayed
    history_.beginRecord(K::kMessageGroupOpen);
    for (std::int32_t resource : {audiotest::kVoice, audiotest::kLoopRain, audiotest::kLoopBgm}) {
        history_.beginRecord(K::kPage);
        history_.appendText(u"line");
        voice(resource);
    }
    // The trailing page has no voice, yet the group before it is what plays: three voices, newest
    // first on channels 20 to 22, and not the effect recorded before the group opened.
    history_.beginRecord(K::kMessageGroupClose);
    history_.beginRecord(K::kPage);  // the next message has not spoken yet
    const auto playing = replay();
    using P = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(playing, (P{{kFirst, audiotest::kLoopBgm}, {kFirst + 1, audiotest::kLoopRain}, {kFirst + 2, audiotest::kVoice}}));
}

TEST_F(ReplayLastVoiceTest, VoicesWithoutAClassPlayInTheConfiguredOne) {
    history_.beginRecord(K::kPage);
    // Taken newest first: the record without a resource is passed over, the kEffect record (class
    // 12) gets channel 20, and this kVoice record with no class gets channel 21 with the
    // configured class 7; channel 22 stays empty.
    voice(audiotest::kVoice, -1);
    voice(audiotest::kEffect, 12);
    voice(-1, 4);  // no resource: passed over
    replay();
    EXPECT_EQ(world_.manager->getSound(kFirst)->audioClass(), 12);
    EXPECT_EQ(world_.manager->getSound(kFirst + 1)->audioClass(), 7);
    EXPECT_FALSE(world_.manager->hasSound(kFirst + 2));
}

TEST_F(ReplayLastVoiceTest, ReplayingAgainRestartsTheSameVoices) {
    history_.beginRecord(K::kPage);
    voice(audiotest::kVoice);
    voice(audiotest::kLoopRain);
    const auto first = replay();
    // take() empties the call log, so the counts below see only the second replay.
    world_.player->take();
    const auto second = replay();
    EXPECT_EQ(first, second);
    const Calls calls = world_.player->take();
    // The two sounds from the first run are released and two voices start again from their
    // beginning, on the same channels with the same resources.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("release", 0) == 0; }), 2);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("from start") != std::string::npos; }), 2);
}

TEST_F(ReplayLastVoiceTest, NothingToReplayStillFinishes) {
    struct Tracker : tov::UserCmdSender {
        void onUserCmdFinished(tov::UserCmd*, std::int32_t r) override { result = r; }
        // Starts at -1 so that a reported 1 proves the command called back.
        std::int32_t result = -1;
    } tracker;
    // With an empty history the command still finishes inside start() and reports result 1.
    EXPECT_TRUE(command_.start({}, &tracker));
    EXPECT_EQ(tracker.result, 1);
    history_.beginRecord(K::kPage);
    history_.appendText(u"silent");
    // A page with only text gives no sound on any channel and not a single player call.
    EXPECT_TRUE(replay().empty());
    EXPECT_EQ(world_.manager->soundCount(), 0u);
    EXPECT_TRUE(world_.player->take().empty());
}

}  // namespace
