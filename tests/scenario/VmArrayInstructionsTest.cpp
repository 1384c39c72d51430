/*
 * Runs the VM's array instructions against a table of small assembled programs and their expected
 * outcomes, on a fixture whose type table the comment above kArrayCases indexes. Each case gets a
 * fresh run, so no stack or heap state carries over from one case to the next. A second test
 * prepares a stack with a setup program and then calls each handler directly. It checks that a
 * fault leaves the described values unchanged. A last test drives the element comparison on raw
 * float bytes to reach orderings the assembled programs do not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "scenario/vm/InstructionTable.h"
#include "scenario/vm/instructions/ArrayInstructions.h"
#include "tests/scenario/VmValueFixture.h"

namespace {

using vmtest::valueOutcome;

// One program with its expected outcome. An outcome in brackets lists primitive element values,
// one in braces lists the raw bytes of non-primitive elements, and spaces separate several values
// left on the stack; for example, two int32[3] elements of type 12 show as 24 zero bytes.
struct ArrayCase {
    // Assembler source with lines split by newlines; data directives such as .i32 or .bytes place
    // element bytes right after the instruction that reads them.
    const char* program;
    const char* outcome;  // the values after HALT, or "error: <message>"
};

// Type indexes: see vmtest::ValueTypeIndex (0-8 the primitive kinds, 9 and
// 15 equal records, 12 int32[3], 17 an empty tuple).
const ArrayCase kArrayCases[] = {
    // NEW_ARRAY
    {"PUSH_I8 3\nNEW_ARRAY 1\nHALT", "[0 0 0]"},
    {"PUSH_I8 0\nNEW_ARRAY 2\nHALT", "[]"},
    {"PUSH_I8 1\nNEW_ARRAY 10\nHALT", "{00 00 00 00 00 00}"},
    {"PUSH_I8 2\nNEW_ARRAY 12\nPUSH_I8 1\nNEW_ARRAY 12\nHALT",
     "{00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00} "
     "{00 00 00 00 00 00 00 00 00 00 00 00}"},
    {"PUSH_I8 -1\nNEW_ARRAY 2\nHALT", "error: Invalid newcount range."},
    {"PUSH_I32 0x80000000\nNEW_ARRAY 0\nHALT", "error: Invalid newcount range."},
    {"PUSH_I32 0x40000000\nNEW_ARRAY 2\nHALT", "error: Type size too large."},
    {"PUSH_I32 0x7FFFFFFF\nNEW_ARRAY 17\nARRAY_LENGTH\nHALT", "2147483647"},
    {"PUSH_I8 1\nNEW_ARRAY 99\nHALT", "error: Invalid type index."},
    {"PUSH_I8 -1\nNEW_ARRAY 99\nHALT", "error: Invalid type index."},
    {"NEW_ARRAY 99\nHALT", "error: Short stack size."},
    {"PUSH_F32 1\nNEW_ARRAY 2\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\n.u8 0x5A\n.u8 1", "error: Instruction buffer overrun."},

    // CONCAT_ARRAYS
    {"PUSH_ARRAY_CONST_SHORT 0, 2\n.bytes 61 62\nPUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 63\nCONCAT_ARRAYS\nHALT",
     "[97 98 99]"},
    {"PUSH_NULL\nPUSH_CONST 12\n.i32 1 2 3\nCONCAT_ARRAYS\nHALT", "[1 2 3]"},
    {"PUSH_CONST 12\n.i32 1 2 3\nPUSH_NULL\nCONCAT_ARRAYS\nHALT", "[1 2 3]"},
    {"PUSH_NULL\nPUSH_NULL\nCONCAT_ARRAYS\nHALT", "null"},
    {"PUSH_I8 0\nNEW_ARRAY 2\nPUSH_I8 0\nNEW_ARRAY 2\nCONCAT_ARRAYS\nHALT", "[]"},
    {"PUSH_ARRAY_CONST 9, 1\n.i8 1\n.f64 0\n.i16 2\nPUSH_ARRAY_CONST 15, 1\n.i8 3\n.f64 0\n.i16 4\nCONCAT_ARRAYS\nHALT",
     "{01 00 00 00 00 00 00 00 00 02 00 03 00 00 00 00 00 00 00 00 04 00}"},
    {"PUSH_ARRAY_CONST 1, 1\n.i16 1\nPUSH_ARRAY_CONST 2, 1\n.i32 1\nCONCAT_ARRAYS\nHALT",
     "error: Element type mismatched."},
    {"PUSH_ARRAY_CONST 9, 0\nPUSH_ARRAY_CONST 10, 0\nCONCAT_ARRAYS\nHALT", "error: Element type mismatched."},
    {"PUSH_NULL\nNEW 9\nCONCAT_ARRAYS\nHALT", "error: Operand is not a array type."},
    {"NEW 2\nPUSH_NULL\nCONCAT_ARRAYS\nHALT", "error: Operand is not a array type."},
    {"PUSH_NULL\nPUSH_I8 0\nCONCAT_ARRAYS\nHALT", "error: Type mismatch."},
    {"PUSH_NULL\nCONCAT_ARRAYS\nHALT", "error: Short stack size."},
    // Counts that do not add up within 32 bits.
    {"PUSH_I32 0x7FFFFFFF\nNEW_ARRAY 17\nDUP\nCONCAT_ARRAYS\nARRAY_LENGTH\nHALT", "-2"},
    {"PUSH_I32 0x7FFFFFFF\nNEW_ARRAY 17\nDUP\nCONCAT_ARRAYS\nPUSH_I8 2\nNEW_ARRAY 17\nCONCAT_ARRAYS\nHALT",
     "error: Type size too large."},

    // RESIZE_ARRAY
    {"PUSH_ARRAY_CONST 2, 4\n.i32 1 2 3 4\nPUSH_I8 2\nRESIZE_ARRAY\nHALT", "[1 2]"},
    {"PUSH_ARRAY_CONST 2, 4\n.i32 1 2 3 4\nPUSH_I8 6\nRESIZE_ARRAY\nHALT", "[1 2 3 4 0 0]"},
    {"PUSH_ARRAY_CONST 2, 4\n.i32 1 2 3 4\nPUSH_I8 4\nRESIZE_ARRAY\nHALT", "[1 2 3 4]"},
    {"PUSH_ARRAY_CONST 2, 4\n.i32 1 2 3 4\nPUSH_I8 0\nRESIZE_ARRAY\nHALT", "[]"},
    {"PUSH_ARRAY_CONST 2, 4\n.i32 1 2 3 4\nPUSH_I8 -1\nRESIZE_ARRAY\nHALT", "error: Invalid newcount range."},
    {"PUSH_NULL\nPUSH_I8 -1\nRESIZE_ARRAY\nHALT", "error: Invalid newcount range."},
    {"PUSH_NULL\nPUSH_I8 1\nRESIZE_ARRAY\nHALT", "error: Null object reference"},
    {"NEW 9\nPUSH_I8 1\nRESIZE_ARRAY\nHALT", "error: Operand is not a array type."},
    {"PUSH_I8 1\nNEW_ARRAY 3\nPUSH_I32 0x20000000\nRESIZE_ARRAY\nHALT", "error: Type size too large."},
    {"PUSH_NULL\nPUSH_I64 1\nRESIZE_ARRAY\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nPUSH_I8 1\nRESIZE_ARRAY\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nRESIZE_ARRAY\nHALT", "error: Short stack size."},

    // ARRAY_LENGTH
    {"PUSH_NULL\nARRAY_LENGTH\nHALT", "0"},
    {"PUSH_CONST 12\n.i32 1 2 3\nARRAY_LENGTH\nHALT", "3"},
    {"PUSH_ARRAY_CONST 6, 0\nARRAY_LENGTH\nHALT", "0"},
    {"NEW 9\nARRAY_LENGTH\nHALT", "error: Operand is not a array type."},
    {"PUSH_I8 3\nARRAY_LENGTH\nHALT", "error: Type mismatch."},
    {"ARRAY_LENGTH\nHALT", "error: Short stack size."},

    // COMPARE_ARRAYS
    {"PUSH_ARRAY_CONST_SHORT 0, 2\n.bytes 61 62\nPUSH_ARRAY_CONST_SHORT 0, 3\n.bytes 61 62 63\nCOMPARE_ARRAYS\nHALT",
     "-1"},
    {"PUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 62\nPUSH_ARRAY_CONST_SHORT 0, 3\n.bytes 61 62 63\nCOMPARE_ARRAYS\nHALT", "1"},
    {"PUSH_ARRAY_CONST_SHORT 0, 3\n.bytes 61 62 63\nPUSH_ARRAY_CONST_SHORT 0, 2\n.bytes 61 62\nCOMPARE_ARRAYS\nHALT", "1"},
    {"PUSH_ARRAY_CONST_SHORT 0, 2\n.bytes 61 62\nPUSH_ARRAY_CONST_SHORT 0, 2\n.bytes 61 62\nCOMPARE_ARRAYS\nHALT", "0"},
    {"PUSH_NULL\nPUSH_ARRAY_CONST 0, 0\nCOMPARE_ARRAYS\nHALT", "0"},
    {"PUSH_NULL\nPUSH_NULL\nCOMPARE_ARRAYS\nHALT", "0"},
    {"PUSH_NULL\nPUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 61\nCOMPARE_ARRAYS\nHALT", "-1"},
    {"PUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 61\nPUSH_NULL\nCOMPARE_ARRAYS\nHALT", "1"},
    {"PUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 80\nPUSH_ARRAY_CONST_SHORT 0, 1\n.bytes 01\nCOMPARE_ARRAYS\nHALT", "-1"},
    {"PUSH_ARRAY_CONST 1, 1\n.i16 -32768\nPUSH_ARRAY_CONST 1, 1\n.i16 1\nCOMPARE_ARRAYS\nHALT", "-1"},
    {"PUSH_ARRAY_CONST 2, 2\n.i32 -5 9\nPUSH_ARRAY_CONST 2, 2\n.i32 -6 0\nCOMPARE_ARRAYS\nHALT", "1"},
    {"PUSH_ARRAY_CONST 3, 1\n.i64 -1\nPUSH_ARRAY_CONST 3, 1\n.i64 1\nCOMPARE_ARRAYS\nHALT", "-1"},
    // An unordered pair (a NaN) counts as equal and the next pair decides.
    {"PUSH_ARRAY_CONST 4, 2\n.f32 nan 1\nPUSH_ARRAY_CONST 4, 2\n.f32 5 2\nCOMPARE_ARRAYS\nHALT", "-1"},
    {"PUSH_ARRAY_CONST 5, 2\n.f64 -0.0 3\nPUSH_ARRAY_CONST 5, 2\n.f64 0.0 2\nCOMPARE_ARRAYS\nHALT", "1"},
    {"PUSH_ARRAY_CONST 5, 1\n.f64 nan\nPUSH_ARRAY_CONST 5, 1\n.f64 1\nCOMPARE_ARRAYS\nHALT", "0"},
    {"PUSH_ARRAY_CONST 2, 0\nPUSH_ARRAY_CONST 5, 0\nCOMPARE_ARRAYS\nHALT", "error: Compared types mismatched."},
    {"PUSH_ARRAY_CONST 6, 0\nPUSH_ARRAY_CONST 6, 0\nCOMPARE_ARRAYS\nHALT", "error: Uncomparable primitive type."},
    {"PUSH_NULL\nPUSH_ARRAY_CONST 8, 0\nCOMPARE_ARRAYS\nHALT", "error: Uncomparable primitive type."},
    {"PUSH_ARRAY_CONST 9, 0\nPUSH_NULL\nCOMPARE_ARRAYS\nHALT", "error: Element of array is not a primitive type."},
    {"NEW 2\nPUSH_ARRAY_CONST 2, 0\nCOMPARE_ARRAYS\nHALT", "error: Operand is not a array type."},
    {"PUSH_NULL\nPUSH_I8 0\nCOMPARE_ARRAYS\nHALT", "error: Type mismatch."},
    {"PUSH_NULL\nCOMPARE_ARRAYS\nHALT", "error: Short stack size."},
};

// The size cases multiply element size by count in 32 bits. Type 2 holds int32, so 0x40000000
// elements need 2^32 bytes and fail, as do 0x20000000 int64 elements of type 3 on resize. Type 17
// has no bytes, so 0x7FFFFFFF elements fit. Doubling that count with CONCAT_ARRAYS gives
// 0xFFFFFFFE, read back as -2, and two more reach 2^32 and fail.
TEST(VmArrayInstructionsTest, ArrayInstructionsFollowTheirTable) {
    // The table pins down these rules. A negative count is refused before a null array is. A null
    // operand joins as the other array and compares equal to an empty one. Arrays of different
    // type indexes join when their records are equal (9 and 15), but not otherwise, even when
    // empty. Comparison goes element by element, a shorter equal prefix sorts first, bytes compare
    // as signed so 80 sorts below 01, and -0.0 equals 0.0.
    for (const ArrayCase& c : kArrayCases) {
        vmtest::VmRun vm(vmtest::valueTypes());
        // The program text is streamed on failure so the failing case can be found in the table.
        EXPECT_EQ(valueOutcome(vm, c.program), c.outcome) << c.program;
    }
}

// Each setup runs to HALT to leave the operands on the stack. The handler named by the mnemonic is
// then called directly, so it reads any operand from where the reader stopped, which is why the
// NEW_ARRAY setup places its .u32 type index after HALT.
TEST(VmArrayInstructionsTest, FaultsLeaveTheStackAsItWas) {
    // The third setup leaves two copies of the 0xFFFFFFFE-element array, whose joined count no
    // longer fits in 32 bits.
    const std::pair<const char*, const char*> cases[] = {
        {"PUSH_I8 -1\nHALT\n.u32 2", "NEW_ARRAY"},
        {"PUSH_ARRAY_CONST 1, 1\n.i16 1\nPUSH_ARRAY_CONST 2, 1\n.i32 1\nHALT", "CONCAT_ARRAYS"},
        {"PUSH_I32 0x7FFFFFFF\nNEW_ARRAY 17\nDUP\nCONCAT_ARRAYS\nDUP\nHALT", "CONCAT_ARRAYS"},
        {"PUSH_ARRAY_CONST 2, 1\n.i32 1\nPUSH_I8 -3\nHALT", "RESIZE_ARRAY"},
        {"NEW 9\nHALT", "ARRAY_LENGTH"},
        {"PUSH_ARRAY_CONST 2, 0\nPUSH_ARRAY_CONST 5, 0\nHALT", "COMPARE_ARRAYS"},
    };
    for (const auto& [setup, mnemonic] : cases) {
        vmtest::VmRun vm(vmtest::valueTypes());
        vm.load(setup);
        ASSERT_TRUE(vm.run()) << setup;
        const std::string before = vmtest::describeValues(vm.context());
        // The handler must throw VMException, and every value the description shows must read the
        // same after the call as before it.
        EXPECT_THROW(ystvm::findInstruction(mnemonic)->handler(vm.context()), ystvm::VMException) << setup;
        EXPECT_EQ(vmtest::describeValues(vm.context()), before) << setup;
    }
}

// The element comparison on its own, for the widths the programs above do
// not reach with ordered pairs after an unordered one.
TEST(VmArrayInstructionsTest, CompareArraysGoesOnPastUnorderedPairs) {
    // The first pair, NaN against 1, is unordered and counts as equal; 2 against 2 is equal; 1
    // against 1.5 decides.
    const float a[] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, 1.0f};
    const float b[] = {1.0f, 2.0f, 1.5f};
    // compareArrays is given the elements as bytes, so the floats are copied into byte buffers of
    // the same size.
    std::uint8_t x[sizeof a], y[sizeof b];
    std::memcpy(x, a, sizeof a);
    std::memcpy(y, b, sizeof b);
    EXPECT_EQ(ystvm::compareArrays(ystvm::kKindFloat, x, 3, y, 3), -1);
    EXPECT_EQ(ystvm::compareArrays(ystvm::kKindFloat, y, 3, x, 3), 1);
    // Over the first two elements alone both arrays agree, so the result is 0.
    EXPECT_EQ(ystvm::compareArrays(ystvm::kKindFloat, x, 2, y, 2), 0);
    // With an equal prefix, the shorter array sorts first.
    EXPECT_EQ(ystvm::compareArrays(ystvm::kKindFloat, x, 2, y, 3), -1);
    // The code-pointer kind is refused even with zero elements to compare.
    EXPECT_THROW_MESSAGE(ystvm::compareArrays(ystvm::kKindCodePointer, x, 0, y, 0), ystvm::VMException,
                         "Uncomparable primitive type.");
}

}  // namespace
