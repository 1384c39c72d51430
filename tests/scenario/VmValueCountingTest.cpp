#include <gtest/gtest.h>

#include <string>

#include "scenario/vm/RefTarget.h"
#include "tests/scenario/VmValueFixture.h"

// Object counts through the value and array instructions. The programs reach
// a watched object W through preset 0 (and a second one through preset 1);
// each case gives W's count after the run and after the executor is gone.
namespace {

using vmtest::kHolder;
using vmtest::kObjectPair;

struct CountCase {
    const char* program;
    std::int32_t afterRun;   // W's count minus its count before the run
    std::int32_t afterExit;  // the same once the executor is destroyed
};

const CountCase kCountCases[] = {
    // A slot holds one count.
    {"PUSH_PRESET 0\nHALT", 1, 0},
    {"PUSH_PRESET 0\nDUP\nREF_OBJECT\nHALT", 2, 0},
    {"PUSH_PRESET 0\nPOP\nHALT", 0, 0},
    {"PUSH_PRESET 0\nPUSH_PRESET 0\nEQ_OBJECT\nHALT", 0, 0},
    {"PUSH_PRESET 0\nIS_ZERO_OBJECT\nHALT", 0, 0},
    {"REF_PRESET 0\nIS_NONZERO_REF\nHALT", 0, 0},
    {"REF_PRESET 0\nREF_PRESET 0\nEQ_REF\nHALT", 0, 0},
    // Stored into a new object, which the two pops then free.
    {"NEW_REF 16\nDUP\nPUSH_I8 1\nREF_ITEM\nPUSH_PRESET 0\nSTORE_OBJECT\nHALT", 1, 0},
    {"NEW_REF 16\nDUP\nPUSH_I8 1\nREF_ITEM\nPUSH_PRESET 0\nSTORE_OBJECT\nPOP\nPOP\nHALT", 0, 0},
    // A clone holds its own count of everything the original holds.
    {"NEW_REF 16\nPUSH_I8 1\nREF_ITEM\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\nCLONE\nHALT", 2, 0},
    {"NEW_REF 16\nPUSH_I8 1\nREF_ITEM\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\nCLONE\nSWAP\nPOP\nHALT", 1, 0},
    // Loads add a count, a load replaces the reference it went through.
    {"NEW_REF 16\nDUP\nPUSH_I8 1\nREF_ITEM\nPUSH_PRESET 0\nSTORE_OBJECT\nPUSH_I8 1\nREF_ITEM\nLOAD_OBJECT\nSWAP\n"
     "POP\nHALT",
     1, 0},
    {"NEW_REF 11\nDUP\nREF_MEMBER_AT 2\nREF_PRESET 0\nSTORE_REF\nREF_MEMBER_AT 2\nLOAD_REF\nSWAP\nPOP\nHALT", 1, 0},
    // Overwriting a stored object or reference releases the one held before.
    {"NEW_REF 11\nDUP\nDUP\nREF_MEMBER_AT 1\nPUSH_PRESET 0\nSTORE_OBJECT\nREF_MEMBER_AT 1\nPUSH_PRESET 1\n"
     "STORE_OBJECT\nHALT",
     0, 0},
    {"NEW_REF 11\nDUP\nDUP\nREF_MEMBER_AT 2\nREF_PRESET 0\nSTORE_REF\nREF_MEMBER_AT 2\nREF_PRESET 1\nSTORE_REF\nHALT",
     0, 0},
    // Storing the object a member already holds leaves its count alone.
    {"NEW_REF 11\nDUP\nDUP\nREF_MEMBER_AT 1\nPUSH_PRESET 0\nSTORE_OBJECT\nREF_MEMBER_AT 1\nPUSH_PRESET 0\n"
     "STORE_OBJECT\nHALT",
     1, 0},
    // Whole values: the copy counts what it holds, the overwritten value
    // releases what it held, a copy onto itself changes nothing.
    {"NEW_REF 11\nDUP\nREF_MEMBER_AT 1\nPUSH_PRESET 0\nSTORE_OBJECT\nNEW_REF 11\nPICK 2\nSTORE_VALUE\nHALT", 2, 0},
    {"NEW_REF 11\nDUP\nREF_MEMBER_AT 1\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\nSTORE_VALUE\nHALT", 1, 0},
    {"NEW_REF 11\nDUP\nREF_MEMBER_AT 1\nPUSH_PRESET 0\nSTORE_OBJECT\nNEW_REF 11\nSWAP\nPOP\nSTORE_VALUE\nHALT", 0, 0},
    // Arrays: every element holding W gives the result one more count.
    {"PUSH_I8 2\nNEW_ARRAY 6\nREF_OBJECT\nDUP\nPUSH_I8 0\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nPUSH_I8 1\n"
     "REF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nHALT",
     0, 0},
    {"PUSH_I8 1\nNEW_ARRAY 6\nDUP\nREF_OBJECT\nPUSH_I8 0\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\n"
     "CONCAT_ARRAYS\nHALT",
     2, 0},
    {"PUSH_I8 1\nNEW_ARRAY 6\nDUP\nREF_OBJECT\nPUSH_I8 0\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\n"
     "CONCAT_ARRAYS\nPUSH_NULL\nCONCAT_ARRAYS\nHALT",
     2, 0},
    {"PUSH_I8 2\nNEW_ARRAY 6\nDUP\nREF_OBJECT\nPUSH_I8 1\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nPUSH_I8 1\n"
     "RESIZE_ARRAY\nHALT",
     0, 0},
    {"PUSH_I8 2\nNEW_ARRAY 6\nDUP\nREF_OBJECT\nPUSH_I8 1\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\nPUSH_I8 3\n"
     "RESIZE_ARRAY\nHALT",
     2, 0},
    {"PUSH_I8 2\nNEW_ARRAY 6\nDUP\nREF_OBJECT\nPUSH_I8 1\nREF_ELEMENT\nPUSH_PRESET 0\nSTORE_OBJECT\nDUP\nPUSH_I8 2\n"
     "RESIZE_ARRAY\nHALT",
     2, 0},
    {"PUSH_PRESET 0\nPUSH_I8 1\nRESIZE_ARRAY\nHALT", 0, 0},  // a fault: the stack is emptied
};

TEST(VmValueCountingTest, CountsFollowEveryCopyAndRelease) {
    for (const CountCase& c : kCountCases) {
        const auto types = vmtest::valueTypes();
        ystvm::ObjectPtr watched = ystvm::Object::create(types->typeAt(kObjectPair));
        ystvm::ObjectPtr other = ystvm::Object::create(types->typeAt(kHolder));
        const std::int32_t base = watched->refCount();
        {
            vmtest::VmRun vm(types);
            vm.load(c.program);
            vm.context().setPreset(0, watched.get());
            vm.context().setPreset(1, other.get());
            vm.run();
            // Minus the preset's own count.
            EXPECT_EQ(watched->refCount() - base - 1, c.afterRun) << c.program << "\n" << vm.log();
        }
        EXPECT_EQ(watched->refCount() - base, c.afterExit) << c.program;
        EXPECT_EQ(other->refCount(), 1) << c.program;
    }
}

TEST(VmValueCountingTest, ConcatenatingWithNullGivesACopy) {
    vmtest::VmRun vm(vmtest::valueTypes());
    vm.load("PUSH_CONST 12\n.i32 1 2 3\nDUP\nPUSH_NULL\nCONCAT_ARRAYS\nPUSH_NULL\nPICK 2\nCONCAT_ARRAYS\nHALT");
    ASSERT_TRUE(vm.run()) << vm.log();
    const ystvm::ExecutionContext& ctx = vm.context();
    ASSERT_EQ(vmtest::describeValues(ctx), "[1 2 3] [1 2 3] [1 2 3]");
    EXPECT_NE(ctx.slotAt(0).object, ctx.slotAt(1).object);
    EXPECT_NE(ctx.slotAt(0).object, ctx.slotAt(2).object);
    EXPECT_NE(ctx.slotAt(1).object, ctx.slotAt(2).object);
    EXPECT_EQ(ctx.slotAt(0).object->refCount(), 1);
}

// A million rounds of storing, cloning and concatenating objects that hold
// objects. Every count returns to where it started, and LeakSanitizer (in the
// sanitizer build) finds nothing left behind.
TEST(VmValueCountingTest, AMillionRoundsOfStoreCloneConcatLeaveNothingBehind) {
    const char* program = R"(
        PUSH_I32 1000000
    loop:
        NEW_REF 16              ; (int8, object) with W in it
        PUSH_I8 1
        REF_ITEM
        PUSH_PRESET 0
        STORE_OBJECT
        CLONE                   ; a second holder of W
        NEW_REF 11              ; a holder whose reference member points into the clone
        REF_MEMBER_AT 2
        PICK 2
        REF_OBJECT
        STORE_REF
        PUSH_I8 1
        NEW_ARRAY 6             ; [W] by value, joined with itself
        DUP
        REF_OBJECT
        PUSH_I8 0
        REF_ELEMENT
        PUSH_PRESET 0
        STORE_OBJECT
        DUP
        CONCAT_ARRAYS
        PUSH_I8 5
        RESIZE_ARRAY
        POP_N 3
        PUSH_I8 1
        SUB_I32
        DUP
        JUMP_IF_REL loop
        POP
        HALT
    )";
    const auto types = vmtest::valueTypes();
    ystvm::ObjectPtr watched = ystvm::Object::create(types->typeAt(kObjectPair));
    {
        vmtest::VmRun vm(types);
        vm.load(program);
        vm.context().setPreset(0, watched.get());
        ASSERT_TRUE(vm.run()) << vm.log();
        EXPECT_EQ(vm.context().count(), 0u);
        EXPECT_EQ(watched->refCount(), 2);
    }
    EXPECT_EQ(watched->refCount(), 1);
}

}  // namespace
