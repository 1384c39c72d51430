/*
 * Runs VM programs written as assembly text and compares the stack left at HALT, or the fault
 * message, with a table of expected outcomes covering integer and float arithmetic, division,
 * shifts, comparisons, unary operations and conversions. A second test calls single instruction
 * handlers on prepared stacks to check that a fault pops nothing. A third pushes hand-built
 * reference targets to pin down when EQ_REF and NE_REF count two references as equal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scenario/vm/InstructionTable.h"
#include "scenario/vm/PrimitiveType.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/scenario/VmTypeFixtures.h"

namespace {

// The outcome lists the stack from bottom to top, separated by spaces: 32-bit ints are bare, L
// marks 64-bit ints, f and d mark floats printed with six decimals, and obj stands for an object
// entry.
struct Case {
    // Instructions are separated by newlines. Integer operands may be decimal or 0x hex, and float
    // operands accept nan, inf and -0.0. PUSH_I8 pushes a 32-bit int, so -1 divided by DIV_U32
    // acts as 4294967295 and gives 2147483647.
    const char* program;
    const char* outcome;  // the stack after HALT, or "error: <message>"
};

// Shift counts are 32-bit ints and are masked. SHL_I32 by 32, 33 and -1 acts as a shift by 0, 1
// and 31, giving 1, 2 and -2147483648. The 64-bit shifts use the count's low byte and give 0 for
// counts 64 to 255, or all sign bits for SHR_I64. So 1 shifted by 256 stays 1, 3 shifted by -193
// (low byte 63) keeps only the top bit, and -8 SHR_I64 100 gives -1.
const Case kArithmeticCases[] = {
    // Wrapping arithmetic.
    {"PUSH_I32 2147483647\nPUSH_I8 1\nADD_I32\nHALT", "-2147483648"},
    {"PUSH_I64 0x7FFFFFFFFFFFFFFF\nPUSH_I64 1\nADD_I64\nHALT", "-9223372036854775808L"},
    {"PUSH_I32 -2147483648\nPUSH_I8 1\nSUB_I32\nHALT", "2147483647"},
    {"PUSH_I64 -9223372036854775808\nPUSH_I64 1\nSUB_I64\nHALT", "9223372036854775807L"},
    {"PUSH_I32 65536\nPUSH_I32 65536\nMUL_I32\nHALT", "0"},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nMUL_I32\nHALT", "-2147483648"},
    {"PUSH_I64 0x100000001\nPUSH_I64 0x100000001\nMUL_I64\nHALT", "8589934593L"},
    {"PUSH_I64 0x7FFFFFFFFFFFFFFF\nPUSH_I64 2\nMUL_I64\nHALT", "-2L"},
    {"PUSH_F32 0.1\nPUSH_F32 0.2\nADD_F32\nPUSH_F64 0.5\nPUSH_F64 0.25\nSUB_F64\nHALT", "0.300000f 0.250000d"},
    {"PUSH_F32 1.5\nPUSH_F32 -2\nMUL_F32\nPUSH_F64 1\nPUSH_F64 4\nDIV_F64\nHALT", "-3.000000f 0.250000d"},
    {"PUSH_F32 1\nPUSH_F32 0\nDIV_F32\nPUSH_F64 -1\nPUSH_F64 0\nDIV_F64\nHALT", "inff -infd"},
    {"PUSH_F64 0\nPUSH_F64 0\nDIV_F64\nDUP\nNE_F64\nHALT", "1"},

    // Division and remainder.
    {"PUSH_I8 -7\nPUSH_I8 2\nDIV_I32\nPUSH_I8 -7\nPUSH_I8 2\nMOD_I32\nHALT", "-3 -1"},
    {"PUSH_I8 7\nPUSH_I8 -2\nDIV_I32\nPUSH_I8 7\nPUSH_I8 -2\nMOD_I32\nHALT", "-3 1"},
    {"PUSH_I64 -7\nPUSH_I64 2\nDIV_I64\nPUSH_I64 -7\nPUSH_I64 2\nMOD_I64\nHALT", "-3L -1L"},
    {"PUSH_I8 -1\nPUSH_I8 2\nDIV_U32\nPUSH_I8 -1\nPUSH_I8 2\nMOD_U32\nHALT", "2147483647 1"},
    {"PUSH_I64 -1\nPUSH_I64 2\nDIV_U64\nPUSH_I64 -1\nPUSH_I64 10\nMOD_U64\nHALT", "9223372036854775807L 5L"},
    {"PUSH_I64 -9223372036854775808\nPUSH_I64 -1\nDIV_I64\nHALT", "-9223372036854775808L"},
    {"PUSH_I64 -9223372036854775808\nPUSH_I64 -1\nMOD_I64\nHALT", "0L"},
    {"PUSH_I64 -9223372036854775808\nPUSH_I64 -1\nSAFE_DIV_I64\nHALT", "-9223372036854775808L"},
    {"PUSH_I64 -9223372036854775808\nPUSH_I64 -1\nSAFE_MOD_I64\nHALT", "0L"},
    {"PUSH_I8 -7\nPUSH_I8 2\nSAFE_DIV_I32\nPUSH_I8 -7\nPUSH_I8 2\nSAFE_MOD_I32\nHALT", "-3 -1"},
    {"PUSH_I8 -1\nPUSH_I8 2\nSAFE_DIV_U32\nPUSH_I64 -1\nPUSH_I64 10\nSAFE_MOD_U64\nHALT", "2147483647 5L"},
    // SAFE_ forms give 0 of the operand's tag for a zero divisor.
    {"PUSH_I8 5\nPUSH_I8 0\nSAFE_DIV_I32\nPUSH_I64 5\nPUSH_I64 0\nSAFE_DIV_I64\nHALT", "0 0L"},
    {"PUSH_I8 5\nPUSH_I8 0\nSAFE_DIV_U32\nPUSH_I64 5\nPUSH_I64 0\nSAFE_DIV_U64\nHALT", "0 0L"},
    {"PUSH_I8 5\nPUSH_I8 0\nSAFE_MOD_I32\nPUSH_I64 5\nPUSH_I64 0\nSAFE_MOD_I64\nHALT", "0 0L"},
    {"PUSH_I8 5\nPUSH_I8 0\nSAFE_MOD_U32\nPUSH_I64 5\nPUSH_I64 0\nSAFE_MOD_U64\nHALT", "0 0L"},
    // No result: a zero divisor outside the SAFE_ forms, and -2^31 by -1.
    {"PUSH_I8 1\nPUSH_I8 0\nDIV_I32\nHALT", "error: Division by zero."},
    {"PUSH_I64 1\nPUSH_I64 0\nDIV_I64\nHALT", "error: Division by zero."},
    {"PUSH_I8 1\nPUSH_I8 0\nDIV_U32\nHALT", "error: Division by zero."},
    {"PUSH_I64 1\nPUSH_I64 0\nDIV_U64\nHALT", "error: Division by zero."},
    {"PUSH_I8 1\nPUSH_I8 0\nMOD_I32\nHALT", "error: Division by zero."},
    {"PUSH_I64 1\nPUSH_I64 0\nMOD_I64\nHALT", "error: Division by zero."},
    {"PUSH_I8 1\nPUSH_I8 0\nMOD_U32\nHALT", "error: Division by zero."},
    {"PUSH_I64 1\nPUSH_I64 0\nMOD_U64\nHALT", "error: Division by zero."},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nDIV_I32\nHALT", "error: Division overflow."},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nMOD_I32\nHALT", "error: Division overflow."},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nSAFE_DIV_I32\nHALT", "error: Division overflow."},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nSAFE_MOD_I32\nHALT", "error: Division overflow."},
    {"PUSH_I32 -2147483648\nPUSH_I8 -1\nDIV_U32\nHALT", "0"},

    // Bit operations and shifts.
    {"PUSH_I32 0xF0F0\nPUSH_I32 0xFF00\nAND_I32\nPUSH_I32 0xF0F0\nPUSH_I32 0xFF00\nOR_I32\nPUSH_I32 0xF0F0\n"
     "PUSH_I32 0xFF00\nXOR_I32\nHALT",
     "61440 65520 4080"},
    {"PUSH_I64 -1\nPUSH_I64 0xFF\nAND_I64\nPUSH_I64 1\nPUSH_I64 -2\nOR_I64\nPUSH_I64 -1\nPUSH_I64 1\nXOR_I64\nHALT",
     "255L -1L -2L"},
    {"PUSH_I8 1\nPUSH_I8 32\nSHL_I32\nPUSH_I8 1\nPUSH_I8 33\nSHL_I32\nPUSH_I8 1\nPUSH_I8 -1\nSHL_I32\nHALT",
     "1 2 -2147483648"},
    {"PUSH_I64 1\nPUSH_I8 64\nSHL_I64\nPUSH_I64 1\nPUSH_I32 255\nSHL_I64\nPUSH_I64 1\nPUSH_I32 256\nSHL_I64\nHALT",
     "0L 0L 1L"},
    {"PUSH_I64 1\nPUSH_I8 63\nSHL_I64\nPUSH_I64 3\nPUSH_I32 -193\nSHL_I64\nHALT", "-9223372036854775808L -9223372036854775808L"},
    {"PUSH_I64 -8\nPUSH_I8 100\nSHR_I64\nPUSH_I64 8\nPUSH_I8 100\nSHR_I64\nPUSH_I64 -8\nPUSH_I8 1\nSHR_I64\nHALT",
     "-1L 0L -4L"},
    {"PUSH_I8 -8\nPUSH_I8 28\nSHR_U32\nPUSH_I8 -8\nPUSH_I8 1\nSHR_I32\nPUSH_I8 -8\nPUSH_I8 33\nSHR_I32\nHALT",
     "15 -4 -4"},
    {"PUSH_I64 -1\nPUSH_I8 64\nSHR_U64\nPUSH_I64 -1\nPUSH_I8 63\nSHR_U64\nPUSH_I64 -1\nPUSH_I32 256\nSHR_U64\nHALT",
     "0L 1L -1L"},
    {"PUSH_I64 1\nPUSH_I64 1\nSHL_I64\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nPUSH_I8 1\nSHR_U64\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nSHL_I32\nHALT", "error: Short stack size."},

    // Comparisons.
    {"PUSH_I8 -1\nPUSH_I8 1\nLT_I32\nPUSH_I8 -1\nPUSH_I8 1\nGT_I32\nPUSH_I8 1\nPUSH_I8 1\nLE_I32\nPUSH_I8 1\n"
     "PUSH_I8 1\nGE_I32\nHALT",
     "1 0 1 1"},
    {"PUSH_I64 -1\nPUSH_I64 1\nLT_I64\nPUSH_I64 -1\nPUSH_I64 1\nGT_I64\nPUSH_I64 2\nPUSH_I64 1\nLE_I64\nPUSH_I64 2\n"
     "PUSH_I64 1\nGE_I64\nHALT",
     "1 0 0 1"},
    {"PUSH_I8 3\nPUSH_I8 3\nEQ_I32\nPUSH_I8 3\nPUSH_I8 3\nNE_I32\nPUSH_I64 3\nPUSH_I64 4\nEQ_I64\nPUSH_I64 3\n"
     "PUSH_I64 4\nNE_I64\nHALT",
     "1 0 0 1"},
    {"PUSH_F64 nan\nPUSH_F64 nan\nEQ_F64\nPUSH_F64 nan\nPUSH_F64 nan\nNE_F64\nHALT", "0 1"},
    {"PUSH_F32 nan\nPUSH_F32 1\nLT_F32\nPUSH_F32 nan\nPUSH_F32 1\nGE_F32\nPUSH_F32 nan\nPUSH_F32 1\nGT_F32\n"
     "PUSH_F32 1\nPUSH_F32 nan\nLE_F32\nHALT",
     "0 0 0 0"},
    {"PUSH_F32 0\nPUSH_F32 -0.0\nEQ_F32\nPUSH_F64 0\nPUSH_F64 -0.0\nNE_F64\nPUSH_F64 -0.0\nPUSH_F64 0\nLT_F64\n"
     "PUSH_F64 -0.0\nPUSH_F64 0\nGE_F64\nHALT",
     "1 0 0 1"},
    {"PUSH_F32 1\nPUSH_F32 2\nLT_F32\nPUSH_F32 1\nPUSH_F32 2\nLE_F32\nPUSH_F64 -inf\nPUSH_F64 1\nLT_F64\n"
     "PUSH_F64 3\nPUSH_F64 2\nGT_F64\nPUSH_F64 2\nPUSH_F64 3\nLE_F64\nHALT",
     "1 1 1 1 1"},
    {"PUSH_F32 2\nPUSH_F32 1\nGT_F32\nPUSH_F32 1\nPUSH_F32 2\nNE_F32\nPUSH_F64 2\nPUSH_F64 2\nEQ_F64\nHALT", "1 1 1"},
    {"PUSH_NULL\nPUSH_NULL\nEQ_OBJECT\nPUSH_NULL\nPUSH_NULL\nNE_OBJECT\nHALT", "1 0"},
    {"NEW 0\nDUP\nEQ_OBJECT\nNEW 0\nNEW 0\nEQ_OBJECT\nNEW 0\nPUSH_NULL\nNE_OBJECT\nHALT", "1 0 1"},
    {"NEW_REF 1\nDUP\nPUSH_I8 1\nREF_ITEM\nEQ_REF\nHALT", "obj 0"},
    {"NEW_REF 1\nDUP\nEQ_REF\nNEW_REF 1\nDUP\nNE_REF\nHALT", "obj 1 obj 0"},
    {"NEW_REF 1\nNEW_REF 1\nSWAP\nPOP\nEQ_REF\nHALT", "obj 0"},
    {"PUSH_NULL\nREF_OBJECT\nPUSH_NULL\nREF_OBJECT\nEQ_REF\nNEW_REF 1\nPUSH_NULL\nREF_OBJECT\nNE_REF\nHALT", "1 obj 1"},
    {"PUSH_I32 1\nPUSH_I64 1\nADD_I32\nHALT", "error: Type mismatch."},
    {"PUSH_I64 1\nPUSH_I32 1\nADD_I64\nHALT", "error: Type mismatch."},
    {"PUSH_F32 1\nADD_F32\nHALT", "error: Short stack size."},
    {"PUSH_F64 1\nPUSH_F32 1\nLT_F64\nHALT", "error: Type mismatch."},
    {"PUSH_NULL\nNEW_REF 1\nEQ_OBJECT\nHALT", "error: Type mismatch."},
    {"NEW_REF 1\nPUSH_NULL\nEQ_REF\nHALT", "error: Type mismatch."},

    // One operand.
    {"PUSH_I32 -2147483648\nNEG_I32\nPUSH_I64 5\nNEG_I64\nPUSH_I64 -9223372036854775808\nNEG_I64\nHALT",
     "-2147483648 -5L -9223372036854775808L"},
    {"PUSH_F64 0\nNEG_F64\nPUSH_F32 nan\nNEG_F32\nPUSH_F32 -2\nNEG_F32\nHALT", "-0.000000d -nanf 2.000000f"},
    {"PUSH_I8 0\nNOT_I32\nPUSH_I64 5\nNOT_I64\nHALT", "-1 -6L"},
    {"PUSH_I8 0\nIS_ZERO_I32\nPUSH_I64 5\nIS_ZERO_I64\nPUSH_F32 nan\nIS_ZERO_F32\nPUSH_F64 -0.0\nIS_ZERO_F64\nHALT",
     "1 0 0 1"},
    {"PUSH_I8 0\nIS_NONZERO_I32\nPUSH_I64 5\nIS_NONZERO_I64\nPUSH_F32 nan\nIS_NONZERO_F32\nPUSH_F64 -0.0\n"
     "IS_NONZERO_F64\nHALT",
     "0 1 1 0"},
    {"PUSH_NULL\nIS_ZERO_OBJECT\nNEW 0\nIS_ZERO_OBJECT\nPUSH_NULL\nIS_NONZERO_OBJECT\nNEW 0\nIS_NONZERO_OBJECT\nHALT",
     "1 0 0 1"},
    {"PUSH_NULL\nREF_OBJECT\nIS_ZERO_REF\nNEW_REF 0\nIS_NONZERO_REF\nNEW_REF 0\nIS_ZERO_REF\nHALT", "1 obj 1 obj 0"},
    {"PUSH_I64 1\nNEG_I32\nHALT", "error: Type mismatch."},
    {"PUSH_NULL\nIS_ZERO_REF\nHALT", "error: Type mismatch."},
    {"NOT_I64\nHALT", "error: Short stack size."},

    // Conversions.
    {"PUSH_F64 3.99\nF64_TO_I32\nPUSH_F64 -3.99\nF64_TO_I32\nPUSH_F64 1e10\nF64_TO_I32\nHALT", "3 -3 -2147483648"},
    {"PUSH_F64 2147483647.9\nF64_TO_I32\nPUSH_F64 -2147483648.9\nF64_TO_I32\nPUSH_F64 2147483648\nF64_TO_I32\nHALT",
     "2147483647 -2147483648 -2147483648"},
    {"PUSH_F64 nan\nF64_TO_I32\nPUSH_F64 -inf\nF64_TO_I32\nPUSH_F32 1e10\nF32_TO_I32\nPUSH_F32 -7.5\nF32_TO_I32\nHALT",
     "-2147483648 -2147483648 -2147483648 -7"},
    {"PUSH_F32 nan\nF32_TO_I64\nPUSH_F32 inf\nF32_TO_I64\nPUSH_F32 -1e19\nF32_TO_I64\nPUSH_F32 -2.5\nF32_TO_I64\nHALT",
     "-9223372036854775808L -9223372036854775808L -9223372036854775808L -2L"},
    {"PUSH_F64 9223372036854774784\nF64_TO_I64\nPUSH_F64 9223372036854775808\nF64_TO_I64\n"
     "PUSH_F64 -9223372036854775808\nF64_TO_I64\nHALT",
     "9223372036854774784L -9223372036854775808L -9223372036854775808L"},
    {"PUSH_I64 4294967301\nI64_TO_I32\nPUSH_I64 -1\nI64_TO_I32\nPUSH_I8 -1\nI32_TO_I64\nHALT", "5 -1 -1L"},
    {"PUSH_I32 16777217\nI32_TO_F32\nPUSH_I32 -3\nI32_TO_F64\nHALT", "16777216.000000f -3.000000d"},
    // Rounded through the nearest double: 2^60 + 2^36 + 1 becomes the double
    // 2^60 + 2^36, a tie that rounds to the even float 2^60 (rounded once,
    // it would become 2^60 + 2^37).
    {"PUSH_I64 1152921573326323713\nI64_TO_F32\nHALT", "1152921504606846976.000000f"},
    {"PUSH_I64 9007199254740993\nI64_TO_F64\nHALT", "9007199254740992.000000d"},
    {"PUSH_F64 1e300\nF64_TO_F32\nPUSH_F64 -1e300\nF64_TO_F32\nPUSH_F64 0.5\nF64_TO_F32\nPUSH_F32 0.1\nF32_TO_F64\nHALT",
     "inff -inff 0.500000f 0.100000d"},
    {"PUSH_I32 1\nI64_TO_I32\nHALT", "error: Type mismatch."},
    {"PUSH_F64 1\nF32_TO_I32\nHALT", "error: Type mismatch."},
    {"F32_TO_F64\nHALT", "error: Short stack size."},
};

// Integer division truncates toward zero and the remainder takes the dividend's sign: -7 by 2
// gives -3 remainder -1, and 7 by -2 gives -3 remainder 1. Only the 32-bit signed minimum divided
// by -1 faults, in the SAFE_ forms too; the 64-bit minimum wraps to itself with remainder 0.
// Float-to-int conversion truncates and sends NaN, infinities and out-of-range values to the
// type's minimum, so 1e10 becomes -2147483648.
TEST(VmArithmeticInstructionsTest, ArithmeticInstructionsFollowTheirTable) {
    for (const Case& c : kArithmeticCases) {
        // Each case gets a fresh type manager with two types registered, so the NEW and NEW_REF
        // operands 0 and 1 have types to name and no case sees objects from another.
        vmtest::VmRun vm(std::make_shared<ystvm::TypeManager>());
        vm.types()->registerType(vmtest::prim(ystvm::kKindInt32));
        vm.types()->registerType(vmtest::tuple({vmtest::prim(ystvm::kKindInt8), vmtest::prim(ystvm::kKindInt8)}));
        // The program text is the failure message, so a failing case can be found in the table.
        EXPECT_EQ(vm.outcome(c.program), c.outcome) << c.program;
    }
}

TEST(VmArithmeticInstructionsTest, FaultsLeaveTheStackAsItWas) {
    const std::pair<const char*, const char*> cases[] = {
        {"PUSH_I8 1\nPUSH_I8 0\nHALT", "DIV_I32"},
        {"PUSH_I32 -2147483648\nPUSH_I8 -1\nHALT", "SAFE_MOD_I32"},
        {"PUSH_I64 1\nPUSH_I32 0\nHALT", "ADD_I64"},
        {"PUSH_I32 1\nPUSH_I64 0\nHALT", "SHL_I64"},
        {"PUSH_F64 1\nHALT", "F32_TO_I32"},
        {"PUSH_NULL\nPUSH_I8 0\nHALT", "EQ_OBJECT"},
        {"PUSH_NULL\nHALT", "IS_ZERO_REF"},
    };
    for (const auto& [setup, mnemonic] : cases) {
        vmtest::VmRun vm;
        // Each setup pushes the operands and halts, leaving them on the stack for the handler.
        vm.load(setup);
        ASSERT_TRUE(vm.run()) << setup;
        const std::string before = vmtest::describeStack(vm.context());
        // The handler is called directly on that context, so its fault reaches the test as a
        // VMException.
        EXPECT_THROW(ystvm::findInstruction(mnemonic)->handler(vm.context()), ystvm::VMException) << mnemonic;
        // The stack must read the same before and after, so every handler checks operand count and
        // types before popping anything.
        EXPECT_EQ(vmtest::describeStack(vm.context()), before) << mnemonic;
    }
}

// References compare by object, offset and structurally equal types; any two
// without an object are equal whatever else they hold.
TEST(VmArithmeticInstructionsTest, ReferenceEqualityRules) {
    // otherInt16 is a separate type object with the same structure as int16, so the second case
    // checks structural type comparison.
    const ystvm::TypePtr int16 = vmtest::prim(ystvm::kKindInt16);
    const ystvm::TypePtr otherInt16 = vmtest::prim(ystvm::kKindInt16);
    const ystvm::TypePtr int32 = vmtest::prim(ystvm::kKindInt32);
    // Targets below hold o as a raw pointer; the refCount check at the end shows that pushing and
    // comparing them leaves no lasting reference to the object.
    ystvm::ObjectPtr object = ystvm::Object::create(vmtest::tuple({int16, int16}));
    ystvm::Object* o = object.get();

    struct RefCase {
        ystvm::RefTarget a, b;
        int equal;
    };
    // Each target is object, offset and type. The first case is equal despite a different offset
    // and type because neither target has an object; the fifth is unequal because both targets
    // lack a type.
    const RefCase cases[] = {
        {{nullptr, 0, nullptr}, {nullptr, 8, int16.get()}, 1},
        {{o, 2, int16.get()}, {o, 2, otherInt16.get()}, 1},
        {{o, 2, int16.get()}, {o, 2, int32.get()}, 0},
        {{o, 2, int16.get()}, {o, 0, int16.get()}, 0},
        {{o, 2, nullptr}, {o, 2, nullptr}, 0},
        {{o, 0, int16.get()}, {nullptr, 0, int16.get()}, 0},
    };
    for (const RefCase& c : cases) {
        for (const char* mnemonic : {"EQ_REF", "NE_REF"}) {
            vmtest::VmRun vm;
            vm.load("HALT");
            ystvm::ExecutionContext& ctx = vm.context();
            ctx.pushRef(c.a);
            ctx.pushRef(c.b);
            ystvm::findInstruction(mnemonic)->handler(ctx);
            // A comparison pops both references and pushes one int.
            ASSERT_EQ(ctx.count(), 1u);
            // NE_REF expects the inverse of the table's equality, so each case checks both
            // instructions.
            const int expected = mnemonic[0] == 'E' ? c.equal : 1 - c.equal;
            EXPECT_EQ(vmtest::describeStack(ctx), std::to_string(expected)) << mnemonic << " " << c.a.offset;
        }
    }
    EXPECT_EQ(o->refCount(), 1);
}

}  // namespace
