/*
 * Checks the VM's control-flow instructions through a table of assembled programs and the stacks
 * they leave, then checks the opcode map as a whole. That covers which byte values are free, that
 * free values dispatch to the invalid-opcode handler, and that paired opcodes share handlers.
 * Further tests call handlers directly after a single fetch to see how far the reader has moved
 * when a stack check fails. A recursive Fibonacci program exercises calls and frames together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scenario/vm/ControlInstructions.h"
#include "scenario/vm/InstructionTable.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/VmPrograms.h"

namespace {

// One program and the stack it must leave; a value shown as @n is a code address, as pushed by
// CALL or PUSH_CODE.
struct Case {
    const char* program;
    const char* outcome;  // the stack after HALT, or "error: <message>"
};

// Code addresses come from instruction sizes. JUMP, CALL and PUSH_CODE take 5 bytes and PUSH_I8
// two, so CALL f leaves return address 5 and PUSH_CODE plus CALL_INDIRECT leaves 6. JUMP 7 after
// PUSH_I8 lands exactly on the end, and PUSH_CODE_REL -10 counts back from 5 to -5, which wraps to
// 4294967291 as an unsigned 32-bit address.
const Case kControlCases[] = {
    {"HALT", ""},
    {"JUMP skip\nPUSH_I8 1\nskip: PUSH_I8 2\nHALT", "2"},
    {"JUMP_REL skip\nPUSH_I8 1\nskip: PUSH_I8 2\nHALT", "2"},
    {"PUSH_I8 3\nback: PUSH_I8 1\nSUB_I32\nDUP\nJUMP_IF_REL back\nHALT", "0"},
    // Targets past the end (a negative relative one included) fail at the next fetch.
    {"JUMP 1000", "error: Instruction buffer overrun."},
    {"JUMP_REL -100", "error: Instruction buffer overrun."},
    {"PUSH_I8 1\nJUMP 7", "error: Instruction buffer overrun."},
    {"", "error: Instruction buffer overrun."},
    {"PUSH_CODE skip\nJUMP_INDIRECT\nPUSH_I8 1\nskip: HALT", ""},
    {"PUSH_CODE skip\nRETURN\nPUSH_I8 1\nskip: HALT", ""},
    {"PUSH_I8 1\nJUMP_INDIRECT\nHALT", "error: Type mismatch."},
    {"RETURN\nHALT", "error: Short stack size."},
    {"PUSH_I8 0\nJUMP_IF skip\nPUSH_I8 1\nskip: HALT", "1"},
    {"PUSH_I8 5\nJUMP_IF skip\nPUSH_I8 1\nskip: HALT", ""},
    {"PUSH_I8 -1\nJUMP_IF_REL skip\nPUSH_I8 1\nskip: HALT", ""},
    {"PUSH_F32 1\nJUMP_IF skip\nskip: HALT", "error: Type mismatch."},
    {"JUMP_IF_REL skip\nskip: HALT", "error: Short stack size."},
    {"PUSH_I8 1\nPUSH_CODE skip\nJUMP_IF_INDIRECT\nPUSH_I8 9\nskip: HALT", ""},
    {"PUSH_I8 0\nPUSH_CODE skip\nJUMP_IF_INDIRECT\nPUSH_I8 9\nskip: HALT", "9"},
    {"PUSH_I8 1\nJUMP_IF_INDIRECT\nHALT", "error: Type mismatch."},
    {"CALL f\nHALT\nf: HALT", "@5"},
    {"CALL_REL f\nHALT\nf: HALT", "@5"},
    {"PUSH_CODE f\nCALL_INDIRECT\nHALT\nf: HALT", "@6"},
    {"PUSH_I8 1\nCALL_INDIRECT\nHALT", "error: Type mismatch."},
    {"CALL f\nPUSH_I8 2\nHALT\nf: PUSH_I8 1\nSWAP\nRETURN", "1 2"},
    {"PUSH_CODE_REL here\nhere: HALT", "@5"},
    {"PUSH_CODE_REL -10\nHALT", "@4294967291"},
    {"HALT\nPUSH_I8 1", ""},
};

TEST(VmControlInstructionsTest, ControlInstructionsFollowTheirTable) {
    // Conditional jumps pop an int32 and jump when it is nonzero, -1 included; the counting loop
    // subtracts 1 from 3 until the copy that JUMP_IF_REL tests is 0, leaving that 0.
    for (const Case& c : kControlCases) {
        vmtest::VmRun vm;
        EXPECT_EQ(vm.outcome(c.program), c.outcome) << c.program;
    }
}

// The numbers without an instruction.
std::vector<int> unassignedOpcodes() {
    // The ranges are inclusive and add up to 70 numbers: 8, 1, 1, 1, 5, 11, 1, 10, 2, 4, 2 and 24.
    std::vector<int> codes;
    auto range = [&](int first, int last) {
        for (int code = first; code <= last; ++code) codes.push_back(code);
    };
    range(0x00, 0x07);
    range(0x1F, 0x1F);
    range(0x22, 0x22);
    range(0x27, 0x27);
    range(0x2B, 0x2F);
    range(0x45, 0x4F);
    range(0x5F, 0x5F);
    range(0x66, 0x6F);
    range(0x76, 0x77);
    range(0x7C, 0x7F);
    range(0xC6, 0xC7);
    range(0xE6, 0xFD);
    return codes;
}

TEST(VmControlInstructionsTest, TheInstructionSetLeavesExactlyTheUnassignedNumbersFree) {
    const std::vector<int> unassigned = unassignedOpcodes();
    ASSERT_EQ(unassigned.size(), 70u);
    // The other 186 byte values must each resolve to a definition, and the set must hold exactly
    // 186 of them.
    EXPECT_EQ(ystvm::instructionSet().size(), 256u - 70u);
    for (int code = 0; code < 256; ++code) {
        const bool free = std::find(unassigned.begin(), unassigned.end(), code) != unassigned.end();
        EXPECT_EQ(ystvm::findInstruction(static_cast<std::uint8_t>(code)) == nullptr, free) << code;
        if (free) {
            EXPECT_EQ(ystvm::handlerOf(static_cast<std::uint8_t>(code)), &ystvm::op::invalidOpcode) << code;
        }
    }
    // Looking a definition up by its mnemonic must return that same entry, so no two definitions
    // can share a mnemonic.
    for (const ystvm::InstructionDef& def : ystvm::instructionSet())
        EXPECT_EQ(ystvm::findInstruction(def.mnemonic), &def) << def.mnemonic;
}

TEST(VmControlInstructionsTest, EveryUnassignedNumberFailsAsAnInvalidOpcode) {
    for (int code : unassignedOpcodes()) {
        vmtest::VmRun vm;
        // The free byte is fetched as the instruction after PUSH_I8 1, so the run fails before
        // HALT is reached.
        EXPECT_EQ(vm.outcome("PUSH_I8 1\n.u8 " + std::to_string(code) + "\nHALT"), "error: Invalid opecode.") << code;
    }
}

TEST(VmControlInstructionsTest, OpcodesThatShareAHandlerBehaveIdentically) {
    // Each pair must share both its stack handler and its register handler.
    const std::pair<std::uint8_t, std::uint8_t> pairs[] = {
        {0x0A, 0x11}, {0x15, 0x19}, {0x16, 0x1A}, {0x32, 0x36}, {0x33, 0x37}};
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(ystvm::handlerOf(a), ystvm::handlerOf(b)) << +a << " " << +b;
        EXPECT_EQ(ystvm::registerHandlerOf(a), ystvm::registerHandlerOf(b)) << +a << " " << +b;
    }

    // Programs that differ only in which opcode of a shared pair they use must reach the same
    // outcome, and that outcome must not be a failure.
    const std::pair<const char*, const char*> programs[] = {
        {"PUSH_CODE end\nJUMP_INDIRECT\nPUSH_I8 1\nend: HALT", "PUSH_CODE end\nRETURN\nPUSH_I8 1\nend: HALT"},
        {"PUSH_I32 -1\nHALT", "PUSH_U32 0xFFFFFFFF\nHALT"},
        {"PUSH_I64 -2\nHALT", "PUSH_U64 0xFFFFFFFFFFFFFFFE\nHALT"},
    };
    for (const auto& [first, second] : programs) {
        vmtest::VmRun a, b;
        const std::string outcome = a.outcome(first);
        EXPECT_EQ(outcome, b.outcome(second)) << first;
        // rfind from position 0 only matches an "error" prefix.
        EXPECT_NE(outcome.rfind("error", 0), 0u) << first;
    }
}

// The operand of JUMP_IF and both operands of CALL_NATIVE are consumed before
// anything on the stack is checked.
TEST(VmControlInstructionsTest, OperandsAreConsumedBeforeTheStackIsChecked) {
    vmtest::VmRun vm;
    // JUMP_IF takes 5 bytes and each CALL_NATIVE takes 6, a byte and a 32-bit operand after the
    // opcode, so the reader stands at 5, 11 and 17 after each.
    vm.load("JUMP_IF 0\nCALL_NATIVE 4, 7\nCALL_NATIVE 3, 7\nJUMP_IF_INDIRECT");
    ystvm::ExecutionContext& ctx = vm.context();
    ystvm::InstructionReader& reader = ctx.reader();

    ctx.pushFloat(1.0f);
    // Only the opcode is fetched here; the handler is called directly, and the position checked
    // afterwards shows how far it read.
    reader.fetch();
    EXPECT_THROW(ystvm::op::jumpIf(ctx), ystvm::VMException);
    EXPECT_EQ(reader.position(), 5u);
    // The float is still on the stack after the type check throws.
    EXPECT_EQ(ctx.count(), 1u);

    reader.fetch();
    EXPECT_THROW(ystvm::op::callNative(ctx), ystvm::VMException);
    EXPECT_EQ(reader.position(), 11u);
    reader.fetch();
    EXPECT_THROW(ystvm::op::callNative(ctx), ystvm::VMException);  // null table
    EXPECT_EQ(reader.position(), 17u);

    // JUMP_IF_INDIRECT has taken the code address when the int32 is missing.
    ctx.clear();
    ctx.pushCodeAddress(3);
    reader.fetch();
    EXPECT_THROW(ystvm::op::jumpIfIndirect(ctx), ystvm::VMException);
    EXPECT_EQ(ctx.count(), 0u);
}

TEST(VmControlInstructionsTest, RecursiveFibonacciThroughCallsAndFrames) {
    const std::string program = velmarin::test::fibonacciProgram(20);
    vmtest::VmRun vm;
    EXPECT_EQ(vm.outcome(program), "6765");
    EXPECT_EQ(vm.executor().resultInt32(), 6765);
    // fibonacciProgram(20) computes fib(20) = 6765, and the frame base is back at 0 once the calls
    // have returned.
    EXPECT_EQ(vm.context().frameBase(), 0);
}

}  // namespace
