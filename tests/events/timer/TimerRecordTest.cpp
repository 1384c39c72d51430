// The timers' record "TIMM": round trips, the time a paused timer kept, a
// game saved and loaded while paused whose timers wait for the resume, and
// damaged records refused cleanly.

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "events/timer/TimerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/text/Utf8.h"
#include "tests/events/timer/TimerClock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {
namespace {

using tov::TimerManager;

// The three ways a load can end: load returned true, load returned false, or it threw
// IOFormatException.
enum class Outcome { Loaded, Refused, Malformed };

// Resets the manager first, so each record is read into an empty set of timers and leftovers from
// the last case cannot mask a failure. Exceptions other than IOFormatException pass through to the
// test.
Outcome load(TimerManager& timers, const std::vector<std::uint8_t>& record) {
    timers.reset();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    try {
        return timers.load(in) ? Outcome::Loaded : Outcome::Refused;
    } catch (const lumo::io::IOFormatException&) {
        return Outcome::Malformed;
    }
}

std::vector<std::uint8_t> saved(TimerManager& timers) {
    lumo::io::ByteArrayOutputStream out;
    timers.save(out);
    // The bytes are copied into a vector so that whole records can be compared with EXPECT_EQ.
    return {out.data(), out.data() + out.size()};
}

// A record of a stopped timer 2 and a running fixed-rate timer 9.
std::vector<std::uint8_t> validRecord() {
    // Layout: the tag, a count, then for each timer its id, delay, interval, a fixed-rate byte and
    // a running byte. Only a running timer also has an i64 of nanoseconds left to its tick. Timer
    // 9 was started with a 40 ms delay and saved 25 ms later, so 15 ms remain.
    return ByteWriter()
        .tag("TIMM")
        .i32(2)
        .i32(2).i32(10).i32(0).u8(0).u8(0)
        .i32(9).i32(40).i32(25).u8(1).u8(1).i64(15 * kMs)
        .take();
}

// The manager is a plain member. Each test drives it through the fixture's clock, advanceMs and
// step.
class TimerRecordTest : public TimerClockTest {
protected:
    TimerManager timers;
};

// Timer 9 is created before timer 2, yet the expected record lists timer 2 first. After 25 ms of
// timer 9's 40 ms delay, its record keeps 15 ms in nanoseconds.
TEST_F(TimerRecordTest, TheRecordHoldsEachTimerInAscendingIdAndARoundTripKeepsTheBytes) {
    timers.createTimer(9, 40, 25, true);
    timers.createTimer(2, 10, 0, false);
    timers.startTimer(9);
    advanceMs(25);
    const std::vector<std::uint8_t> record = saved(timers);
    EXPECT_EQ(record, validRecord());

    TimerManager loaded;
    // A fresh manager must accept the record.
    ASSERT_EQ(load(loaded, record), Outcome::Loaded);
    // Saving at once gives the same bytes, so the 15 ms left came back unchanged.
    EXPECT_EQ(saved(loaded), record);
    const auto timer = loaded.findTimer(9);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(timer->isFixedRate());
    EXPECT_FALSE(loaded.findTimer(2)->isRunning());
    // Both the original and the loaded timer tick 15 ms from now.
    TickRecorder recorder(clock);
    timer->addListener(&recorder);
    // Counted from the load, the tick is due after exactly 15 ms: nothing at 14 ms, one tick at 15
    // ms.
    advanceMs(14);
    EXPECT_TRUE(recorder.ticks.empty());
    advanceMs(1);
    EXPECT_EQ(recorder.ticks.size(), 1u);
    timers.deleteAllTimers();
}

// Started with a 1000 ms delay and paused at 700 ms, the timer keeps 300 ms. The 5000 ms spent
// paused must not use any of it up.
TEST_F(TimerRecordTest, APausedTimerSavesTheTimeItKept) {
    timers.createTimer(1, 1000, 0, false);
    timers.startTimer(1);
    advanceMs(700);
    timers.onPause({});
    // Long past the due time the pause held off.
    advanceMs(5000);
    const std::vector<std::uint8_t> record = saved(timers);
    // Expected record: one timer, id 1, delay 1000, interval 0, not fixed-rate, running, with 300
    // ms in nanoseconds.
    EXPECT_EQ(record, ByteWriter().tag("TIMM").i32(1).i32(1).i32(1000).i32(0).u8(0).u8(1).i64(300 * kMs).take());
}

TEST_F(TimerRecordTest, LoadedWhilePausedTimersWaitForTheResume) {
    // The manager is paused before the load, so the timers that come in running come in paused.
    timers.onPause({});
    ASSERT_EQ(load(timers, validRecord()), Outcome::Loaded);
    const auto timer = timers.findTimer(9);
    EXPECT_TRUE(timer->isPaused());
    // A paused timer saves the time it holds, so the record comes out byte for byte as it went in.
    EXPECT_EQ(saved(timers), validRecord());
    TickRecorder recorder(clock);
    timer->addListener(&recorder);
    // A whole second paused brings no tick. After the resume, the 15 ms are counted from the
    // resume.
    advanceMs(1000);
    EXPECT_TRUE(recorder.ticks.empty());
    timers.onResume({});
    advanceMs(14);
    EXPECT_TRUE(recorder.ticks.empty());
    advanceMs(1);
    EXPECT_EQ(recorder.ticks.size(), 1u);
}

// The game is paused (count 1) with a timer 300 ms from its tick; the game
// is saved to a file and loaded from it through the context manager.
TEST_F(TimerRecordTest, AGameSavedAndLoadedWhilePausedKeepsItsTimerStillUntilTheResume) {
    // The pause state and the context manager are given only the raw pointer. The shared object
    // must outlive both, and the listener is removed at the end.
    auto shared = std::make_shared<TimerManager>();
    tov::PauseState pause;
    pause.addListener(shared.get());
    tov::ContextManager contexts;
    contexts.addGameHolder(shared.get());
    TempDir folder;
    // The temporary folder's path, with a trailing slash, is decoded to the UTF-16 name the
    // context manager takes.
    contexts.setContextDirectory(lumo::text::decodeFileName(folder.path() + "/"));
    const std::u16string path = contexts.makeSlotFilePath(1);

    shared->createTimer(5, 1000, 0, false);
    shared->startTimer(5);
    advanceMs(700);
    // pumpMessages runs between pause() and the count check and save, so the manager has been
    // paused by then.
    pause.pause();
    pumpMessages();
    ASSERT_EQ(pause.pauseCount(), 1);
    // 2000 ms before the save and 2000 ms after it, then 10000 ms after the load, all fall inside
    // the pause. The 300 ms left at the pause stay untouched.
    advanceMs(2000);
    ASSERT_TRUE(contexts.saveCurrentGame(path));
    advanceMs(2000);
    ASSERT_TRUE(contexts.loadGame(path));

    const auto timer = shared->findTimer(5);
    ASSERT_NE(timer, nullptr);
    TickRecorder recorder(clock);
    timer->addListener(&recorder);
    advanceMs(10000);
    EXPECT_TRUE(recorder.ticks.empty());
    pause.resume();
    pumpMessages();
    // 300 ms after the resume: nothing at 299 ms, the tick at 300 ms.
    advanceMs(299);
    EXPECT_TRUE(recorder.ticks.empty());
    advanceMs(1);
    EXPECT_EQ(recorder.ticks.size(), 1u);
    pause.removeListener(shared.get());
}

TEST_F(TimerRecordTest, DamagedRecords) {
    // The body of one timer without a tag: id 3, delay 0, interval 0, not fixed-rate, stopped.
    // Cases prepend their own tag and count.
    const std::vector<std::uint8_t> oneStopped = ByteWriter().i32(3).i32(0).i32(0).u8(0).u8(0).take();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        Outcome outcome;
    };
    const Case cases[] = {
        {"the valid record", validRecord(), Outcome::Loaded},
        {"a foreign tag", ByteWriter().tag("TIMN").i32(0).take(), Outcome::Refused},
        {"a tag cut short", ByteWriter().ascii("TIM").take(), Outcome::Malformed},
        {"no count", ByteWriter().tag("TIMM").take(), Outcome::Malformed},
        {"a negative count", ByteWriter().tag("TIMM").i32(-1).take(), Outcome::Malformed},
        {"a count of 2^31 - 1 with one timer",
         ByteWriter().tag("TIMM").i32(std::numeric_limits<std::int32_t>::max()).bytes(oneStopped).take(),
         Outcome::Malformed},
        {"two timers counted, one there", ByteWriter().tag("TIMM").i32(2).bytes(oneStopped).take(),
         Outcome::Malformed},
        {"a running timer without its time", ByteWriter().tag("TIMM").i32(1).i32(3).i32(0).i32(5).u8(0).u8(1).take(),
         Outcome::Malformed},
        {"the same id twice: the first stays",
         ByteWriter().tag("TIMM").i32(2).bytes(oneStopped).i32(3).i32(7).i32(7).u8(1).u8(0).take(), Outcome::Loaded},
        {"times at the ends of the range",
         ByteWriter().tag("TIMM").i32(2)
             .i32(1).i32(0).i32(5).u8(1).u8(1).i64(std::numeric_limits<std::int64_t>::max())
             .i32(2).i32(0).i32(5).u8(0).u8(1).i64(std::numeric_limits<std::int64_t>::min())
             .take(),
         Outcome::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationCounter allocations;
        EXPECT_EQ(load(timers, c.record), c.outcome);
        // The largest single allocation stays under 4096 bytes in every case. A count of 2^31 - 1
        // therefore never makes the loader reserve space for that many timers.
        EXPECT_LT(allocations.largest(), 4096u);
        // A count the bytes cannot hold is refused before any timer is read.
        if (c.outcome == Outcome::Malformed) { EXPECT_TRUE(timers.timers().empty()); }
    }
    // cases[8] holds id 3 twice. The first entry, with delay 0, must win over the later one with
    // delay 7.
    ASSERT_EQ(load(timers, cases[8].record), Outcome::Loaded);
    EXPECT_EQ(timers.findTimer(3)->delayMs(), 0);
    // cases[9] schedules running timers with the largest and smallest 64-bit times left.
    ASSERT_EQ(load(timers, cases[9].record), Outcome::Loaded);
    advanceMs(1);  // the extreme times schedule without overflow
    timers.deleteAllTimers();
}

TEST_F(TimerRecordTest, EveryTruncationIsMalformedAndSeededMutationsAreRefusedCleanly) {
    const std::vector<std::uint8_t> record = validRecord();
    // Every prefix shorter than the record is Malformed. This includes size 0, so a missing tag is
    // a format error, unlike a wrong tag.
    for (std::size_t size = 0; size < record.size(); ++size) {
        const std::vector<std::uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(load(timers, cut), Outcome::Malformed) << size;
    }
    // The fixed seed 1021 makes the 5000 mutations the same on every run.
    std::mt19937 rng(1021);
    int refused = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> damaged = record;
        mutateBytes(damaged, rng);
        const Outcome outcome = load(timers, damaged);
        // Refused and Malformed both count as rejections here.
        if (outcome != Outcome::Loaded) {
            ++refused;
            continue;
        }
        // What loads saves and loads again to the same bytes.
        const std::vector<std::uint8_t> again = saved(timers);
        ASSERT_EQ(load(timers, again), Outcome::Loaded) << i;
        ASSERT_EQ(saved(timers), again) << i;
        // One main-loop pass runs with whatever timers the damaged record loaded.
        step();
    }
    // At least one mutation must be rejected, so the mutator reaches the checks.
    EXPECT_GT(refused, 0);
    timers.deleteAllTimers();
}

}  // namespace
}  // namespace velmarin::test
