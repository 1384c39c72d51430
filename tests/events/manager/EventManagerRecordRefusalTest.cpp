// Damaged "EvMg" records: each is refused with false or
// lumo::io::IOFormatException, never read past its end, and never makes the
// manager allocate for a count its bytes cannot hold.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/events/manager/EventWorld.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/EventManagerRecordBuilder.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

// The enumerator order matters: outcomes are counted by static_cast<int>, so Loaded is 0, Refused
// 1 and Malformed 2.
enum class RefusalOutcome { Loaded, Refused, Malformed };

// Names are compared instead of enum values so that a failure message shows which outcome each
// case got.
const char* describe(RefusalOutcome outcome) {
    switch (outcome) {
    case RefusalOutcome::Loaded:
        return "loaded";
    case RefusalOutcome::Refused:
        return "refused";
    default:
        return "malformed";
    }
}

// Loads as the context manager does: a reset first, then the record.
RefusalOutcome load(EventManager& events, const std::vector<std::uint8_t>& record) {
    // The reset comes first, so a case never sees what the previous one loaded. Only
    // IOFormatException becomes Malformed; any other exception leaves the test.
    events.reset();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    try {
        return events.load(in) ? RefusalOutcome::Loaded : RefusalOutcome::Refused;
    } catch (const lumo::io::IOFormatException&) {
        return RefusalOutcome::Malformed;
    }
}

EventManagerRecordBuilder validStart() {
    // The shared header, before any counts; the next id is two past the first, in line with
    // validRecord's handler ids.
    return EventManagerRecordBuilder().header(1, false, EventManager::kFirstHandlerId + 2);
}

// One handler of each kind, two queued events, no parameters bound.
std::vector<std::uint8_t> validRecord() {
    // The second handler's id 5 lies beyond the header's next id.
    return validStart()
        .count(2)
        .fakeHandler(EventManager::kFirstHandlerId, kFakeEventA, 0, 1, 7)
        .fakeHandler(5, kFakeEventB, 0, 0, 7)
        .count(2)
        .fakeEvent(kFakeEventB, 7, 3)
        .fakeEvent(kFakeEventA, 8, 4)
        .nullParameters()
        .bytes();
}

class EventManagerRecordRefusalTest : public ::testing::Test {
protected:
    CodeStream code_ = CodeStream().command(tov::EventManagerCmdExecutor::kEventLoop).end();
    EventWorld world_{code_.bytes};
};

TEST_F(EventManagerRecordRefusalTest, DamagedRecords) {
    const std::string longest(EventManager::kMaxTypeNameBytes, 'N');
    // The header, a count of 2^31 - 1 and 23 zero bytes: far too few for that many handlers.
    const std::vector<std::uint8_t> fortyBytes =
        validStart().count(std::numeric_limits<std::int32_t>::max()).raw(std::vector<std::uint8_t>(23)).bytes();
    ASSERT_EQ(fortyBytes.size(), 40u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        RefusalOutcome outcome;
    };
    const Case cases[] = {
        {"the valid record", validRecord(), RefusalOutcome::Loaded},
        {"a foreign tag", ByteWriter().tag("EvMh").zeros(40).take(), RefusalOutcome::Refused},
        {"a tag cut short", ByteWriter().ascii("EvM").take(), RefusalOutcome::Malformed},
        {"state 4", EventManagerRecordBuilder().header(4, false, 0).count(0).count(0).nullParameters().bytes(),
         RefusalOutcome::Refused},
        {"state -1", EventManagerRecordBuilder().header(-1, false, 0).count(0).count(0).nullParameters().bytes(),
         RefusalOutcome::Refused},
        {"parameter count 5", validStart().count(0).count(0).nullParameters(5).bytes(), RefusalOutcome::Refused},
        {"parameter count 7", validStart().count(0).count(0).nullParameters(7).bytes(), RefusalOutcome::Refused},
        {"a handler of an unregistered kind",
         validStart().count(1).fakeHandler(1, "FAKE_C_EVENT", 0, 0, 7).count(0).nullParameters().bytes(),
         RefusalOutcome::Refused},
        {"a handler with an empty kind name", validStart().count(1).raw({1, 0, 0, 0}).name("").count(0).bytes(),
         RefusalOutcome::Refused},
        {"a handler whose name has the longest length allowed, unregistered",
         validStart().count(1).raw({1, 0, 0, 0}).name(longest).raw(std::vector<std::uint8_t>(12)).bytes(),
         RefusalOutcome::Refused},
        {"a handler name of 201 bytes",
         validStart().count(1).raw({1, 0, 0, 0}).name(longest + "N").raw(std::vector<std::uint8_t>(12)).bytes(),
         RefusalOutcome::Malformed},
        {"a name with a negative length", validStart().count(1).raw({1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}).bytes(),
         RefusalOutcome::Malformed},
        {"an event of an unregistered kind",
         validStart().count(0).count(1).fakeEvent("FAKE_C_EVENT", 7).nullParameters().bytes(), RefusalOutcome::Refused},
        {"an event name of 201 bytes",
         validStart().count(0).count(1).name(longest + "N").raw(std::vector<std::uint8_t>(28)).bytes(),
         RefusalOutcome::Malformed},
        {"a handler count of 2^31 - 1 in a 40-byte record", fortyBytes, RefusalOutcome::Malformed},
        {"a negative handler count", validStart().count(-1).count(0).nullParameters().bytes(), RefusalOutcome::Malformed},
        {"an event count beyond the bytes",
         validStart().count(0).count(1000).fakeEvent(kFakeEventA, 7).nullParameters().bytes(), RefusalOutcome::Malformed},
        {"a parameter reference the variables never saved",
         validStart().count(0).count(0).count(6).raw({0, 0, 0, 0, 0}).bytes(), RefusalOutcome::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter records the largest single allocation during the load; staying under 4096
        // bytes shows that no count read from the record decided an allocation's size.
        AllocationCounter allocations;
        EXPECT_STREQ(describe(load(*world_.events, c.record)), describe(c.outcome));
        EXPECT_LT(allocations.largest(), 4096u);
    }
}

TEST_F(EventManagerRecordRefusalTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnyEntryIsRead) {
    // Two entries of 32 bytes each: no 8 handlers fit, not even of the
    // least size (an id, a length and one byte of name).
    const std::vector<std::uint8_t> handlers = validStart()
                                                   .count(8)
                                                   .fakeHandler(1, kFakeEventA, 0, 0, 7)
                                                   .fakeHandler(2, kFakeEventA, 0, 0, 7)
                                                   .bytes();
    EXPECT_EQ(load(*world_.events, handlers), RefusalOutcome::Malformed);
    // A refused record leaves no handler from its partial read.
    EXPECT_TRUE(world_.events->handlers().empty());
    const std::vector<std::uint8_t> events =
        validStart().count(0).count(200).fakeEvent(kFakeEventA, 7).nullParameters().bytes();
    EXPECT_EQ(load(*world_.events, events), RefusalOutcome::Malformed);
    // Nor any queued event.
    EXPECT_TRUE(world_.events->queue().empty());
}

TEST_F(EventManagerRecordRefusalTest, AKindsOwnRefusalRefusesTheRecord) {
    // The same valid record is refused when its kind turns down handlers, and then when it turns
    // down events.
    world_.typeA->refuseHandlers = true;
    EXPECT_EQ(load(*world_.events, validRecord()), RefusalOutcome::Refused);
    world_.typeA->refuseHandlers = false;
    world_.typeA->refuseEvents = true;
    EXPECT_EQ(load(*world_.events, validRecord()), RefusalOutcome::Refused);
}

TEST_F(EventManagerRecordRefusalTest, EveryTruncationOfAValidRecordIsMalformed) {
    const std::vector<std::uint8_t> record = validRecord();
    ASSERT_EQ(load(*world_.events, record), RefusalOutcome::Loaded);
    // Every prefix, the empty one included, must be Malformed rather than Refused or Loaded.
    for (std::size_t size = 0; size < record.size(); ++size) {
        const std::vector<std::uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(load(*world_.events, cut), RefusalOutcome::Malformed) << size;
    }
}

TEST_F(EventManagerRecordRefusalTest, SeededMutationsAreLoadedRefusedOrMalformedNeverMore) {
    const std::vector<std::uint8_t> record = validRecord();
    // A fixed seed makes the 5000 mutations repeat on every run, so a failing index can be
    // reproduced.
    std::mt19937 rng(20261214);
    int outcomes[3] = {};
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> damaged = record;
        mutateBytes(damaged, rng);
        const RefusalOutcome outcome = load(*world_.events, damaged);
        ++outcomes[static_cast<int>(outcome)];
        if (outcome != RefusalOutcome::Loaded) continue;
        // What loads saves again and loads to the same bytes.
        lumo::io::ByteArrayOutputStream out;
        world_.events->save(out);
        const std::vector<std::uint8_t> saved(out.data(), out.data() + out.size());
        // A mutated record that loads must save to bytes that load again and save to the same
        // bytes.
        ASSERT_EQ(load(*world_.events, saved), RefusalOutcome::Loaded) << i;
        lumo::io::ByteArrayOutputStream again;
        world_.events->save(again);
        ASSERT_EQ(std::vector<std::uint8_t>(again.data(), again.data() + again.size()), saved) << i;
    }
    // At least some mutations must be turned away; otherwise the mutator damaged nothing.
    EXPECT_GT(outcomes[static_cast<int>(RefusalOutcome::Refused)] + outcomes[static_cast<int>(RefusalOutcome::Malformed)], 0);
}

}  // namespace
}  // namespace velmarin::test
