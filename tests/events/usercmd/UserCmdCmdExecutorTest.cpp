// The scenario's switches of the player's commands: 0xb0 and 0xb1 through the
// decoder, the two natives, the saved names with their bounds, and a command
// held off by the scenario and by a switchable set at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "events/usercmd/UserCmdCmdExecutor.h"
#include "events/usercmd/UserCmdEnabled.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/VMException.h"
#include "tests/support/CodeStream.h"
#include "tests/support/CountingUserCmd.h"
#include "tests/support/ExecutorScenario.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::UserCmdCmdExecutor;
using Container = UserCmdCmdExecutor::DisabledUserCmdContainer;

using CountingCmd = velmarin::test::CountingUserCmd;

// Copies the stream's bytes into a vector, so that a saved record can be compared with an expected
// one and replayed through a MemoryInputStream.
std::vector<std::uint8_t> bytesOf(const lumo::io::ByteArrayOutputStream& out) {
    return {out.data(), out.data() + out.size()};
}

// A saved container of `count` names, each `length` units long and unique.
std::vector<std::uint8_t> namesRecord(std::uint32_t count, std::uint32_t length) {
    // Writes a uint32 count, then each name with writeWString, which is the layout that
    // executor_->load reads back.
    lumo::io::ByteArrayOutputStream out;
    lumo::io::writeUInt32(out, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A name starts as `length` underscores. The digits of i in base 26, least significant
        // first, then replace the leading units. With length 3, i = 0 gives "___" and i = 27 gives
        // "bb_". Since 10,000 < 26^3, all names are unique at length 3. Length 0 gives an empty
        // name.
        std::u16string name(length, u'_');
        for (std::uint32_t n = i, at = 0; n != 0 && at < length; n /= 26, ++at)
            name[at] = static_cast<char16_t>(u'a' + n % 26);
        lumo::io::writeWString(out, name);
    }
    return bytesOf(out);
}

// manager_, save_ and load_ belong to the fixture, so they outlive every run of a test. Each run
// builds a new world and executor over them, and run and disable counts add up across runs.
class UserCmdCommandsTest : public testing::Test {
protected:
    UserCmdCommandsTest() {
        manager_->addUserCmd(save_);
        manager_->addUserCmd(load_);
    }

    // Runs the code over the executor; strings[i] is "CALL_NATIVE 3, i".
    void run(Stream code) {
        // The code is ended by unit 26.
        code.unit(26);
        world_ = std::make_unique<velmarin::test::ExecutorWorld>(code.bytes, kStrings);
        // The executor works on the fixture's manager, so what it switches shows on save_ and
        // load_.
        executor_ = std::make_unique<UserCmdCmdExecutor>(world_->natives, *world_->reader, manager_);
        world_->run({executor_.get()});
        EXPECT_FALSE(world_->decoder->stoppedByFault());
    }
    // Gives a world and an executor with no commands, so a test can call the container, save,
    // load, reset and the natives directly.
    void makeExecutorWithoutCode() { run(Stream()); }

    // Natives in registration order after the world's string natives: 0
    // execute, 1 set enabled.
    void callNative(std::int64_t index, const std::vector<ystvm::Slot>& arguments) {
        // The arguments go first, then an int32 0 as the call's own slot. The native entry is
        // offset past the world's string natives: with four strings, execute is entry 4 and set
        // enabled is entry 5.
        context_.clear();
        for (const ystvm::Slot& slot : arguments) context_.push(slot);
        context_.push(ystvm::Slot::int32(0));
        world_->natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry,
                               static_cast<std::int64_t>(kStrings.size()) + index);
    }
    // Returns the VMException message, or "no fault" when the call returns normally.
    std::string nativeFault(std::int64_t index, const std::vector<ystvm::Slot>& arguments) {
        try {
            callNative(index, arguments);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "no fault";
    }
    // The string object is kept in objects_, so the raw pointer held by the slot stays valid after
    // this returns.
    ystvm::Slot text(const std::u16string& s) {
        objects_.push_back(world_->variables->newString(s));
        return ystvm::Slot::objectRef(objects_.back().get());
    }

    // The indexes used by "CALL_NATIVE 3, i": 0 "Save", 1 "Load", 2 the empty name, 3 "Later",
    // which no command is registered under until a test adds one.
    const std::vector<std::u16string> kStrings{u"Save", u"Load", u"", u"Later"};
    std::shared_ptr<tov::UserCmdManager> manager_ = std::make_shared<tov::UserCmdManager>();
    std::shared_ptr<CountingCmd> save_ = std::make_shared<CountingCmd>(u"Save");
    std::shared_ptr<CountingCmd> load_ = std::make_shared<CountingCmd>(u"Load");
    std::unique_ptr<velmarin::test::ExecutorWorld> world_;
    std::unique_ptr<UserCmdCmdExecutor> executor_;
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
    std::vector<ystvm::ObjectPtr> objects_;
};

// 0xb0 takes the command's name as operand 0.
TEST_F(UserCmdCommandsTest, ExecuteStartsTheNamedCommandUnlessItIsOff) {
    run(Stream().command(0xb0).operand(0, "CALL_NATIVE 3, 0").end());
    EXPECT_EQ(save_->runs, 1);
    // An empty name starts neither command, so the total stays at the one run from before.
    run(Stream().command(0xb0).operand(0, "CALL_NATIVE 3, 2").end());
    EXPECT_EQ(save_->runs + load_->runs, 1);
    save_->disable();
    // While Save is switched off, the command runs nothing and the count stays 1.
    run(Stream().command(0xb0).operand(0, "CALL_NATIVE 3, 0").end());
    EXPECT_EQ(save_->runs, 1);
}

// 0xb1 takes the name as key 0 and the switch as key 1, where 0 means off. A name the container
// already holds off is not switched off a second time.
TEST_F(UserCmdCommandsTest, SwitchingOffTwiceRaisesTheCountOnce) {
    run(Stream()
            .command(0xb1).operand(0, "CALL_NATIVE 3, 0").operand(1, "PUSH_I32 0").end()
            .command(0xb1).operand(0, "CALL_NATIVE 3, 0").operand(1, "PUSH_I32 0").end()
            .command(0xb1).operand(0, "CALL_NATIVE 3, 1").end());
    EXPECT_EQ(save_->disableCount(), 1);
    EXPECT_EQ(load_->disableCount(), 0) << "without key 1 nothing is switched";
    EXPECT_TRUE(executor_->container().isHeld(u"Save"));
    // Switching the name back on releases the one hold. A second release returns false and changes
    // nothing.
    executor_->container().setEnabled(u"Save", true);
    EXPECT_EQ(save_->disableCount(), 0);
    EXPECT_FALSE(executor_->container().setEnabled(u"Save", true));
    EXPECT_EQ(save_->disableCount(), 0);
}

TEST_F(UserCmdCommandsTest, TheLastValueOfARepeatedKeyCounts) {
    // Of the repeated keys, the last name ("Save") and the last value (0) are used, and the
    // unknown key 9 is dropped.
    run(Stream().command(0xb1).operand(0, "CALL_NATIVE 3, 1").operand(0, "CALL_NATIVE 3, 0")
            .operand(1, "PUSH_I32 1").operand(1, "PUSH_I32 0").operand(9, "PUSH_I32 5").end());
    EXPECT_EQ(save_->disableCount(), 1);
    EXPECT_EQ(load_->disableCount(), 0);
}

TEST_F(UserCmdCommandsTest, ACommandOffByTheScenarioAndBySetRunsOnlyWhenBothRelease) {
    // A set constructed with (false, false) is off, and it switches off each command added to it.
    // Save therefore already has one hold here, and the container adds a second.
    tov::UserCmdEnabled set(false, false);
    set.addUserCmd(save_);
    makeExecutorWithoutCode();
    executor_->container().setEnabled(u"Save", false);
    EXPECT_EQ(save_->disableCount(), 2);
    set.setEnabled(true);
    // A command stays unusable while any hold remains, so executeUserCmd returns false until both
    // the set and the container release it.
    EXPECT_FALSE(manager_->executeUserCmd(u"Save", {}));
    executor_->container().setEnabled(u"Save", true);
    EXPECT_TRUE(manager_->executeUserCmd(u"Save", {}));
    EXPECT_EQ(save_->runs, 1);
    // And the other order.
    set.setEnabled(false);
    executor_->container().setEnabled(u"Save", false);
    executor_->container().setEnabled(u"Save", true);
    EXPECT_FALSE(manager_->executeUserCmd(u"Save", {}));
    set.setEnabled(true);
    EXPECT_TRUE(manager_->executeUserCmd(u"Save", {}));
}

// A name with no registered command is still kept by the container and written out by save.
TEST_F(UserCmdCommandsTest, AnUnregisteredNameIsSavedAndRestoredWithoutTouchingCommands) {
    makeExecutorWithoutCode();
    Container& names = executor_->container();
    EXPECT_TRUE(names.setEnabled(u"Later", false));
    EXPECT_TRUE(names.setEnabled(u"Save", false));
    lumo::io::ByteArrayOutputStream out;
    executor_->save(out);
    const std::vector<std::uint8_t> saved = bytesOf(out);
    // Names in code-unit order: "Later" before "Save".
    lumo::io::ByteArrayOutputStream expected;
    lumo::io::writeUInt32(expected, 2);
    lumo::io::writeWString(expected, u"Later");
    lumo::io::writeWString(expected, u"Save");
    EXPECT_EQ(saved, bytesOf(expected));

    // A command registered under the remembered name later is not affected.
    auto later = std::make_shared<CountingCmd>(u"Later");
    manager_->addUserCmd(later);
    // reset returns true and releases every name in the container, so Save's count goes back to 0.
    EXPECT_TRUE(executor_->reset());
    EXPECT_EQ(save_->disableCount(), 0);
    EXPECT_EQ(later->disableCount(), 0);
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    // Load applies each saved name to whatever is registered by then. This includes the Later
    // command, which was added after the names were saved.
    EXPECT_TRUE(executor_->load(in));
    EXPECT_EQ(save_->disableCount(), 1);
    EXPECT_EQ(later->disableCount(), 1) << "registered by now, so switched off by the load";
    EXPECT_TRUE(names.isHeld(u"Later"));
}

// From the table's outcomes: a count up to 10,000 loads and 10,001 makes load return false. A
// 256-unit name loads, while 257 units throw IOFormatException. An empty name makes load return
// false.
TEST_F(UserCmdCommandsTest, SavedNameCountsAndLengthsAreBounded) {
    makeExecutorWithoutCode();
    struct Case {
        const char* name;
        std::uint32_t count;
        std::uint32_t length;
        const char* outcome;
    };
    const Case cases[] = {
        {"10,000 names", 10000, 3, "loaded"},
        {"10,001 names", 10001, 3, "refused"},
        {"a name of 256 units", 1, 256, "loaded"},
        {"a name of 257 units", 1, 257, "format"},
        {"an empty name", 1, 0, "refused"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty container, so names loaded by an earlier case are not
        // still held.
        executor_->reset();
        const std::vector<std::uint8_t> record = namesRecord(c.count, c.length);
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        std::string outcome;
        try {
            // A refusal shows as a false return, while malformed bytes show as an
            // IOFormatException. The two are told apart here.
            outcome = executor_->load(in) ? "loaded" : "refused";
        } catch (const lumo::io::IOFormatException&) {
            outcome = "format";
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
    }
    // A repeated name, a cut-off name and a cut-off count.
    const std::vector<std::vector<std::uint8_t>> broken = {
        [] {
            lumo::io::ByteArrayOutputStream out;
            lumo::io::writeUInt32(out, 2);
            lumo::io::writeWString(out, u"Save");
            lumo::io::writeWString(out, u"Save");
            return bytesOf(out);
        }(),
        {1, 0, 0, 0, 4, 0, 0, 0, 'S', 0},
        {1, 0},
    };
    // A repeated name is a refusal (false). The truncated records throw instead of returning
    // false.
    const char* const expected[] = {"refused", "format", "format"};
    for (std::size_t i = 0; i < broken.size(); ++i) {
        executor_->reset();
        lumo::io::MemoryInputStream in(broken[i].data(), broken[i].data() + broken[i].size());
        std::string outcome;
        try {
            outcome = executor_->load(in) ? "loaded" : "refused";
        } catch (const lumo::io::IOFormatException&) {
            outcome = "format";
        }
        EXPECT_EQ(outcome, expected[i]) << i;
    }
}

// The count promises far more names than the record holds. Load throws before any name takes
// effect: Save gets no hold and the container stays empty.
TEST_F(UserCmdCommandsTest, ACountTheRecordDoesNotHoldSwitchesNothingOff) {
    makeExecutorWithoutCode();
    lumo::io::ByteArrayOutputStream out;
    lumo::io::writeUInt32(out, 10000);
    lumo::io::writeWString(out, u"Save");
    const std::vector<std::uint8_t> record = bytesOf(out);
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    EXPECT_THROW(executor_->load(in), lumo::io::IOFormatException);
    EXPECT_EQ(save_->disableCount(), 0);
    EXPECT_EQ(executor_->container().size(), 0u);
}

TEST_F(UserCmdCommandsTest, NativesStartAndSwitchCommands) {
    makeExecutorWithoutCode();
    // Native 0 runs the named command.
    callNative(0, {text(u"Load")});
    EXPECT_EQ(load_->runs, 1);
    // An empty name starts nothing. Load's run count is still 1 at the later check.
    callNative(0, {text(u"")});
    // Native 1 with a zero int32 switches the command off. Repeating it adds no second hold.
    callNative(1, {text(u"Load"), ystvm::Slot::int32(0)});
    EXPECT_EQ(load_->disableCount(), 1);
    callNative(1, {text(u"Load"), ystvm::Slot::int32(0)});
    EXPECT_EQ(load_->disableCount(), 1);
    // The command is held off, so executing it through the native runs nothing.
    callNative(0, {text(u"Load")});
    EXPECT_EQ(load_->runs, 1);
    // Any nonzero value, here 7, switches the command back on.
    callNative(1, {text(u"Load"), ystvm::Slot::int32(7)});
    EXPECT_EQ(load_->disableCount(), 0);

    // A name alone is one argument short. A float64 where the int32 switch goes, or an int32 where
    // the name goes, is a type mismatch.
    EXPECT_EQ(nativeFault(1, {ystvm::Slot::int32(0)}), "Short stack size.");
    EXPECT_EQ(nativeFault(1, {text(u"Load"), ystvm::Slot::float64(1.0)}), "Type mismatch.");
    EXPECT_EQ(nativeFault(0, {ystvm::Slot::int32(3)}), "Type mismatch.");
    // Only the call's own slot is pushed, so native 0 finds no name under it and faults with a
    // short stack.
    context_.clear();
    context_.push(ystvm::Slot::int32(0));
    try {
        world_->natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry,
                               static_cast<std::int64_t>(kStrings.size()));
        ADD_FAILURE() << "no fault";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Short stack size.");
    }
}

// The set does not merge repeated additions: each one switches the command off once.
// setEnabled(false) on a set that is already off adds no hold, and setEnabled(true) releases both
// holds.
TEST(UserCmdEnabledTest, ASetSwitchesItsCommandsAndSavesItsSwitch) {
    auto a = std::make_shared<CountingCmd>(u"A");
    tov::UserCmdEnabled set(false, false);
    set.addUserCmd(a);
    set.addUserCmd(a);
    EXPECT_EQ(a->disableCount(), 2) << "added twice, disabled twice";
    set.setEnabled(false);
    EXPECT_EQ(a->disableCount(), 2);
    set.setEnabled(true);
    EXPECT_EQ(a->disableCount(), 0);
    lumo::io::ByteArrayOutputStream out;
    set.save(out);
    // The saved form is the four-byte tag "UCE " followed by one byte for the switch, 1 meaning
    // on.
    EXPECT_EQ(bytesOf(out), (std::vector<std::uint8_t>{'U', 'C', 'E', ' ', 1}));
    // reset returns true and turns the set off again. This puts both holds back on the command.
    EXPECT_TRUE(set.reset());
    EXPECT_FALSE(set.isEnabled());
    EXPECT_EQ(a->disableCount(), 2);
    const std::vector<std::uint8_t> saved = bytesOf(out);
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    // Loading the saved byte turns the set on and releases the command.
    EXPECT_TRUE(set.load(in));
    EXPECT_TRUE(set.isEnabled());
    EXPECT_EQ(a->disableCount(), 0);
}

// A wrong tag makes load return false after reading just the four tag bytes, so the byte 1 after
// it is still unread.
TEST(UserCmdEnabledTest, AForeignTagIsRefusedAfterFourBytes) {
    tov::UserCmdEnabled set(false, false);
    const std::vector<std::uint8_t> foreign = {'U', 'C', 'F', ' ', 1, 9};
    lumo::io::MemoryInputStream in(foreign.data(), foreign.data() + foreign.size());
    EXPECT_FALSE(set.load(in));
    EXPECT_EQ(in.read(), 1) << "only the tag was read";
    // A correct tag without its switch byte, or a tag cut to three bytes, throws IOFormatException
    // rather than returning false.
    const std::vector<std::uint8_t> cut = {'U', 'C', 'E', ' '};
    lumo::io::MemoryInputStream cutIn(cut.data(), cut.data() + cut.size());
    EXPECT_THROW(set.load(cutIn), lumo::io::IOFormatException);
    const std::vector<std::uint8_t> short3 = {'U', 'C', 'E'};
    lumo::io::MemoryInputStream shortIn(short3.data(), short3.data() + short3.size());
    EXPECT_THROW(set.load(shortIn), lumo::io::IOFormatException);
}

}  // namespace
