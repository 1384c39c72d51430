// The timer event source's record "TEvS" with the timers' "TIMM" and the
// event manager's "EvMg" in the game's order: round trips, held ticks that
// come back, bridges and handlers of missing timers, damaged records.

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "engine/context/ContextManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/events/timerevent/TimerEventWorld.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

// A null block maps to an empty vector, so two captures can be compared even when one is empty.
std::vector<std::uint8_t> bytesOf(const tov::ContextBlock& block) {
    return block ? std::vector<std::uint8_t>(block->data(), block->data() + block->size())
                 : std::vector<std::uint8_t>{};
}

// The holders the timer events depend on, in the game's order.
struct SavedWorld {
    // The order matters on restore. Bridges in "TEvS" name timers, and a bridge of a missing timer
    // is refused, so the timers come before the source. The event manager's handlers name timers
    // too, so it comes last.
    explicit SavedWorld(const std::vector<std::uint8_t>& code) : world(code) {
        contexts.addGameHolder(&world.variables->gameContext());
        contexts.addGameHolder(world.decoder.get());
        contexts.addGameHolder(world.timers.get());
        contexts.addGameHolder(world.source.get());
        contexts.addGameHolder(world.events.get());
    }
    TimerEventWorld world;
    tov::ContextManager contexts;
};

enum class Outcome { Loaded, Refused, Malformed };

// Resets the source first, so a case's bridges never carry into the next one.
Outcome load(tov::TimerEventSource& source, const std::vector<std::uint8_t>& record) {
    source.reset();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    try {
        return source.load(in) ? Outcome::Loaded : Outcome::Refused;
    } catch (const lumo::io::IOFormatException&) {
        return Outcome::Malformed;
    }
}

std::vector<std::uint8_t> saved(tov::TimerEventSource& source) {
    lumo::io::ByteArrayOutputStream out;
    source.save(out);
    return {out.data(), out.data() + out.size()};
}

class TimerEventRecordTest : public TimerClockTest {
protected:
    // handler_ is the offset of the handler code appended to code_. It is ready before any world
    // is built from the code.
    TimerEventRecordTest() { handler_ = addHandlerCode(code_, 1); }

    // Timer 1 holds two ticks behind a running handler; timer 4 is stopped
    // with a handler of its own.
    void fill(TimerEventWorld& w) {
        // Both timers tick every 10 ms after a 10 ms delay. Only timer 1 starts.
        w.timers->createTimer(1, 10, 10, false);
        w.timers->createTimer(4, 10, 10, false);
        w.addTimerHandler(w.events->allocateHandlerId(), 1, handler_, 5);
        w.addTimerHandler(30, 4, handler_);
        w.start();
        // The first tick at 10 ms starts the handler. Its code has not returned, so the ticks at
        // 20 and 30 ms are held as 2.
        w.timers->startTimer(1);
        advanceMs(10);
        advanceMs(10);
        advanceMs(10);
        ASSERT_EQ(w.events->state(), EventManager::kRunning);
        ASSERT_EQ(w.source->bridges().at(1)->heldTicks(), 2);
    }

    CodeStream code_ = eventLoopCode();
    std::int32_t handler_ = 0;
};

TEST_F(TimerEventRecordTest, ARoundTripWritesTheSameBytesAndTheHeldTicksComeBack) {
    SavedWorld first(code_.bytes);
    fill(first.world);
    const tov::ContextBlock block = first.contexts.captureGameContext();
    ASSERT_NE(block, nullptr);
    // "TEvS" holds two bridges. Timer 1 is running with 2 held ticks; timer 4 is not running and
    // has no count.
    EXPECT_EQ(saved(*first.world.source),
              ByteWriter().tag("TEvS").i32(2).i32(1).u8(1).i32(2).i32(4).u8(0).take());

    SavedWorld second(code_.bytes);
    // The second world is started before the restore. The restore then replaces its state.
    second.world.start();
    ASSERT_TRUE(second.contexts.restoreGameContext(block));
    // Capturing again right after the restore gives the same bytes as the first capture.
    EXPECT_EQ(bytesOf(second.contexts.captureGameContext()), bytesOf(block));
    TimerEventWorld& w = second.world;
    ASSERT_EQ(w.events->handlers().size(), 2u);
    EXPECT_EQ(w.source->handlerCount(1), 1u);
    EXPECT_EQ(w.source->bridges().at(1)->heldTicks(), 2);
    // The handler that ran returns; the two held ticks come as one event.
    w.drain();
    // kVarM ends at 11, as it does elsewhere after the handler made with 1 runs twice. The second
    // run's count parameter is 2.
    EXPECT_EQ(w.parameter(1), 2);
    EXPECT_EQ(w.intVariable(kVarM), 11);
}

// While the loop is paused, an event waits in the queue and a timer holds
// its ticks behind it. The game goes on with the event, then the ticks as
// one event; the same game saved there and loaded goes on the same way.
TEST_F(TimerEventRecordTest, AQueuedEventAndHeldTicksKeepTheirOrderAcrossARoundTrip) {
    constexpr std::int32_t kKey = 7;
    CodeStream code = eventLoopCode();
    const std::int32_t tickHandler = addHandlerCode(code, 1);
    const std::int32_t keyHandler = addHandlerCode(code, 2);
    SavedWorld first(code.bytes);
    TimerEventWorld& running = first.world;
    running.timers->createTimer(1, 10, 10, false);
    running.addTimerHandler(10, 1, tickHandler);
    running.addHandler(20, kKey, keyHandler);
    running.start();
    running.timers->startTimer(1);
    // The game is paused before the ticks at 10 and 20 ms, so both are held. The key is posted
    // after them but still queues ahead of them.
    running.pauseGame();
    advanceMs(10);
    advanceMs(10);
    running.post(kKey);
    ASSERT_EQ(running.events->state(), EventManager::kPaused);
    ASSERT_EQ(running.events->queue().size(), 1u);
    ASSERT_EQ(running.source->bridges().at(1)->heldTicks(), 2);
    // Captured while paused, with one queued event and two held ticks.
    const tov::ContextBlock block = first.contexts.captureGameContext();
    ASSERT_NE(block, nullptr);
    running.resumeGame();
    running.drain();
    // First the key handler, then one tick event with count 2.
    EXPECT_EQ(running.intVariable(kVarM), 21);
    EXPECT_EQ(running.parameter(1), 2);

    SavedWorld second(code.bytes);
    TimerEventWorld& loaded = second.world;
    loaded.start();
    ASSERT_TRUE(second.contexts.restoreGameContext(block));
    // The loaded world goes on to the same kVarM and the same count.
    loaded.drain();
    EXPECT_EQ(loaded.intVariable(kVarM), 21);
    EXPECT_EQ(loaded.parameter(1), 2);
}

TEST_F(TimerEventRecordTest, TicksHeldByAStoppedTimerAreNotSaved) {
    SavedWorld first(code_.bytes);
    fill(first.world);
    // Stopping timer 1 drops its held ticks. Bridge 1 is then saved as not running, with no count.
    first.world.timers->stopTimer(1);
    EXPECT_EQ(saved(*first.world.source),
              ByteWriter().tag("TEvS").i32(2).i32(1).u8(0).i32(4).u8(0).take());
}

TEST_F(TimerEventRecordTest, ABridgeOrAHandlerOfAMissingTimerFailsTheLoad) {
    SavedWorld first(code_.bytes);
    fill(first.world);
    const tov::ContextBlock block = first.contexts.captureGameContext();
    {
        // "TEvS" names timer 1, which this record of "TIMM" lacks.
        TimerEventWorld w(code_.bytes);
        // This world has no timer 1, so the bridge is refused with false, not thrown as malformed.
        EXPECT_EQ(load(*w.source, ByteWriter().tag("TEvS").i32(1).i32(1).u8(0).take()), Outcome::Refused);
    }
    {
        // The handler of timer 4 finds no timer.
        TimerEventWorld w(code_.bytes);
        w.timers->createTimer(1, 10, 10, false);
        lumo::io::ByteArrayOutputStream out;
        // The first world's events record includes the handler of timer 4. This world has only
        // timer 1, so the load returns false.
        first.world.events->save(out);
        const std::vector<std::uint8_t> record(out.data(), out.data() + out.size());
        w.events->reset();
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        EXPECT_FALSE(w.events->load(in));
    }
    ASSERT_NE(block, nullptr);
}

TEST_F(TimerEventRecordTest, DamagedRecords) {
    TimerEventWorld w(code_.bytes);
    w.timers->createTimer(7, 10, 10, false);
    // One running bridge for timer 7 with 3 held ticks.
    const std::vector<std::uint8_t> valid = ByteWriter().tag("TEvS").i32(1).i32(7).u8(1).i32(3).take();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        Outcome outcome;
    };
    const Case cases[] = {
        {"the valid record", valid, Outcome::Loaded},
        {"a foreign tag", ByteWriter().tag("TEvT").i32(0).take(), Outcome::Refused},
        {"a negative count", ByteWriter().tag("TEvS").i32(-3).take(), Outcome::Malformed},
        {"a count of 2^31 - 1 with one bridge",
         ByteWriter().tag("TEvS").i32(std::numeric_limits<std::int32_t>::max()).i32(7).u8(0).take(),
         Outcome::Malformed},
        {"three bridges counted, two there",
         ByteWriter().tag("TEvS").i32(3).i32(7).u8(0).i32(7).u8(0).take(), Outcome::Malformed},
        {"a running bridge without its ticks", ByteWriter().tag("TEvS").i32(1).i32(7).u8(1).take(),
         Outcome::Malformed},
        {"a missing timer", ByteWriter().tag("TEvS").i32(1).i32(8).u8(0).take(), Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationCounter allocations;
        EXPECT_EQ(load(*w.source, c.record), c.outcome);
        EXPECT_LT(allocations.largest(), 4096u);
        // A count the bytes cannot hold is refused before any bridge is read.
        if (c.outcome == Outcome::Malformed) { EXPECT_TRUE(w.source->bridges().empty()); }
        w.timers->deleteTimer(7);  // a loaded bridge goes with its timer
        w.timers->createTimer(7, 10, 10, false);
    }
    // Every shorter prefix of the valid record is Malformed, including the empty one.
    for (std::size_t size = 0; size < valid.size(); ++size) {
        const std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(load(*w.source, cut), Outcome::Malformed) << size;
    }
    // The fixed seed 1031 makes the 5000 mutations repeatable.
    std::mt19937 rng(1031);
    int refused = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> damaged = valid;
        mutateBytes(damaged, rng);
        // Before every load, a fresh running timer 7 replaces the old one with its bridge. A
        // stopped timer's held ticks are not saved, so the re-save below would lose them.
        w.timers->deleteTimer(7);
        w.timers->createTimer(7, 10, 10, false);
        w.timers->startTimer(7);
        const Outcome outcome = load(*w.source, damaged);
        if (outcome != Outcome::Loaded) {
            ++refused;
            continue;
        }
        const std::vector<std::uint8_t> again = saved(*w.source);
        // The same fresh running timer 7 before reloading the re-saved bytes, so both loads start
        // alike.
        w.timers->deleteTimer(7);
        w.timers->createTimer(7, 10, 10, false);
        w.timers->startTimer(7);
        ASSERT_EQ(load(*w.source, again), Outcome::Loaded) << i;
        ASSERT_EQ(saved(*w.source), again) << i;
    }
    // At least one mutation must be rejected.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace velmarin::test
