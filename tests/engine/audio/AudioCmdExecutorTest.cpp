/*
 * Runs audio commands through AudioCmdWorld and checks their effect: each test builds a code
 * stream, lets the decoder run it, then compares the calls the recording player took, the sounds
 * the manager still holds, or the scenario variables the command wrote. The fixture clears the
 * process-wide timer tasks around every test. advanceMs moves a fake clock, fires the tasks that
 * fell due and drains the decoder, in that order, so a sound wait is polled only as the clock
 * passes its poll times. The wait tests also cover skipping, fast forward, and saving and loading
 * a wait that is running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/engine/audio/AudioCmdWorld.h"
#include "tests/support/FakeClock.h"

namespace audiocmdtest {
namespace {

using tov::AudioCmdExecutor;

class AudioCmdExecutorTest : public testing::Test {
protected:
    // The timer manager is one instance for the whole process, so tasks a wait scheduled in an
    // earlier test would otherwise fire on this test's clock.
    void SetUp() override { timers()->resetForTesting(); }
    void TearDown() override { timers()->resetForTesting(); }

    static lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }
    // Moves the clock on, runs the timer tasks that became due, then the decoder.
    void advanceMs(AudioCmdWorld& world, std::uint64_t ms) {
        // The clock moves first so that tasks whose due time has now passed count as due; the
        // decoder is drained last so that a wait ended by a task goes on to the next command in
        // the same step.
        clock.advanceMs(ms);
        timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
        world.drain();
    }

    // Only advanceMs moves it; its nanosecond value is the "now" handed to runDueTasks.
    velmarin::test::FakeClock clock;
};

// The stream of one command with integer operands, then the end of the scenario.
Bytes one(std::uint16_t code, const std::vector<std::pair<std::uint8_t, std::int32_t>>& operands) {
    CodeStream s;
    s.command(code);
    for (const auto& [key, value] : operands) s.intOperand(key, value);
    // Every stream in these tests is closed with unit(26) after the command's end.
    s.end().unit(26);
    return s.bytes;
}

// Player handles are numbered by play call and not by channel: channels 2, 3 and 5 get handles 0,
// 1 and 2.
TEST_F(AudioCmdExecutorTest, PlayStartsAndPrepareOnlyPrepares) {
    CodeStream s;
    // Keys 4, 5 and 6 become volume, pan and pitch; neither key 1 nor the unknown key 99 adds a
    // call.
    s.command(0x110).intOperand(0, 2).intOperand(1, 40).intOperand(2, kEffect).intOperand(4, 7000).intOperand(5, -5)
        .intOperand(6, 9).intOperand(99, 1).end();
    // Key 3 set to 0 makes the sound loop and keeps it after it stops; volume 10000, pan 0 and
    // pitch 0 are used when none is given.
    s.command(0x110).intOperand(0, 3).intOperand(2, kLoopBgm).intOperand(3, 0).end();
    s.command(0x110).intOperand(0, 4).end();  // no resource: nothing
    // Prepared with all its properties set, but no start call follows, so channel 5 stays stopped.
    s.command(0x112).intOperand(0, 5).intOperand(2, kVoice).intOperand(3, 0).intOperand(4, 100).end();
    s.unit(26);
    AudioCmdWorld world(s.bytes);
    world.run();
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(world.player->take(),
              (Calls{"play se 0", "volume 0 7000", "pan 0 -5", "pitch 0 9", "start 0 from start", "play loop-bgm 1",
                     "volume 1 10000", "pan 1 0", "pitch 1 0", "start 1 from start", "play voice 2", "volume 2 100",
                     "pan 2 0", "pitch 2 0"}));
    EXPECT_TRUE(world.manager->getSound(2)->removeWhenStopped());  // the default
    EXPECT_FALSE(world.manager->getSound(3)->removeWhenStopped());
    EXPECT_TRUE(world.manager->getSound(3)->looping());
    EXPECT_FALSE(world.manager->hasSound(4));
    EXPECT_FALSE(world.manager->getSound(5)->isPlaying());
}

// Without key 0 the command acts on channel 0. A time of 0 releases the sound, a positive one
// fades it to 0 over that time, and -1 stops it; the last two keep the sound. Key 0 set to 1 names
// an empty channel, so there are no calls.
TEST_F(AudioCmdExecutorTest, StopOrDropOneChannel) {
    const struct {
        Bytes code;
        Calls calls;
        bool kept;
    } cases[] = {
        {one(0x111, {}), {"release 0"}, false},
        {one(0x111, {{0, 0}, {1, 0}}), {"release 0"}, false},
        {one(0x111, {{1, 300}}), {"fade 0 0 300"}, true},
        {one(0x111, {{1, -1}}), {"stop 0"}, true},
        {one(0x111, {{0, 1}}), {}, true},
    };
    for (const auto& c : cases) {
        AudioCmdWorld world(c.code);
        // Channel 0 is playing before the command runs; take() drops these setup calls so that
        // only the command's own calls are compared.
        world.manager->play(0, 0, kLoopBgm, 10000, 0, 0);
        world.manager->replay(0, true, false);
        world.player->take();
        world.run();
        EXPECT_TRUE(world.ended());
        EXPECT_EQ(world.player->take(), c.calls);
        EXPECT_EQ(world.manager->hasSound(0), c.kept);
        // Each case's world adds timer tasks to the shared manager; clearing them keeps one case's
        // tasks out of the next.
        timers()->resetForTesting();
    }
}

TEST_F(AudioCmdExecutorTest, DropRangesVisitOnlyChannelsWithSounds) {
    const struct {
        Bytes code;
        std::vector<std::int32_t> left;
    } cases[] = {
        {one(0x113, {{1, 3}, {2, 5}}), {INT_MIN, 0, 2, 6, INT_MAX}},
        {one(0x113, {{2, 5}}), {INT_MIN, 0, 2, 3, 4, 5, 6, INT_MAX}},
        {one(0x113, {{1, 5}, {2, 3}}), {INT_MIN, 0, 2, 3, 4, 5, 6, INT_MAX}},
        {one(0x113, {{1, 3}, {2, 3}, {2, 6}}), {INT_MIN, 0, 2, 4, 5, 6, INT_MAX}},
        {one(0x113, {{0, 2}, {0, 7}, {1, 6}, {2, INT_MAX}}), {INT_MIN, 0, 3, 4, 5}},
        {one(0x113, {{1, INT_MIN}, {2, INT_MAX}}), {}},
    };
    for (const auto& c : cases) {
        AudioCmdWorld world(c.code);
        for (std::int32_t channel : {INT_MIN, 0, 2, 3, 4, 5, 6, INT_MAX}) world.manager->play(channel, 0, kEffect, 1, 0, 0);
        world.run();
        EXPECT_TRUE(world.ended());
        std::vector<std::int32_t> left;
        for (std::int32_t channel : {INT_MIN, 0, 2, 3, 4, 5, 6, INT_MAX})
            if (world.manager->hasSound(channel)) left.push_back(channel);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(AudioCmdExecutorTest, StartListsHoldAtMost512Channels) {
    CodeStream s;
    s.command(0x114);
    // 600 single channels, each holding a sound; the expected calls stop after channel 511.
    for (std::int32_t channel = 0; channel < 600; ++channel) s.intOperand(0, channel);
    s.end().unit(26);
    AudioCmdWorld world(s.bytes);
    for (std::int32_t channel = 0; channel < 600; ++channel) world.manager->play(channel, 0, kEffect, 1, 0, 0);
    world.player->take();
    world.run();
    const Calls calls = world.player->take();
    EXPECT_EQ(calls.size(), 512u);
    EXPECT_EQ(calls.front(), "start 0 from start");
    EXPECT_TRUE(world.manager->getSound(511)->isPlaying());
    EXPECT_FALSE(world.manager->getSound(512)->isPlaying());
}

// Handles follow play order: channels 1, 3, 4, 5, 8 and INT_MAX get handles 0 to 5. The second key
// 3 (8) has no range open, so channel 8 is not started. Key 1 set to 1 marks channel 1 to be
// removed when it stops.
TEST_F(AudioCmdExecutorTest, StartAndStopListsWithRangesAndFlags) {
    CodeStream s;
    // Channels 1, then 3..5; 9 holds no sound; the flags come after the channels.
    s.command(0x114).intOperand(0, 1).intOperand(2, 3).intOperand(3, 5).intOperand(3, 8).intOperand(0, 9)
        .intOperand(1, 1).intOperand(4, 0).end();
    // An open range that is never closed adds nothing; INT_MIN.. stops at 512.
    s.command(0x115).intOperand(0, 4).intOperand(1, 250).intOperand(2, 1).end();
    // INT_MAX - 1 holds no sound, so only INT_MAX (handle 5) is stopped, and the range ends
    // cleanly at INT_MAX.
    s.command(0x115).intOperand(2, INT_MAX - 1).intOperand(3, INT_MAX).end();
    // Counted from INT_MIN, the 512 channels hold no sound, so there is no further call and
    // channel 8 stays stopped.
    s.command(0x114).intOperand(2, INT_MIN).intOperand(3, INT_MAX).end();
    s.unit(26);
    AudioCmdWorld world(s.bytes);
    for (std::int32_t channel : {1, 3, 4, 5, 8, INT_MAX}) world.manager->play(channel, 0, kEffect, 1, 0, 0);
    world.player->take();
    world.run();
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(world.player->take(), (Calls{"start 0 on", "start 1 on", "start 2 on", "start 3 on", "fade 2 0 250",
                                           "stop 5"}));
    EXPECT_TRUE(world.manager->getSound(1)->removeWhenStopped());
    EXPECT_FALSE(world.manager->getSound(8)->isPlaying());
}

// Every stream targets channel 7. In the third case volume and pitch are applied but pan is not.
// In the last case, keys 16, 17 and 21 reach the player in the order the operands come, and the
// volume of 20000 reaches it as 10000.
TEST_F(AudioCmdExecutorTest, PropertyListsFollowTheirApplyFlags) {
    const auto stream = [](const std::vector<std::pair<std::uint8_t, std::int32_t>>& operands) {
        std::vector<std::pair<std::uint8_t, std::int32_t>> all = {{0, 7}};
        all.insert(all.end(), operands.begin(), operands.end());
        return one(0x117, all);
    };
    const struct {
        Bytes code;
        Calls calls;
    } cases[] = {
        {stream({{1, 5000}, {4, 0}}), {}},
        {stream({{1, 5000}, {2, 100}, {4, 1}}), {"volume 0 5000", "pan 0 100"}},
        {stream({{4, 1}, {4, 0}, {1, 5000}, {2, 100}, {3, 30}}), {"volume 0 5000", "pitch 0 30"}},
        {stream({{21, 777}, {17, -9}, {20, 1}, {16, 20000}}), {"position 0 777", "pan 0 -9", "volume 0 10000"}},
    };
    for (const auto& c : cases) {
        AudioCmdWorld world(c.code);
        world.manager->play(7, 0, kEffect, 1, 0, 0);
        world.player->take();
        world.run();
        EXPECT_TRUE(world.ended());
        EXPECT_EQ(world.player->take(), c.calls);
    }
}

// Key 1 alone sets the volume, and adding key 2 fades to it over that time. Channel 3 holds no
// sound, so it makes no call. With no volume the command sets 10000.
TEST_F(AudioCmdExecutorTest, VolumeIsSetOrFaded) {
    CodeStream s;
    s.command(0x118).intOperand(0, 2).intOperand(1, 3000).end();
    s.command(0x118).intOperand(0, 2).intOperand(1, 500).intOperand(2, 800).end();
    s.command(0x118).intOperand(0, 3).intOperand(1, 1).end();
    s.command(0x118).intOperand(0, 2).end();
    s.unit(26);
    AudioCmdWorld world(s.bytes);
    world.manager->play(2, 0, kEffect, 1, 0, 0);
    world.player->take();
    world.run();
    EXPECT_EQ(world.player->take(), (Calls{"volume 0 3000", "fade 0 500 800", "volume 0 10000"}));
}

TEST_F(AudioCmdExecutorTest, StateIsReadIntoVariablesOnlyWithAChannel) {
    // Key 1 takes the reference to "exists" and keys 16 to 23 take those to p0..p7; key 0, when
    // present, names the channel to read.
    const auto stream = [](bool withChannel, std::int32_t channel) {
        CodeStream s;
        s.command(0x119);
        s.operand(1, memberRef(0));
        for (int property = 0; property < 8; ++property) s.operand(16 + property, memberRef(1 + property));
        if (withChannel) s.intOperand(0, channel);
        s.end().unit(26);
        return s.bytes;
    };
    const struct {
        bool withChannel;
        std::int32_t channel;
        std::int32_t exists;
        std::vector<std::int32_t> properties;
    } cases[] = {
        {true, 4, 1, {6000, 12, -3, 1, 1, 0, 44100, 22050}},
        {true, 5, 1, {500, 0, 0, 0, 0, -1, -1, -1}},
        {true, 6, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {false, 4, 9, {9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        AudioCmdWorld world(stream(c.withChannel, c.channel));
        // Channel 4 is started with volume 6000, 12 and -3, and those values come back as its
        // first three properties. Channel 5 holds a sound with a bad resource, which reads back -1
        // in its last three; channel 6 is empty and reads as 0 everywhere.
        world.manager->play(4, 0, kEffect, 6000, 12, -3);
        world.manager->replay(4, true, false);
        world.manager->play(5, 0, kBad, 500, 0, 0);
        // Every member is set to 9 first, so a member the command does not write still reads 9;
        // member 0 is the int8 "exists".
        for (int member = 0; member < 9; ++member) {
            ystvm::RefTarget t{world.vars.gameVariables().get(), 0, world.vars.gameVariables()->type().get()};
            t.selectRecordMember(member);
            if (member == 0) t.int8Ptr().store(9);
            else t.int32Ptr().store(9);
        }
        world.run();
        EXPECT_TRUE(world.ended());
        EXPECT_EQ(world.boolVariable(0), c.exists) << c.channel;
        std::vector<std::int32_t> properties;
        for (int property = 0; property < 8; ++property) properties.push_back(world.intVariable(1 + property));
        EXPECT_EQ(properties, c.properties) << c.channel << " " << c.withChannel;
    }
}

// --- waiting ----------------------------------------------------------------

// Play channel 1 (a one-shot effect) or channel 0 (looping music), wait for
// it, then prepare channel 9 so that passing the wait shows.
Bytes waitStream(std::int32_t channel, std::optional<bool> skippable, bool withChannel = true) {
    CodeStream s;
    // Channel 0 uses the looping music resource, and any other channel uses the one-shot effect.
    s.command(0x110).intOperand(0, channel).intOperand(2, channel == 0 ? kLoopBgm : kEffect).end();
    s.command(0x116);
    if (withChannel) s.intOperand(0, channel);
    if (skippable) s.intOperand(1, *skippable ? 1 : 0);
    s.end();
    // Channel 9 exists only once the wait has been passed, so hasSound(9) shows that the scenario
    // went on.
    s.command(0x112).intOperand(0, 9).intOperand(2, kVoice).end();
    s.unit(26);
    return s.bytes;
}

// With no key 1 the wait is skippable. Polls come every 50 ms: the sound ends at 120 ms and is
// still seen as playing at 149 ms, and the wait ends at the 150 ms poll.
TEST_F(AudioCmdExecutorTest, AWaitEndsOnTheFirstPollAfterTheSoundStops) {
    AudioCmdWorld world(waitStream(1, std::nullopt));
    world.run();
    ASSERT_TRUE(world.executing());
    EXPECT_TRUE(world.executor.isWaiting());
    EXPECT_TRUE(world.executor.isSkippable());
    advanceMs(world, 50);
    advanceMs(world, 50);
    EXPECT_TRUE(world.executing());
    advanceMs(world, 20);
    world.player->end(world.manager->getSound(1)->handle());
    advanceMs(world, 29);  // 149 ms
    EXPECT_TRUE(world.executing());
    advanceMs(world, 1);
    EXPECT_FALSE(world.executor.isWaiting());
    EXPECT_FALSE(world.executor.isScheduled());
    EXPECT_TRUE(world.ended());
    EXPECT_TRUE(world.manager->hasSound(9));
}

TEST_F(AudioCmdExecutorTest, AWaitWithNothingToWaitForEndsAtOnce) {
    const struct {
        const char* what;
        Bytes code;
        bool fastForward;
    } cases[] = {
        {"no channel key", waitStream(1, std::nullopt, false), false},
        {"skippable under fast forward", waitStream(1, true, true), true},
    };
    for (const auto& c : cases) {
        AudioCmdWorld world(c.code);
        // Forced fast forward is on before the wait starts, so a skippable wait passes straight
        // away.
        if (c.fastForward) world.speed->startForced();
        world.run();
        EXPECT_TRUE(world.ended()) << c.what;
        EXPECT_FALSE(world.executor.isScheduled()) << c.what;
    }

    // A sound that already ended, a channel that holds none, a sound without a handle.
    for (std::int32_t channel : {1, 2, 3}) {
        CodeStream s;
        s.command(0x116).intOperand(0, channel).end().unit(26);
        AudioCmdWorld world(s.bytes);
        world.manager->play(1, 0, kEffect, 1, 0, 0);
        world.manager->replay(1, true, false);
        world.player->end(world.manager->getSound(1)->handle());
        world.manager->play(3, 0, kBad, 1, 0, 0);
        world.manager->replay(3, true, false);
        world.run();
        EXPECT_TRUE(world.ended()) << channel;
    }

    // Not skippable, fast forward does not end it.
    AudioCmdWorld world(waitStream(1, false));
    world.speed->startForced();
    world.run();
    EXPECT_TRUE(world.executing());
}

TEST_F(AudioCmdExecutorTest, TheSkipFeedEndsOnlyASkippableWait) {
    for (bool skippable : {true, false}) {
        AudioCmdWorld world(waitStream(1, skippable));
        world.run();
        ASSERT_TRUE(world.executing());
        // A poll with no clock movement ends only the skippable wait.
        world.decoder.poll();
        world.drain();
        EXPECT_EQ(world.ended(), skippable);
        // Fast forward turned on during a wait does not end it.
        world.speed->startForced();
        advanceMs(world, 200);
        EXPECT_EQ(world.ended(), skippable);
        world.decoder.reset();  // aborts a running wait
        EXPECT_FALSE(world.executor.isWaiting());
        EXPECT_FALSE(world.executor.isScheduled());
        timers()->resetForTesting();
    }
}

TEST_F(AudioCmdExecutorTest, ASavedWaitResumesAfterLoad) {
    // channel 0 loops and is restored; channel 1 is a one-shot and is not.
    for (std::int32_t channel : {0, 1}) {
        AudioCmdWorld before(waitStream(channel, false));
        before.run();
        ASSERT_TRUE(before.executing());
        lumo::io::ByteArrayOutputStream out;
        before.manager->save(out);
        before.decoder.save(out);

        AudioCmdWorld after(waitStream(channel, false));
        after.decoder.start();
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        ASSERT_TRUE(after.manager->reset());
        ASSERT_TRUE(after.decoder.reset());
        ASSERT_TRUE(after.manager->load(in));
        ASSERT_TRUE(after.decoder.load(in));
        ASSERT_TRUE(after.decoder.afterLoad());
        after.drain();
        // The one-shot is not restored, so the loaded wait finds no sound and ends in afterLoad's
        // drain.
        if (channel == 1) {
            EXPECT_TRUE(after.ended());
            continue;
        }
        ASSERT_TRUE(after.executor.isWaiting());
        EXPECT_EQ(after.executor.waitChannel(), 0);
        EXPECT_FALSE(after.executor.isSkippable());
        after.decoder.poll();  // not skippable
        EXPECT_TRUE(after.executing());
        after.player->end(after.manager->getSound(0)->handle());
        // One 50 ms poll after the sound ends is enough to pass the wait.
        advanceMs(after, 50);
        EXPECT_TRUE(after.ended());
        EXPECT_TRUE(after.manager->hasSound(9));
    }
}

TEST_F(AudioCmdExecutorTest, ATruncatedWaitStateFailsTheLoad) {
    AudioCmdWorld world({26});
    // The states are 0, 4 and 3 bytes long, all shorter than the 5 bytes saveState writes for an
    // executor that is not waiting; each load throws and leaves no wait running.
    for (const Bytes& state : {Bytes{}, Bytes{1, 0, 0, 0}, Bytes{1, 0, 0}}) {
        lumo::io::MemoryInputStream in(state.data(), state.data() + state.size());
        EXPECT_THROW(world.executor.loadState(in, 0x116, &world.decoder.codeReader(), &world.decoder, false),
                     lumo::io::IOFormatException);
        EXPECT_FALSE(world.executor.isWaiting());
    }
    lumo::io::ByteArrayOutputStream out;
    world.executor.saveState(out);
    EXPECT_EQ(out.size(), 5u);
}

}  // namespace
}  // namespace audiocmdtest
