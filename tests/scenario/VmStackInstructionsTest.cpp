/*
 * Tests the stack and frame instructions in two ways. Table cases assemble a program, run it
 * through VmRun::outcome and compare the stack text or the fault message; a fault empties the
 * stack, so only the message is expected. Other tests call handlers and ExecutionContext methods
 * directly, to see the stack a fault leaves, object reference counts across copies and frame
 * exits, growth of the stack, and its slot limit.
 */
#include <gtest/gtest.h>

#include "scenario/vm/StackInstructions.h"
#include "tests/scenario/VmRunFixture.h"

namespace {

struct StackCase {
    const char* program;
    const char* outcome;  // the stack after HALT, or "error: <message>"
};

// PICK and PUT count down from the top, while LOAD_SLOT and STORE_SLOT count up from the bottom.
// The index is checked against the count before anything is popped: on 5 1 9, STORE_SLOT writes 9
// into slot 1, which is the index slot itself, then pops it, leaving "5". For PUSH_FRAME_BASE, two
// zeros and then ENTER_FRAME save base 0 at slot 2, which becomes the new base, giving "0 0 0 2".
const StackCase kStackCases[] = {
    {"PUSH_I8 1\nDUP\nHALT", "1 1"},
    {"DUP\nHALT", "error: Short stack size."},
    {"PUSH_I8 1\nPUSH_I8 2\nSWAP\nHALT", "2 1"},
    {"PUSH_I8 1\nSWAP\nHALT", "error: Short stack size."},
    {"PUSH_I8 1\nPOP\nHALT", ""},
    {"POP\nHALT", "error: Stack empty."},
    {"PUSH_I8 1\nPUSH_I8 2\nPUSH_I8 3\nPOP_N 2\nHALT", "1"},
    {"POP_N 0\nHALT", ""},
    {"PUSH_I8 1\nPOP_N 2\nHALT", "error: Short stack size."},
    {"PUSH_ZERO\nHALT", "0"},
    {"PUSH_ZEROS 3\nHALT", "0 0 0"},
    {"PUSH_ZEROS 0\nHALT", ""},
    {"PUSH_I8 7\nPICK 0\nHALT", "7 7"},
    {"PUSH_I8 1\nPUSH_I8 2\nPUSH_I8 3\nPICK 2\nHALT", "1 2 3 1"},
    {"PUSH_I8 1\nPICK 1\nHALT", "error: Out of stack index range."},
    {"PICK 0\nHALT", "error: Out of stack index range."},
    {"PUSH_I8 1\nPUSH_I8 2\nPUT 0\nHALT", "2"},
    {"PUSH_I8 1\nPUSH_I8 2\nPUSH_I8 3\nPUT 1\nHALT", "3 2"},
    {"PUSH_I8 1\nPUT 0\nHALT", "error: Out of stack index range."},
    {"PUT 0\nHALT", "error: Out of stack index range."},
    {"PUSH_I8 5\nPUSH_I8 6\nPUSH_I8 0\nLOAD_SLOT\nHALT", "5 6 5"},
    {"PUSH_I8 0\nLOAD_SLOT\nHALT", "0"},
    {"PUSH_I8 -1\nLOAD_SLOT\nHALT", "error: Out of stack index range."},
    {"PUSH_I8 1\nLOAD_SLOT\nHALT", "error: Out of stack index range."},
    {"LOAD_SLOT\nHALT", "error: Short stack size."},
    {"PUSH_F32 0\nLOAD_SLOT\nHALT", "error: Type mismatch."},
    {"PUSH_I8 5\nPUSH_I8 6\nPUSH_I8 0\nPUSH_I8 9\nSTORE_SLOT\nHALT", "9 6"},
    {"PUSH_I8 5\nPUSH_I8 1\nPUSH_I8 9\nSTORE_SLOT\nHALT", "5"},
    {"PUSH_I8 0\nSTORE_SLOT\nHALT", "error: Short stack size."},
    {"PUSH_F32 0\nPUSH_I8 1\nSTORE_SLOT\nHALT", "error: Type mismatch."},
    {"PUSH_I8 2\nPUSH_I8 9\nSTORE_SLOT\nHALT", "error: Out of stack index range."},
    {"PUSH_I8 -1\nPUSH_I8 9\nSTORE_SLOT\nHALT", "error: Out of stack index range."},
    {"PUSH_DEPTH\nPUSH_DEPTH\nHALT", "0 1"},
    {"PUSH_ZERO\nPUSH_ZERO\nENTER_FRAME\nPUSH_FRAME_BASE\nHALT", "0 0 0 2"},
};

// A fresh VmRun per case keeps one program's stack, frame base and log out of the next.
TEST(VmStackInstructionsTest, StackInstructionsFollowTheirTable) {
    for (const StackCase& c : kStackCases) {
        vmtest::VmRun vm;
        EXPECT_EQ(vm.outcome(c.program), c.outcome) << c.program;
    }
}

// Local 0 is the saved base slot itself. Tracing the nested case: 7, then a save of 0 with base 1,
// then 8, then a save of 1 with base 3. LEAVE_FRAME drops the zeros and that saved slot and
// restores base 1.
const StackCase kFrameCases[] = {
    // A frame entered on an empty stack saves base 0 and is based at 0.
    {"ENTER_FRAME\nPUSH_FRAME_BASE\nHALT", "0 0"},
    {"ENTER_FRAME\nLEAVE_FRAME\nPUSH_FRAME_BASE\nHALT", "0"},
    // Nested frames restore the outer base.
    {"PUSH_I8 7\nENTER_FRAME\nPUSH_I8 8\nENTER_FRAME\nPUSH_ZEROS 3\nLEAVE_FRAME\nPUSH_FRAME_BASE\nHALT", "7 0 8 1"},
    {"LEAVE_FRAME\nHALT", "error: Local Frame Underflow."},
    {"PUSH_F32 1\nLEAVE_FRAME\nHALT", "error: Type mismatch."},
    // Locals above the base, the caller's slots below it.
    {"PUSH_I8 4\nENTER_FRAME\nPUSH_ZEROS 1\nLOAD_LOCAL -1\nSTORE_LOCAL 1\nLOAD_LOCAL 1\nHALT", "4 0 4 4"},
    {"ENTER_FRAME\nLOAD_LOCAL 1\nHALT", "error: Out of stack index range."},
    {"ENTER_FRAME\nLOAD_LOCAL -1\nHALT", "error: Out of stack index range."},
    {"STORE_LOCAL 0\nHALT", "error: Out of stack index range."},
    {"PUSH_I8 3\nSTORE_LOCAL 1\nHALT", "error: Out of stack index range."},
    // Right after a call, -1 is the return address.
    {"CALL f\nf: ENTER_FRAME\nLOAD_LOCAL -1\nHALT", "@5 0 @5"},
};

TEST(VmStackInstructionsTest, FramesAndLocalsFollowTheirTable) {
    for (const StackCase& c : kFrameCases) {
        vmtest::VmRun vm;
        EXPECT_EQ(vm.outcome(c.program), c.outcome) << c.program;
    }
}

// Faults are raised before the stack changes (or, for LEAVE_FRAME, after
// the locals are gone): seen on the context itself, before run empties it.
TEST(VmStackInstructionsTest, FaultsLeaveTheStackAsItWasWhenTheyWereRaised) {
    // popN reads its count from the code, so the loaded byte is its operand; with two slots and a
    // count of 3 it throws.
    vmtest::VmRun vm;
    vm.load(".u8 3");  // operand byte of POP_N
    ystvm::ExecutionContext& ctx = vm.context();
    ctx.pushInt32(1);
    ctx.pushInt32(2);
    EXPECT_THROW(ystvm::op::popN(ctx), ystvm::VMException);
    EXPECT_EQ(vmtest::describeStack(ctx), "1 2");

    // With no frame entered the base is 0, so the float is read as the saved base; 5 and 6 are
    // dropped before the type check fails, leaving only the float.
    ctx.clear();
    ctx.pushFloat(1.0f);  // the saved base is no int32
    ctx.pushInt32(5);
    ctx.pushInt32(6);
    EXPECT_THROW(ystvm::op::leaveFrame(ctx), ystvm::VMException);
    EXPECT_EQ(vmtest::describeStack(ctx), "1.000000f");
}

// Each ObjectPtr holds one count and each stack slot naming the object adds one, so both objects
// start at 2 once pushed.
TEST(VmStackInstructionsTest, CopiesCountTheObjectsTheyCopyAndOverwrite) {
    auto type = std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt32);
    ystvm::ObjectPtr first = ystvm::Object::create(type);
    ystvm::ObjectPtr second = ystvm::Object::create(type);

    vmtest::VmRun vm;
    vm.load("");
    ystvm::ExecutionContext& ctx = vm.context();
    ctx.pushObject(first.get());
    ctx.pushRef(ystvm::RefTarget{second.get(), 0, type.get()});
    EXPECT_EQ(first->refCount(), 2);
    EXPECT_EQ(second->refCount(), 2);

    ctx.dupTop();
    EXPECT_EQ(second->refCount(), 3);
    ctx.copySlot(0, 2);  // the copy of `second` becomes `first`
    EXPECT_EQ(first->refCount(), 3);
    EXPECT_EQ(second->refCount(), 2);
    ctx.copySlot(1, 1);  // onto itself: nothing changes
    EXPECT_EQ(second->refCount(), 2);
    ctx.swapTop();
    EXPECT_EQ(first->refCount(), 3);
    EXPECT_EQ(second->refCount(), 2);
    // Overwriting slot 0, which holds `first`, releases that slot's count.
    ctx.assign(0, ystvm::Slot::int32(4));
    EXPECT_EQ(first->refCount(), 2);

    ctx.enterFrame();
    ctx.pushObject(second.get());
    ctx.pushObject(first.get());
    // LEAVE_FRAME is expected to release the counts of both locals.
    ctx.leaveFrame();  // drops the locals and their counts
    EXPECT_EQ(first->refCount(), 2);
    EXPECT_EQ(second->refCount(), 2);

    // Clearing leaves only the counts the ObjectPtr handles hold.
    ctx.clear();
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(second->refCount(), 1);
}

// pushCopyOf(0) runs after the stack has grown, checking that the bottom slot survived the move.
TEST(VmStackInstructionsTest, TheStackGrowsPastItsFirstCapacityKeepingEverySlot) {
    vmtest::VmRun vm;
    vm.load("");
    ystvm::ExecutionContext& ctx = vm.context();
    for (int i = 0; i < 1000; ++i) ctx.pushInt32(i);
    ctx.pushCopyOf(0);
    ASSERT_EQ(ctx.count(), 1001u);
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(ctx.slotAt(i).i32, static_cast<std::int32_t>(i));
    EXPECT_EQ(ctx.slotAt(1000).i32, 0);
}

// Each CALL pushes a return address and never pops it, so the stack fills until a push is refused.
TEST(VmStackInstructionsTest, RunawayRecursionStopsAtTheStackLimit) {
    vmtest::VmRun vm;
    EXPECT_EQ(vm.outcome("f: CALL f"), "error: Stack overflow.");
}

}  // namespace

// The stack is filled to exactly kMaxStackSlots; each refused push must not add a count, so the
// object keeps only its handle's count of 1.
TEST(VmStackInstructionsTest, APushRefusedByAFullStackTakesNoCount) {
    auto type = std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt32);
    ystvm::ObjectPtr object = ystvm::Object::create(type);
    vmtest::VmRun vm;
    vm.load("");
    ystvm::ExecutionContext& ctx = vm.context();
    for (std::uint32_t i = 0; i < ystvm::kMaxStackSlots; ++i) ctx.pushInt32(0);
    EXPECT_THROW(ctx.pushObject(object.get()), ystvm::VMException);
    EXPECT_THROW(ctx.pushRef(ystvm::RefTarget{object.get(), 0, type.get()}), ystvm::VMException);
    EXPECT_THROW(ctx.push(ystvm::Slot::int32(1)), ystvm::VMException);
    EXPECT_EQ(object->refCount(), 1);
    ctx.clear();
}
