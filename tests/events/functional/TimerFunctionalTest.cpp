// "Timer" functional handlers: the call into the scenario's exported
// dispatch function with the timer id and the lateness in milliseconds, the
// scenario without exports, a fault of the scenario's code contained in the
// tick, handlers left behind by their timers, the natives, and the record
// "FEHM".

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/functional/TimerFunctionalEventHandler.h"
#include "events/timer/TimerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/vars/VariableManager.h"
#include "tests/events/timer/TimerClock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/LogCapture.h"
#include "tests/support/VmAssembler.h"

namespace velmarin::test {
namespace {

using tov::FunctionalEventHandlerManager;
using tov::TimerFunctionalEventHandler;
using tov::TimerFunctionalEventHandlerType;

// Members after n, d, flag and m: the lateness in ms.
constexpr int kVarLate = 4;

// Emits assembly that pushes a reference to the game-variable member, copies the slot depth places
// down with PICK and stores it there as an int32. Depth counts the just-pushed reference, so with
// the entry stack of object, timer id, milliseconds and return position, depth 3 reaches the timer
// id and depth 2 the milliseconds. Each STORE_I32 takes the reference and the copy off again, so
// the second store sees the same stack as the first.
std::string storeArgument(int member, int depth) {
    return gameVariableRef(member) + "\nPICK " + std::to_string(depth) + "\nSTORE_I32\n";
}

// 0: "__std_stop_exec"; then a dispatch function that writes the timer id
// into n, the lateness into the member after m and counts its calls in m;
// then one that faults at once.
struct ScenarioCode {
    // Lays out one code image: HALT at offset 0, which becomes the stop function, the dispatch
    // body right after it, then a lone 0 byte for the faulty entry. dispatch and faulty hold those
    // byte offsets, so each depends on the sizes of what comes before it.
    ScenarioCode() {
        bytes = assembleVm("HALT");
        dispatch = static_cast<std::int32_t>(bytes.size());
        // On entry: object, timer id, milliseconds, return position.
        const std::vector<std::uint8_t> body =
            assembleVm(storeArgument(kVarN, 3) + storeArgument(kVarLate, 2) + gameVariableRef(kVarM) + "\n" +
                       gameVariableRef(kVarM) + "\nLOAD_I32\nPUSH_I32 1\nADD_I32\nSTORE_I32\nRETURN");
        bytes.insert(bytes.end(), body.begin(), body.end());
        faulty = static_cast<std::int32_t>(bytes.size());
        bytes.push_back(0);  // no instruction
    }
    // The whole image handed to the scenario; the exported entries are offsets into it.
    std::vector<std::uint8_t> bytes;
    std::int32_t dispatch = 0;
    std::int32_t faulty = 0;
};

// None exports nothing. Dispatch and Faulty export the dispatch entry at the matching offset
// together with the stop function. NoStop exports the dispatch function alone.
enum class Exports { None, Dispatch, Faulty, NoStop };

// The "late" game variable is pushed before the switch, so every world, None included, has the
// member that intVariable(kVarLate) reads.
ScenarioAdditions additionsFor(const ScenarioCode& code, Exports exports) {
    ScenarioAdditions additions;
    additions.gameVariables.push_back({"late", TypeNode::reference(0)});
    std::vector<std::pair<std::string, OptionNode>> functions;
    switch (exports) {
    // No EXPORT_FUNS option is added at all.
    case Exports::None: return additions;
    case Exports::Dispatch:
        functions.push_back({"__std_dispatch_timer_event", OptionNode::integer(code.dispatch)});
        break;
    case Exports::Faulty:
        functions.push_back({"__std_dispatch_timer_event", OptionNode::integer(code.faulty)});
        break;
    // Returns before the stop function is added, so the map holds only the dispatch entry; the
    // tests expect no call in this case either.
    case Exports::NoStop:
        functions.push_back({"__std_dispatch_timer_event", OptionNode::integer(code.dispatch)});
        additions.options.push_back({"EXPORT_FUNS", OptionNode::map(std::move(functions))});
        return additions;
    }
    // Dispatch and Faulty reach here, and offset 0, the HALT, becomes the stop function.
    functions.push_back({"__std_stop_exec", OptionNode::integer(0)});
    additions.options.push_back({"EXPORT_FUNS", OptionNode::map(std::move(functions))});
    return additions;
}

// Members are built in declaration order, and the initializers rely on it. code must come before
// reader, whose scenario is made from code.bytes. natives, variables, reader and timers must come
// before type, which is handed all four.
class FunctionalWorld {
public:
    explicit FunctionalWorld(Exports exports = Exports::Dispatch)
        : reader(executorScenario(code.bytes, additionsFor(code, exports))),
          variables(std::make_unique<tov::VariableManager>(*reader)),
          timers(std::make_shared<tov::TimerManager>()),
          manager(std::make_shared<FunctionalEventHandlerManager>()),
          type(std::make_shared<TimerFunctionalEventHandlerType>(*variables, natives, *reader, timers)) {
        // The type is registered before the natives are set up; the timer natives are given the
        // type itself as well as the manager.
        manager->addType(type);
        tov::initFunctionalEventHandlerFunctions(natives, manager);
        tov::initTimerFunctionalEventHandlerFunctions(natives, manager, type);
    }
    // Handlers are removed before the timers are deleted; the natives test shows that removing
    // every handler also empties its timer's listener list.
    ~FunctionalWorld() {
        manager->reset();
        timers->deleteAllTimers();
    }

    // A handler of the timer over a new string object, added under the id.
    std::shared_ptr<TimerFunctionalEventHandler> add(std::int32_t id, std::int32_t timerId) {
        const ystvm::ObjectPtr object = variables->newString(u"handler");
        // createHandler may give null, which callers check. add still returns the new handler when
        // addHandler keeps an older one under the same id.
        auto handler = type->createHandler(type->makeObjectRef(object.get()), timerId);
        manager->addHandler(id, handler);
        return handler;
    }
    std::int32_t intVariable(int member) const {
        // Points a reference target at the start of the game-variable record, moves it to the
        // member's field and reads it as an int32.
        ystvm::RefTarget target{variables->gameVariables().get(), 0, variables->gameVariables()->type().get()};
        target.selectRecordMember(static_cast<std::uint32_t>(member));
        return target.int32Ptr().load();
    }
    // Only the handler manager's bytes, without the variables; tests index into these directly.
    std::vector<std::uint8_t> record() {
        lumo::io::ByteArrayOutputStream out;
        manager->save(out);
        return {out.data(), out.data() + out.size()};
    }

    ScenarioCode code;
    std::unique_ptr<tov::SecReader> reader;
    std::unique_ptr<tov::VariableManager> variables;
    tov::NativeFunctionManager natives;
    std::shared_ptr<tov::TimerManager> timers;
    std::shared_ptr<FunctionalEventHandlerManager> manager;
    std::shared_ptr<TimerFunctionalEventHandlerType> type;
};

// Saves the variables and the handlers of one world and loads them into the
// other, as the context manager does.
bool transfer(FunctionalWorld& from, FunctionalWorld& to) {
    // Writes the variables first and the handlers after, and reads them back in that same order.
    lumo::io::ByteArrayOutputStream out;
    from.variables->gameContext().save(out);
    from.manager->save(out);
    const std::vector<std::uint8_t> bytes(out.data(), out.data() + out.size());
    // Both parts of the target are emptied first, so nothing it held before survives the load.
    to.variables->gameContext().reset();
    to.manager->reset();
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    // && stops at the first failed part: a refused handler load skips afterLoad and makes the
    // transfer false.
    return to.variables->gameContext().load(in) && to.manager->load(in) && to.variables->gameContext().afterLoad();
}

class TimerFunctionalTest : public TimerClockTest {};

TEST_F(TimerFunctionalTest, TheDispatchFunctionReceivesTheTimerIdAndTheLatenessRoundedUpToMilliseconds) {
    struct Case {
        std::int64_t lateNs;
        std::int32_t ms;
    };
    // Each case gives a lateness in ns and the expected ms. Any part of a millisecond counts as a
    // whole one: 1 ns gives 1, exactly 1,000,000 ns still gives 1, and 1,000,001 ns gives 2.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{999999, 1}, Case{1000000, 1}, Case{1000001, 2}}) {
        SCOPED_TRACE(c.lateNs);
        FunctionalWorld w;
        // The timer id -3 is negative; the test expects it to reach the dispatch function
        // unchanged and land in n.
        w.timers->createTimer(-3, 10, 0, false);
        ASSERT_NE(w.add(1, -3), nullptr);
        w.timers->startTimer(-3);
        // Moves the clock to the timer's due time, 10 ms, plus the case's lateness; one step then
        // runs the tick.
        clock.advanceNs(10 * static_cast<std::uint64_t>(kMs) + static_cast<std::uint64_t>(c.lateNs));
        step();
        EXPECT_EQ(w.intVariable(kVarM), 1);
        EXPECT_EQ(w.intVariable(kVarN), -3);
        EXPECT_EQ(w.intVariable(kVarLate), c.ms);
    }
}

// Covers a scenario exporting nothing and one exporting the dispatch function without the stop
// function. Neither gets a call over two 5 ms advances, and the handler stays registered in both.
TEST_F(TimerFunctionalTest, WithoutEitherExportNothingIsCalled) {
    for (const Exports exports : {Exports::None, Exports::NoStop}) {
        FunctionalWorld w(exports);
        w.timers->createTimer(1, 5, 5, false);
        ASSERT_NE(w.add(1, 1), nullptr);
        w.timers->startTimer(1);
        advanceMs(5);
        advanceMs(5);
        EXPECT_EQ(w.intVariable(kVarM), 0);
        EXPECT_EQ(w.manager->handlers().size(), 1u);
    }
}

// The faulty entry is a lone 0 byte, so every dispatch call faults. Each of the two handlers logs
// one error, and the faults stay inside the tick.
TEST_F(TimerFunctionalTest, AFaultInTheDispatchFunctionIsLoggedAndTheNextListenerIsStillTold) {
    const auto captured = captureLog(u"TimerFunctionalTest", lumo::log::kLevelError);
    FunctionalWorld w(Exports::Faulty);
    w.timers->createTimer(1, 5, 5, false);
    w.add(1, 1);
    w.add(2, 1);
    TickRecorder after(clock);
    // Added after both handlers, so this listener is told after the two faulting calls. Its tick
    // count shows that the tick went on, and that the next advance ticks again.
    w.timers->findTimer(1)->addListener(&after);
    w.timers->startTimer(1);
    advanceMs(5);
    EXPECT_EQ(after.ticks.size(), 1u);
    EXPECT_EQ(captured->lines.size(), 2u);  // one for each handler's call
    advanceMs(5);
    EXPECT_EQ(after.ticks.size(), 2u);
}

TEST_F(TimerFunctionalTest, AHandlerWhoseTimerWasDeletedNeverFiresAgainAndIsRestoredDetached) {
    FunctionalWorld w;
    w.timers->createTimer(1, 5, 5, false);
    const auto handler = w.add(7, 1);
    w.timers->startTimer(1);
    advanceMs(5);
    ASSERT_EQ(w.intVariable(kVarM), 1);
    // Deleting the timer detaches the handler but leaves it registered in the manager.
    w.timers->deleteTimer(1);
    EXPECT_EQ(handler->timer(), nullptr);
    // A new timer of that id is not the handler's.
    w.timers->createTimer(1, 5, 5, false);
    w.timers->startTimer(1);
    advanceMs(5);
    advanceMs(5);
    // m stays at the single call from before the deletion, even though the new timer 1 ticked
    // twice.
    EXPECT_EQ(w.intVariable(kVarM), 1);
    EXPECT_EQ(w.manager->handlers().size(), 1u);

    // The offset 4+4+4+4+5 = 21 reaches the attached flag, and a 0 there is what records the
    // detachment.
    const std::vector<std::uint8_t> record = w.record();
    EXPECT_EQ(record[4 + 4 + 4 + 4 + 5], 0);  // tag, count, id, name: "Timer", then the attached byte
    FunctionalWorld loaded;
    // Timer 1 exists and runs in the target world, yet the restored handler stays detached because
    // the record says so; it still keeps its timer id.
    loaded.timers->createTimer(1, 5, 5, false);
    loaded.timers->startTimer(1);
    ASSERT_TRUE(transfer(w, loaded));
    const auto restored = std::dynamic_pointer_cast<TimerFunctionalEventHandler>(loaded.manager->handlers().at(7));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->timer(), nullptr);
    EXPECT_EQ(restored->timerId(), 1);
    // m was carried over with the variables. The running timer 1 ticks, but no call adds to m.
    advanceMs(5);
    EXPECT_EQ(loaded.intVariable(kVarM), 1);  // the one call before the save
}

TEST_F(TimerFunctionalTest, HandlersByIdRangesAndTheNatives) {
    FunctionalWorld w;
    w.timers->createTimer(1, 5, 5, false);
    for (const std::int32_t id : {1, 2, 3, 4}) w.add(id, 1);
    const tov::FunctionalEventHandler* kept = w.manager->handlers().at(2).get();
    w.add(2, 1);  // an id in use keeps its handler
    EXPECT_EQ(w.manager->handlers().at(2).get(), kept);
    EXPECT_EQ(w.timers->findTimer(1)->listeners().size(), 4u);  // the refused one left again

    ystvm::ExecutionContext context(std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0);
    // Empties the context and pushes the slots in order, so the last one, top, ends on top; then
    // invokes the numbered native through the bound entry.
    const auto call = [&](std::int64_t native, const std::vector<ystvm::Slot>& slots) {
        context.clear();
        for (const ystvm::Slot& slot : slots) context.push(slot);
        w.natives.invoke(context, tov::NativeFunctionManager::kBoundEntry, native);
    };
    const auto ids = [&] {
        std::vector<std::int32_t> out;
        for (const auto& [id, handler] : w.manager->handlers()) out.push_back(id);
        return out;
    };
    const ystvm::Slot top = ystvm::Slot::int32(0);
    // 0 remove one, 1 remove a range, 2 remove all, 3 add for a timer.
    call(1, {ystvm::Slot::int32(3), ystvm::Slot::int32(2), top});
    // The range 3..2 is given high bound first and removes nothing. The range 2..3 below removes
    // both of its ends, so the bounds are included and {1, 2, 3, 4} becomes {1, 4}.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    call(1, {ystvm::Slot::int32(2), ystvm::Slot::int32(3), top});
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 4}));
    call(0, {ystvm::Slot::int32(4), top});
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1}));
    const ystvm::ObjectPtr object = w.variables->newString(u"x");
    // The slots are the new handler id, the timer id and the object. Id 9 on timer 1 is added; id
    // 10 on the missing timer 2 is not.
    call(3, {ystvm::Slot::int32(9), ystvm::Slot::int32(1), ystvm::Slot::objectRef(object.get()), top});
    call(3, {ystvm::Slot::int32(10), ystvm::Slot::int32(2), ystvm::Slot::objectRef(object.get()), top});
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 9}));  // no timer 2: nothing made
    context.clear();
    // Removing all handlers also takes them off timer 1's listener list.
    call(2, {top});
    EXPECT_TRUE(w.manager->handlers().empty());
    EXPECT_TRUE(w.timers->findTimer(1)->listeners().empty());

    // Returns the VMException message, or "nothing" if the native returned normally.
    const auto raised = [&](std::int64_t native, const std::vector<ystvm::Slot>& slots) -> std::string {
        try {
            call(native, slots);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "nothing";
    };
    // With the object slot missing, the add native reports a short stack, and with an int32 in its
    // place, a type mismatch. The range native with one bound is short, and remove-one with a
    // float64 id is a mismatch. No handler is left afterwards.
    EXPECT_EQ(raised(3, {ystvm::Slot::int32(1), ystvm::Slot::int32(1), top}), "Short stack size.");
    EXPECT_EQ(raised(3, {ystvm::Slot::int32(1), ystvm::Slot::int32(1), ystvm::Slot::int32(0), top}),
              "Type mismatch.");
    EXPECT_EQ(raised(1, {ystvm::Slot::int32(1), top}), "Short stack size.");
    EXPECT_EQ(raised(0, {ystvm::Slot::float64(1), top}), "Type mismatch.");
    EXPECT_TRUE(w.manager->handlers().empty());
}

TEST_F(TimerFunctionalTest, TheRecordRoundTripsByteForByteAndAMissingTimerFailsTheLoad) {
    FunctionalWorld w;
    w.timers->createTimer(1, 5, 5, false);
    // Timer 2 exists only so that handler -4 can be attached and then detached by the deletion
    // below.
    w.timers->createTimer(2, 5, 5, false);
    // Made in ascending id order, the order a load makes them in, so that
    // their references keep their places among the variables' too.
    w.add(-4, 2);
    w.add(3, 1);
    w.add(8, 1);
    w.timers->deleteTimer(2);  // -4 is detached now
    FunctionalWorld loaded;
    loaded.timers->createTimer(1, 5, 5, false);
    // The target has timer 1 but no timer 2. The detached handler -4 needs no timer, so the load
    // succeeds and saves back byte for byte.
    ASSERT_TRUE(transfer(w, loaded));
    EXPECT_EQ(loaded.record(), w.record());
    ASSERT_EQ(loaded.manager->handlers().size(), 3u);
    EXPECT_FALSE(loaded.manager->handlers().at(3)->object().isNull());
    // Attached ones fire in the loaded game.
    loaded.timers->startTimer(1);
    // Handlers 3 and 8 are attached to timer 1, so one tick makes two calls and m goes from 0 to
    // 2.
    advanceMs(5);
    EXPECT_EQ(loaded.intVariable(kVarM), 2);

    // There is no timer 1 here, so the attached handlers 3 and 8 have nothing to attach to and the
    // load is refused.
    FunctionalWorld missing;
    EXPECT_FALSE(transfer(w, missing));
}

TEST_F(TimerFunctionalTest, DamagedRecordsAreRefusedCleanly) {
    FunctionalWorld w;
    w.timers->createTimer(1, 5, 5, false);
    // The body of one timer handler: the attached flag, a null object reference, then the timer
    // id.
    const auto timerBody = [](std::uint8_t attached, std::int32_t timerId) {
        return ByteWriter().u8(attached).u8(1).i32(timerId).take();  // a null object reference
    };
    // One record entry: the handler id, the type-name length as int32, the ASCII name, then the
    // body.
    const auto entry = [&](std::int32_t id, std::string_view name, const std::vector<std::uint8_t>& body) {
        return ByteWriter().i32(id).i32(static_cast<std::int32_t>(name.size())).ascii(name).bytes(body).take();
    };
    // Entry 1 is attached to timer 1, which exists. Entry 2 is detached and names timer 5, which
    // does not exist, and the record still loads.
    const std::vector<std::uint8_t> valid = ByteWriter()
                                                .tag("FEHM")
                                                .i32(2)
                                                .bytes(entry(1, "Timer", timerBody(1, 1)))
                                                .bytes(entry(2, "Timer", timerBody(0, 5)))
                                                .take();
    enum class Outcome { Loaded, Refused, Malformed };
    // Empties the manager, then loads. A false result means Refused; an IOFormatException means
    // Malformed.
    const auto load = [&](const std::vector<std::uint8_t>& record) {
        w.manager->reset();
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        try {
            return w.manager->load(in) ? Outcome::Loaded : Outcome::Refused;
        } catch (const lumo::io::IOFormatException&) {
            return Outcome::Malformed;
        }
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        Outcome outcome;
    };
    // One 'T' more than kMaxTypeNameBytes makes the over-long name below. That name is Malformed,
    // while an empty or unregistered name is only Refused.
    const std::string longest(FunctionalEventHandlerManager::kMaxTypeNameBytes, 'T');
    const Case cases[] = {
        {"the valid record", valid, Outcome::Loaded},
        {"a foreign tag", ByteWriter().tag("FEHN").i32(0).take(), Outcome::Refused},
        {"a negative count", ByteWriter().tag("FEHM").i32(-1).take(), Outcome::Malformed},
        {"a count of 2^31 - 1 with one entry",
         ByteWriter()
             .tag("FEHM")
             .i32(std::numeric_limits<std::int32_t>::max())
             .bytes(entry(1, "Timer", timerBody(0, 1)))
             .take(),
         Outcome::Malformed},
        {"three handlers counted, one there",
         ByteWriter().tag("FEHM").i32(3).bytes(entry(1, "Timer", timerBody(0, 1))).take(), Outcome::Malformed},
        {"an unregistered kind", ByteWriter().tag("FEHM").i32(1).bytes(entry(1, "Mouse", timerBody(0, 1))).take(),
         Outcome::Refused},
        {"an empty kind name", ByteWriter().tag("FEHM").i32(1).bytes(entry(1, "", timerBody(0, 1))).take(),
         Outcome::Refused},
        {"a kind name of 201 bytes",
         ByteWriter().tag("FEHM").i32(1).bytes(entry(1, longest + "T", timerBody(0, 1))).take(), Outcome::Malformed},
        {"an attached handler of a missing timer",
         ByteWriter().tag("FEHM").i32(1).bytes(entry(1, "Timer", timerBody(1, 2))).take(), Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The largest single allocation must stay under 4096 bytes, so no count or length read
        // from the record may size a buffer before it is checked against the bytes there.
        AllocationCounter allocations;
        EXPECT_EQ(load(c.record), c.outcome);
        EXPECT_LT(allocations.largest(), 4096u);
        // A count the bytes cannot hold is refused before any handler is read.
        if (c.outcome == Outcome::Malformed) { EXPECT_TRUE(w.manager->handlers().empty()); }
    }
    // Every proper prefix of the valid record, the empty one included, must fail as Malformed
    // rather than Refused.
    for (std::size_t size = 0; size < valid.size(); ++size) {
        const std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(load(cut), Outcome::Malformed) << size;
    }
    // A fixed seed keeps the 5000 mutations repeatable. Any mutation that loads must save a record
    // that loads again and saves back to the same bytes, and at least one mutation must be
    // refused.
    std::mt19937 rng(1041);
    int refused = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> damaged = valid;
        mutateBytes(damaged, rng);
        if (load(damaged) != Outcome::Loaded) {
            ++refused;
            continue;
        }
        const std::vector<std::uint8_t> again = w.record();
        ASSERT_EQ(load(again), Outcome::Loaded) << i;
        ASSERT_EQ(w.record(), again) << i;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace velmarin::test
