/*
 * Tests the wait command between two text units by running a real decoder. Each WaitWorld builds
 * an in-memory scenario "A ; wait ; B ; end" and puts the wait executor and a text-recording mock
 * on one decoder. The fixture moves time by advancing a fake clock, running the global timer tasks
 * that became due, then draining the decoder. The cases cover waits with no positive time, skips
 * and unskippable waits, forced fast-forward, pause and abort, the largest duration, and saving
 * and loading the wait's state. The global timer manager is reset around each test because its
 * tasks outlive any one world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/WaitCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/decoder/Decoder.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tov::WaitCmdExecutor;
using velmarin::test::CodeStream;

// Nanoseconds per millisecond: remaining times are read in nanoseconds, so 700 ms left is 700 *
// kMs = 700,000,000.
constexpr std::int64_t kMs = 1000000;

lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }

// A ; wait with the given operands ; B ; end. The text executor records the
// text the scenario went through.
Bytes waitBetweenTexts(const std::vector<std::pair<std::uint8_t, std::int32_t>>& operands) {
    CodeStream s;
    s.bytes.reserve(64);
    // Text A, then the wait command, followed by each (key, value) int operand, the operand end,
    // text B and the end unit.
    s.unit('A').command(0x3C);
    for (const auto& [key, value] : operands) s.intOperand(key, value);
    s.end().unit('B').unit(26);
    return s.bytes;
}

// One game run: the scenario held in memory, the decoder, and the two executors it dispatches to.
class WaitWorld {
public:
    explicit WaitWorld(const Bytes& code)
        : reader(velmarin::test::scenarioInMemory(
              velmarin::test::ScenarioBuilder().codePages(932, 932, 1200).code(code).build())) {
        decoder.addExecutor(&wait);
        decoder.addExecutor(&text);
    }
    // The destructor body runs before the members are destroyed, so messages posted during the
    // test are handled while the decoder and executors still exist.
    ~WaitWorld() { lumo::core::MessagePump::getInstance()->process(); }

    void drain() { velmarin::test::drainDecoder(decoder, *timer); }
    void run() {
        decoder.start();
        drain();
    }
    std::u16string visited() const {
        return text.allText();
    }
    // True only while the decoder's running command is the wait, so it turns false once B has run.
    bool waiting() const { return decoder.runningCode() == WaitCmdExecutor::kWait; }

    // Members are initialised in declaration order, and marks and decoder dereference reader, so
    // reader must stay first; speed must come before wait, which takes it.
    std::unique_ptr<tov::SecReader> reader;
    tov::CpmCheckList marks{*reader};
    std::shared_ptr<tov::ExecSpeed> speed = std::make_shared<tov::ExecSpeed>(marks);
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder{nullptr, nullptr, reader.get(), timer};
    WaitCmdExecutor wait{speed};
    velmarin::test::MockCodeCmdExecutor text{{-1}};
};

class WaitCmdExecutorTest : public testing::Test {
protected:
    // Timer tasks live in a process-wide manager, so each test starts and ends with none left
    // over.
    void SetUp() override { timers()->resetForTesting(); }
    void TearDown() override { timers()->resetForTesting(); }

    // Moves the clock on, runs the timer tasks that became due, then the decoder.
    void advanceMs(WaitWorld& world, std::uint64_t ms) {
        clock.advanceMs(ms);
        timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
        world.drain();
    }
    // Steps to just before the end of the wait and over it.
    void expectEndsAfter(WaitWorld& world, std::uint64_t ms, const char* label) {
        // At ms - 1 the wait still runs and only A was visited; one more millisecond ends it, B
        // runs and the executor returns to idle.
        advanceMs(world, ms - 1);
        EXPECT_TRUE(world.waiting()) << label;
        EXPECT_EQ(world.visited(), u"A") << label;
        advanceMs(world, 1);
        EXPECT_EQ(world.visited(), u"AB") << label;
        EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kIdle) << label;
    }

    velmarin::test::FakeClock clock;
};

TEST_F(WaitCmdExecutorTest, NoPositiveDurationFinishesInTheSameStep) {
    // None of these lists gives key 0 a positive time (missing, zero, negative, or the smallest
    // int beside other operands), so B must run within run() and no timer may be scheduled.
    for (const auto& operands : std::vector<std::vector<std::pair<std::uint8_t, std::int32_t>>>{
             {}, {{0, 0}}, {{0, -5}}, {{0, INT32_MIN}, {1, 1}, {2, 0}}}) {
        WaitWorld world(waitBetweenTexts(operands));
        world.run();
        EXPECT_EQ(world.visited(), u"AB") << operands.size();
        EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kIdle);
        EXPECT_FALSE(world.wait.isScheduled());
    }
}

TEST_F(WaitCmdExecutorTest, RunsItsTimeAndASkipEndsItUnlessUnskippable) {
    // An extra operand beside the duration still ends the wait after exactly 1000 ms.
    WaitWorld world(waitBetweenTexts({{0, 1000}, {7, 3}}));
    world.run();
    ASSERT_EQ(world.wait.state(), WaitCmdExecutor::kWaiting);
    expectEndsAfter(world, 1000, "plain");

    WaitWorld skipped(waitBetweenTexts({{0, 1000}}));
    skipped.run();
    advanceMs(skipped, 10);
    // The poll delivers the skip 10 ms in, which ends a skippable wait at once and cancels its
    // timer.
    skipped.decoder.poll();
    skipped.drain();
    EXPECT_EQ(skipped.visited(), u"AB");
    EXPECT_FALSE(skipped.wait.isScheduled());

    WaitWorld unskippable(waitBetweenTexts({{0, 1000}, {2, 0}}));
    unskippable.run();
    advanceMs(unskippable, 10);
    unskippable.decoder.poll();
    unskippable.drain();
    // Operand 2 at 0 makes the skip do nothing, so the wait still ends at 1000 ms in total: 10
    // already gone plus 990.
    expectEndsAfter(unskippable, 990, "unskippable");
}

TEST_F(WaitCmdExecutorTest, FastForwardDropsOnlyWaitsASkipCouldEnd) {
    struct Case {
        std::vector<std::pair<std::uint8_t, std::int32_t>> operands;
        bool waits;
        bool skipEnds;
    };
    // The rows say whether the wait still runs under forced fast-forward and whether a skip then
    // ends it. A lone duration is dropped. With operand 1 at 1 it waits and a skip ends it. An
    // unskippable one waits its full time. Operand 1 at 0 with operand 2 at 1 is dropped.
    const Case cases[] = {
        {{{0, 1000}}, false, false},
        {{{0, 1000}, {1, 1}}, true, true},
        {{{0, 1000}, {2, 0}}, true, false},
        {{{0, 1000}, {1, 0}, {2, 1}}, false, false},
    };
    for (const Case& c : cases) {
        WaitWorld world(waitBetweenTexts(c.operands));
        world.speed->startForced();
        // startForced must leave the speed out of kOff, or the rows would test plain waits.
        ASSERT_NE(world.speed->getMode(), tov::ExecSpeed::kOff);
        world.run();
        const std::string label = std::to_string(c.operands.size());
        if (!c.waits) {
            EXPECT_EQ(world.visited(), u"AB") << label;
            continue;
        }
        // The full time, unless a skip may end it.
        advanceMs(world, 999);
        ASSERT_TRUE(world.waiting()) << label;
        // The skip arrives at 999 ms, one millisecond before the timer would end the wait.
        world.decoder.poll();
        world.drain();
        if (c.skipEnds) {
            EXPECT_EQ(world.visited(), u"AB") << label;
        } else {
            expectEndsAfter(world, 1, label.c_str());
        }
        // Clears this row's timer tasks before the next world is built.
        timers()->resetForTesting();
    }
}

TEST_F(WaitCmdExecutorTest, PauseFreezesTheTimeLeftAndIgnoresSkips) {
    WaitWorld world(waitBetweenTexts({{0, 1000}}));
    world.run();
    advanceMs(world, 300);
    // Paused 300 ms into 1000, so 700 ms are frozen and the timer is cancelled.
    world.decoder.onPause({});
    EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kPaused);
    EXPECT_EQ(world.wait.remainingNs(), 700 * kMs);
    EXPECT_FALSE(world.wait.isScheduled());
    // Neither 5000 ms more nor a skip changes a paused wait.
    advanceMs(world, 5000);
    world.decoder.poll();
    world.drain();
    EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kPaused);
    EXPECT_EQ(world.wait.remainingNs(), 700 * kMs);
    world.decoder.onResume({});
    // Resuming schedules the frozen 700 ms afresh from the current clock.
    expectEndsAfter(world, 700, "resumed");

    // An abort ends it in any state.
    WaitWorld aborted(waitBetweenTexts({{0, 1000}, {2, 0}}));
    aborted.run();
    aborted.decoder.onPause({});
    // An abort while paused returns the wait to idle but leaves the decoder paused; B runs only
    // after the resume.
    aborted.wait.abort();
    EXPECT_EQ(aborted.wait.state(), WaitCmdExecutor::kIdle);
    EXPECT_EQ(aborted.decoder.state(), tov::Decoder::kPaused);
    aborted.decoder.onResume({});
    aborted.drain();
    EXPECT_EQ(aborted.visited(), u"AB");
}

TEST_F(WaitCmdExecutorTest, TheLongestWaitIsScheduledWithoutWrapping) {
    // INT32_MAX ms is 2,147,483,647,000,000 ns, which fits in int64 but not in 32 bits. That is
    // about 24.8 days, so a full day later the wait still runs.
    WaitWorld world(waitBetweenTexts({{0, INT32_MAX}}));
    world.run();
    ASSERT_TRUE(world.wait.isScheduled());
    EXPECT_EQ(world.wait.remainingNs(), std::int64_t{INT32_MAX} * kMs);
    advanceMs(world, 24 * 3600 * 1000);
    EXPECT_TRUE(world.waiting());
}

Bytes saveDecoder(WaitWorld& world) {
    lumo::io::ByteArrayOutputStream out;
    world.decoder.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// Loads the record into a fresh game of the same scenario, the way a game is.
void loadDecoder(WaitWorld& world, const Bytes& saved) {
    // The decoder is cleared before the record is read, as for a game already under way; both load
    // and afterLoad must report success.
    world.decoder.reset();
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    ASSERT_TRUE(world.decoder.load(in));
    ASSERT_TRUE(world.decoder.afterLoad());
}

TEST_F(WaitCmdExecutorTest, ASavedWaitGoesOnWithTheTimeItHadLeft) {
    const Bytes code = waitBetweenTexts({{0, 1000}, {2, 0}});
    Bytes saved;
    {
        WaitWorld world(code);
        world.run();
        advanceMs(world, 400);
        saved = saveDecoder(world);
        // The state ends the record: unskippable, 600 ms.
        const Bytes state(saved.end() - 9, saved.end());
        lumo::io::MemoryInputStream in(state.data() + 1, state.data() + state.size());
        // Byte 0 is the skippable flag, 0 here since operand 2 is 0. The next eight bytes are the
        // remaining time: 1000 - 400 = 600 ms.
        EXPECT_EQ(state[0], 0);
        EXPECT_EQ(lumo::io::readInt64(in), 600 * kMs);
    }
    WaitWorld loaded(code);
    // The fresh game is started before loading, as a running game would be.
    loaded.decoder.start();
    loadDecoder(loaded, saved);
    EXPECT_EQ(loaded.wait.state(), WaitCmdExecutor::kWaiting);
    EXPECT_FALSE(loaded.wait.isSkippable());
    // The fresh game never ran A itself, so the recorder is seeded with it for expectEndsAfter's
    // checks of "A" then "AB".
    loaded.text.texts = {u"A"};
    expectEndsAfter(loaded, 600, "loaded");
}

TEST_F(WaitCmdExecutorTest, AWaitSavedWhilePausedLoadsPausedWithItsFrozenTime) {
    const Bytes code = waitBetweenTexts({{0, 1000}});
    Bytes saved;
    {
        WaitWorld world(code);
        world.run();
        advanceMs(world, 400);
        world.decoder.onPause({});
        // Time passing while paused must not reduce the 600 ms left at the pause.
        advanceMs(world, 3000);
        saved = saveDecoder(world);
    }
    WaitWorld loaded(code);
    loaded.decoder.start();
    // The receiving decoder is paused before loading so that the wait comes back paused with its
    // frozen time.
    loaded.decoder.onPause({});
    loadDecoder(loaded, saved);
    EXPECT_EQ(loaded.wait.state(), WaitCmdExecutor::kPaused);
    EXPECT_TRUE(loaded.wait.isSkippable());
    EXPECT_EQ(loaded.wait.remainingNs(), 600 * kMs);
    advanceMs(loaded, 2000);
    EXPECT_TRUE(loaded.waiting());
    loaded.decoder.onResume({});
    loaded.text.texts = {u"A"};
    expectEndsAfter(loaded, 600, "resumed after load");
}

// A wait state record in the layout checked above: one flag byte, then the remaining nanoseconds
// as an int64.
Bytes waitRecord(int skippable, std::int64_t remaining) {
    lumo::io::ByteArrayOutputStream out;
    out.write(skippable);
    lumo::io::writeInt64(out, remaining);
    return Bytes(out.data(), out.data() + out.size());
}

TEST_F(WaitCmdExecutorTest, DamagedRecordsAreRefusedAndANegativeTimeLoadsAsZero) {
    WaitWorld world(waitBetweenTexts({{0, 1000}}));
    world.decoder.start();
    const Bytes full = waitRecord(7, -50 * kMs);
    // Every proper prefix of the record, 0 through 8 bytes, must throw and leave the executor
    // idle.
    for (std::size_t length = 0; length < full.size(); ++length) {
        lumo::io::MemoryInputStream in(full.data(), full.data() + length);
        EXPECT_THROW(world.wait.loadState(in, 0x3C, &world.decoder.codeReader(), &world.decoder, false),
                     lumo::io::IOFormatException)
            << length;
        EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kIdle);
    }
    // The wait is made the decoder's running command before the full record is loaded.
    world.decoder.beginCommand(0x3C, &world.wait, 1);
    lumo::io::MemoryInputStream in(full.data(), full.data() + full.size());
    world.wait.loadState(in, 0x3C, &world.decoder.codeReader(), &world.decoder, false);
    EXPECT_TRUE(world.wait.isSkippable());
    // The flag 7 reads as skippable, and the -50 ms time loads as 0.
    EXPECT_EQ(world.wait.remainingNs(), 0);
    // Due at once: the next timer pass completes the command.
    timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
    EXPECT_EQ(world.wait.state(), WaitCmdExecutor::kIdle);
    EXPECT_EQ(world.decoder.state(), tov::Decoder::kRunning);
}

}  // namespace
