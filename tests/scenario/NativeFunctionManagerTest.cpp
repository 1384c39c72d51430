/*
 * Checks how native functions are bound for scenario programs. Functions are registered under
 * 16-byte keys. bindImportFunctions resolves a scenario's import list into a table object with one
 * two-word entry per import, and VM programs reach that table through preset 3 and CALL_NATIVE.
 * The tests read the table's words directly, run small VM programs against it and compare the
 * stack or the error text. They also check that every call through a table entry is checked
 * against the registered functions, even after scenario code has overwritten the entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "tests/scenario/VmRunFixture.h"

using namespace ystvm;

namespace {

// A key with only the first identifier set and the other parts zero.
std::string key(std::uint32_t first) { return tov::makeNativeKey(first, 0, 0, {}); }

std::shared_ptr<tov::SecOptionTuple> importList(const std::vector<std::string>& keys) {
    auto list = std::make_shared<tov::SecOptionTuple>();
    for (const std::string& k : keys) list->elements.push_back(std::make_shared<tov::SecOptionBinary>(k));
    return list;
}

// The two words of table entry i.
std::pair<std::int64_t, std::int64_t> entryWords(const tov::NativeFunctionManager& natives, std::uint32_t i) {
    // Reads entry i as a record whose member 0 is the function word and member 1 the data word,
    // both 64-bit.
    Object* table = natives.nativeFunctionTable().get();
    RefTarget entry{table, 0, table->type().get()};
    entry.selectArrayElement(i);
    RefTarget fun = entry, data = entry;
    fun.selectRecordMember(0);
    data.selectRecordMember(1);
    return {fun.int64Ptr().load(), data.int64Ptr().load()};
}

// Natives that record their calls as numbers pushed on the stack.
class NativeFunctionManagerTest : public testing::Test {
protected:
    void registerMarker(std::uint32_t first, std::int32_t marker) {
        // Each native pushes its own marker, so the stack shows which functions ran and in what
        // order.
        natives.registerFunction(first, 0, 0, {}, [marker](ExecutionContext& ctx) { ctx.pushInt32(marker); });
    }

    std::string outcome(const std::string& program) {
        vmtest::VmRun vm;
        vm.load(program, "", &natives);
        if (vm.run()) return vmtest::describeStack(vm.context());
        const std::string log = vm.log();
        // Keeps only the text after "Because: ", which is 9 characters, and drops the last
        // character of the log, the trailing newline.
        return "error: " + log.substr(log.find("Because: ") + 9, log.size() - log.find("Because: ") - 10);
    }

    tov::NativeFunctionManager natives;
};

TEST_F(NativeFunctionManagerTest, KeysAreTheIdentifiersBytesInMemoryOrder) {
    // The first identifier takes 4 bytes, the next two take 2 each, all little-endian, and 8 raw
    // bytes follow, making 16 bytes.
    const std::string k = tov::makeNativeKey(0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<std::uint8_t> expected = {0x34, 0x12, 0x00, 0x00, 0x78, 0x56, 0xBC, 0x9A,
                                                1,    2,    3,    4,    5,    6,    7,    8};
    EXPECT_EQ(std::vector<std::uint8_t>(k.begin(), k.end()), expected);
}

TEST_F(NativeFunctionManagerTest, AnAbsentOrEmptyImportListBuildsNoTable) {
    // A null list and an empty list both succeed without building a table.
    EXPECT_TRUE(natives.bindImportFunctions(nullptr));
    EXPECT_TRUE(natives.bindImportFunctions(importList({})));
    EXPECT_FALSE(natives.nativeFunctionTable());

    registerMarker(1, 10);
    ASSERT_TRUE(natives.bindImportFunctions(importList({key(1)})));
    Object* table = natives.nativeFunctionTable().get();
    // An empty list later leaves the existing table in place as the same object.
    EXPECT_TRUE(natives.bindImportFunctions(importList({})));
    EXPECT_EQ(natives.nativeFunctionTable().get(), table);
}

TEST_F(NativeFunctionManagerTest, EmptyImportsStayUnboundAndTheOthersCallTheirFunctions) {
    registerMarker(1, 10);
    registerMarker(2, 20);
    // If the second registration replaced the first, marker 99 would appear in the results instead
    // of 10.
    registerMarker(1, 99);  // a second registration of a key is dropped
    ASSERT_TRUE(natives.bindImportFunctions(importList({key(2), "", key(1)})));
    // The empty import keeps its position as entry 1, with both words zero.
    EXPECT_EQ(entryWords(natives, 1), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_NE(entryWords(natives, 0).first, 0);

    // The second operand is the entry index: entry 0 is key(2) and gives 20, and entry 2 is key(1)
    // and gives 10.
    EXPECT_EQ(outcome("CALL_NATIVE 3, 0\nCALL_NATIVE 3, 2\nCALL_NATIVE 3, 0\nHALT"), "20 10 20");
    // Calling the unbound entry fails at the call, and an index past the three entries fails as an
    // array access.
    EXPECT_EQ(outcome("CALL_NATIVE 3, 1\nHALT"), "error: Invalid native function call.");
    EXPECT_EQ(outcome("CALL_NATIVE 3, 3\nHALT"), "error: Array index out of range.");
    // Preset 4 does not exist, and preset 2 refers to a null object.
    EXPECT_EQ(outcome("CALL_NATIVE 4, 0\nHALT"), "error: Invalid preset object index.");
    EXPECT_EQ(outcome("CALL_NATIVE 2, 0\nHALT"), "error: Null object reference.");
}

TEST_F(NativeFunctionManagerTest, AnUnknownKeyIsLoggedInHexAndFailsTheBinding) {
    registerMarker(1, 10);
    ASSERT_TRUE(natives.bindImportFunctions(importList({key(1)})));

    std::string unknown;
    // The 16 bytes 0 to 15, which make a well-sized key that no function is registered under.
    for (char c = 0; c < 16; ++c) unknown.push_back(c);
    vmtest::LogCapture log;
    // Only one line is logged, for the 16-byte key.
    EXPECT_FALSE(natives.bindImportFunctions(importList({key(1), unknown, "not even sixteen bytes"})));
    EXPECT_EQ(log.take(),
              "Native function '000102030405060708090a0b0c0d0e0f' specified by scenario program is not found.\n");
    // A failed binding also drops the table built by the earlier successful one, so calls through
    // preset 3 reach a null object.
    EXPECT_FALSE(natives.nativeFunctionTable());
    EXPECT_EQ(outcome("CALL_NATIVE 3, 0\nHALT"), "error: Null object reference.");
}

TEST_F(NativeFunctionManagerTest, AnImportThatIsNoByteBlockFailsSilently) {
    registerMarker(1, 10);
    auto list = importList({key(1)});
    list->elements.push_back(std::make_shared<tov::SecOptionInteger>(5));
    vmtest::LogCapture log;
    EXPECT_FALSE(natives.bindImportFunctions(list));
    // The binding fails without logging anything and likewise drops the table.
    EXPECT_EQ(log.take(), "");
    EXPECT_FALSE(natives.nativeFunctionTable());
}

// Scenario code can write the table like any variable: whatever it writes, a
// call goes only to a registered function or fails.
TEST_F(NativeFunctionManagerTest, EntriesOverwrittenByScenarioCodeAreRefused) {
    registerMarker(1, 10);
    registerMarker(2, 20);
    ASSERT_TRUE(natives.bindImportFunctions(importList({key(1)})));
    // The words as bound, used below to restore exactly the original data word.
    const auto [fun, data] = entryWords(natives, 0);

    const struct {
        int member;
        std::int64_t value;
        const char* outcome;
    } cases[] = {
        {0, 0x00007fff12345678, "error: Invalid native function call."},
        {0, fun + 1, "error: Invalid native function call."},
        {0, -1, "error: Invalid native function call."},
        {1, 2, "error: Invalid native function call."},
        {1, -1, "error: Invalid native function call."},
        {1, std::int64_t{1} << 32, "error: Invalid native function call."},
        {1, 1, "20"},  // another registered function is still a checked index
        {1, data, "10"},
    };
    for (const auto& c : cases) {
        // Rebinding before each case gives a fresh table, so one case's write cannot affect the
        // next.
        ASSERT_TRUE(natives.bindImportFunctions(importList({key(1)})));
        // The program writes one word of entry 0 through ordinary member references and then calls
        // that entry.
        const std::string program = "REF_PRESET 3\nPUSH_I8 0\nREF_ELEMENT\nPUSH_I8 " + std::to_string(c.member) +
                                    "\nREF_MEMBER\nPUSH_I64 " + std::to_string(c.value) +
                                    "\nSTORE_I64\nCALL_NATIVE 3, 0\nHALT";
        EXPECT_EQ(outcome(program), c.outcome) << c.member << " " << c.value;
    }
}

TEST_F(NativeFunctionManagerTest, ANativeWorksOnTheSlotsTheCallerReserved) {
    // Two arguments below the top slot; the result goes below the first one.
    natives.registerFunction(7, 0, 0, {}, [](ExecutionContext& ctx) {
        ctx.require(4);
        const Slot& a = ctx.fromTop(2);
        const Slot& b = ctx.fromTop(1);
        if (a.tag != kTagInt32 || b.tag != kTagInt32) raise(kTypeMismatch);
        // The result replaces the slot below the first argument, four slots from the top. The
        // caller pops the three slots above it.
        ctx.assign(ctx.count() - 4, Slot::int32(a.i32 * b.i32));
    });
    ASSERT_TRUE(natives.bindImportFunctions(importList({key(7)})));
    // The slots are a zero result slot, 6, 7 and a top slot. After POP_N 3 only the product 6 * 7
    // = 42 remains.
    EXPECT_EQ(outcome("PUSH_ZERO\nPUSH_I8 6\nPUSH_I8 7\nPUSH_ZERO\nCALL_NATIVE 3, 0\nPOP_N 3\nHALT"), "42");
    // With only three slots, require(4) fails before any argument is read.
    EXPECT_EQ(outcome("PUSH_I8 6\nPUSH_I8 7\nPUSH_ZERO\nCALL_NATIVE 3, 0\nHALT"), "error: Short stack size.");
}

}  // namespace
