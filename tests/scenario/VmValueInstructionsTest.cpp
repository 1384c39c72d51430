/*
 * Drives the value instructions from tables. Each ValueCase runs a program in a fresh VmRun over
 * valueTypes() and compares valueOutcome's text, which is either the values left after HALT or the
 * failure message. Each FaultCase runs a setup that halts cleanly, then calls one handler
 * directly. It checks that a failed instruction leaves the stack untouched and moves the reader by
 * exactly its operand bytes. A last test gives checkConstant a very deeply nested type and checks
 * which fault it names.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenario/vm/InstructionTable.h"
#include "scenario/vm/instructions/ConstantReader.h"
#include "tests/scenario/VmValueFixture.h"

namespace {

using vmtest::valueOutcome;

// One program and the text it must produce, compared as exact strings, so a formatting change in
// describeValues changes every row.
struct ValueCase {
    const char* program;
    // Values use describeValues' form: plain int32, an L suffix for int64, f and d for float and
    // double, @ for code, ref+<offset> or nullref for references, [..] for primitive arrays and
    // hex bytes in braces for other objects. The constants show members packed without padding.
    // Type 9 has a at 0, the double b at 1 to 8 and c at 9, so REF_MEMBER 2 on it gives ref+9.
    const char* outcome;  // the values after HALT, or "error: <message>"
};

// Type indexes: see vmtest::ValueTypeIndex (9 {int8, double, int16}, 10
// (int32, int16), 11 {flag, obj, ref, code}, 12 int32[3], 13 (int16, {int8,
// int32[2]}), 15 a record equal to 9, 16 (int8, object ref)).
const ValueCase kValueCases[] = {
    // Immediates.
    {"PUSH_I8 0xFF\nPUSH_U8 0xFF\nPUSH_I16 0x8000\nPUSH_U16 0xFFFF\nHALT", "-1 255 -32768 65535"},
    {"PUSH_I32 -5\nPUSH_U32 0xFFFFFFFF\nPUSH_I64 -2\nPUSH_U64 0xFFFFFFFFFFFFFFFF\nHALT", "-5 -1 -2L -1L"},
    {"PUSH_F32 1.5\nPUSH_F64 -2.25\nPUSH_CODE 12\nHALT", "1.500000f -2.250000d @12"},
    {".u8 0x16\n.u8 1 2 3", "error: Instruction buffer overrun."},

    // Constant objects: the bytes in member order at the members' offsets.
    {"PUSH_CONST 9\n.i8 -2\n.f64 1.5\n.i16 0x1234\nHALT", "{fe 00 00 00 00 00 00 f8 3f 34 12}"},
    {"PUSH_CONST 12\n.i32 1 2 3\nHALT", "[1 2 3]"},
    {"PUSH_CONST 13\n.i16 -1\n.i8 5\n.i32 6 7\nHALT", "{ff ff 05 06 00 00 00 07 00 00 00}"},
    {"PUSH_CONST 8\n.u32 99\nHALT", "{63 00 00 00}"},
    {"PUSH_CONST 17\nHALT", "{}"},
    {"PUSH_CONST 11\n.i8 1\nHALT", "error: Cannot read a object reference from a instruction stream."},
    {"PUSH_CONST 6\nHALT", "error: Cannot read a object reference from a instruction stream."},
    {"PUSH_CONST 7\nHALT", "error: Cannot read a object reference from a instruction stream."},
    // The int8 before the reference runs out first.
    {"PUSH_CONST 16", "error: Instruction buffer overrun."},
    {"PUSH_CONST 12\n.i32 1 2", "error: Instruction buffer overrun."},
    {"PUSH_CONST 99\nHALT", "error: Invalid type index."},
    {"PUSH_ARRAY_CONST 1, 3\n.i16 1 -2 3\nHALT", "[1 -2 3]"},
    {"PUSH_ARRAY_CONST 0, 0\nHALT", "[]"},
    {"PUSH_ARRAY_CONST 6, 0\nHALT", "{}"},
    {"PUSH_ARRAY_CONST 6, 2\nHALT", "error: Cannot read a object reference from a instruction stream."},
    {"PUSH_ARRAY_CONST 99, 2\nHALT", "error: Invalid type index."},
    // Far more bytes than the code holds: refused before anything is allocated.
    {"PUSH_ARRAY_CONST 0, 0xFFFFFFFF\nHALT", "error: Instruction buffer overrun."},
    {"PUSH_ARRAY_CONST 3, 0x20000000\nHALT", "error: Type size too large."},
    {"PUSH_ARRAY_CONST_SHORT 0, 3\n.bytes 61 62 63\nHALT", "[97 98 99]"},
    {"PUSH_ARRAY_CONST_SHORT 10, 2\n.i32 1\n.i16 2\n.i32 3\n.i16 4\nHALT", "{01 00 00 00 02 00 03 00 00 00 04 00}"},
    {"PUSH_ARRAY_CONST_SHORT 200, 1\n.u8 0\nHALT", "error: Invalid type index."},

    // New objects, clones, null, presets.
    {"NEW 9\nHALT", "{00 00 00 00 00 00 00 00 00 00 00}"},
    {"NEW 99\nHALT", "error: Invalid type index."},
    {"NEW_REF 12\nHALT", "[0 0 0] ref+0"},
    {"NEW_REF 12\nPUSH_I8 1\nREF_ELEMENT\nPUSH_I32 42\nSTORE_I32\nHALT", "[0 42 0]"},
    {"PUSH_CONST 12\n.i32 1 2 3\nDUP\nCLONE\nHALT", "[1 2 3] [1 2 3]"},
    {"PUSH_NULL\nCLONE\nHALT", "null"},
    {"PUSH_I8 1\nCLONE\nHALT", "error: Type mismatch."},
    {"CLONE\nHALT", "error: Short stack size."},
    {"PUSH_PRESET 0\nPUSH_PRESET 3\nHALT", "null null"},
    {"PUSH_PRESET 4\nHALT", "error: Invalid preset object index."},

    // References.
    {"PUSH_NULL\nREF_OBJECT\nHALT", "nullref"},
    {"NEW 2\nREF_OBJECT\nHALT", "ref+0"},
    {"PUSH_I8 0\nREF_OBJECT\nHALT", "error: Type mismatch."},
    {"REF_PRESET 0\nHALT", "error: Null object reference."},
    {"REF_PRESET 9\nHALT", "error: Invalid preset object index."},
    {"NEW_REF 12\nPUSH_I8 0\nREF_MEMBER\nHALT", "error: Not composition type."},
    {"NEW_REF 12\nPUSH_I8 -1\nREF_ELEMENT\nHALT", "error: Array index out of range."},
    {"NEW_REF 9\nPUSH_I8 2\nREF_MEMBER\nHALT", "{00 00 00 00 00 00 00 00 00 00 00} ref+9"},
    {"NEW_REF 9\nPUSH_I8 3\nREF_MEMBER\nHALT", "error: Invalid member index."},
    {"NEW_REF 9\nPUSH_I64 0\nREF_MEMBER\nHALT", "error: Type mismatch."},
    {"PUSH_I8 0\nREF_MEMBER\nHALT", "error: Short stack size."},
    {"NEW_REF 10\nPUSH_I8 1\nREF_ITEM\nHALT", "{00 00 00 00 00 00} ref+4"},
    {"NEW_REF 10\nPUSH_I8 2\nREF_ITEM\nHALT", "error: Tuple index out of range."},
    {"NEW_REF 10\nPUSH_I8 -1\nREF_ITEM\nHALT", "error: Tuple index out of range."},
    {"NEW_REF 9\nPUSH_I8 0\nREF_ITEM\nHALT", "error: Not composition type."},
    {"PUSH_NULL\nREF_OBJECT\nPUSH_I8 0\nREF_ITEM\nHALT", "error: Not composition type."},
    {"NEW_REF 13\nPUSH_I8 1\nREF_ITEM\nREF_MEMBER_AT 1\nPUSH_I8 1\nREF_ELEMENT\nSWAP\nPOP\nHALT", "ref+7"},
    {"NEW_REF 9\nREF_MEMBER_AT 2\nSWAP\nPOP\nHALT", "ref+9"},
    {"NEW_REF 9\nREF_MEMBER_AT 3\nHALT", "error: Invalid member index."},
    {"PUSH_I8 0\nREF_MEMBER_AT 0\nHALT", "error: Type mismatch."},
    {"NEW_REF 11\nSWAP\nPOP\nSET_MEMBER_FLAG 0\nREF_MEMBER_AT 0\nLOAD_I8\nHALT", "1"},
    {"NEW_REF 11\nSET_MEMBER_FLAG 1\nHALT", "error: Primitive type mismatch."},
    {"NEW_REF 10\nSET_MEMBER_FLAG 0\nHALT", "error: Not composition type."},
    {"PUSH_NULL\nSET_MEMBER_FLAG 0\nHALT", "error: Type mismatch."},

    // Loads and stores through references.
    {"NEW_REF 0\nSWAP\nPOP\nDUP\nDUP\nPUSH_I32 0x1FF\nSTORE_I8\nLOAD_I8\nSWAP\nLOAD_U8\nHALT", "-1 255"},
    {"NEW_REF 1\nSWAP\nPOP\nDUP\nDUP\nPUSH_I32 0x1FFFF\nSTORE_I16\nLOAD_I16\nSWAP\nLOAD_U16\nHALT", "-1 65535"},
    {"NEW_REF 2\nSWAP\nPOP\nDUP\nDUP\nPUSH_I32 -7\nSTORE_I32\nLOAD_I32\nSWAP\nLOAD_U32\nHALT", "-7 -7"},
    {"NEW_REF 3\nSWAP\nPOP\nDUP\nDUP\nPUSH_I64 -7\nSTORE_I64\nLOAD_I64\nSWAP\nLOAD_U64\nHALT", "-7L -7L"},
    {"NEW_REF 4\nSWAP\nPOP\nDUP\nPUSH_F32 2.5\nSTORE_F32\nLOAD_F32\nHALT", "2.500000f"},
    {"NEW_REF 5\nSWAP\nPOP\nDUP\nPUSH_F64 -0.5\nSTORE_F64\nLOAD_F64\nHALT", "-0.500000d"},
    {"NEW_REF 8\nSWAP\nPOP\nDUP\nPUSH_CODE 77\nSTORE_CODE\nLOAD_CODE\nHALT", "@77"},
    {"NEW_REF 11\nSWAP\nPOP\nDUP\nREF_MEMBER_AT 1\nPUSH_CONST 2\n.i32 5\nSTORE_OBJECT\nREF_MEMBER_AT 1\nLOAD_OBJECT\nHALT",
     "{05 00 00 00}"},
    {"NEW_REF 11\nSWAP\nPOP\nDUP\nREF_MEMBER_AT 2\nPUSH_CONST 2\n.i32 9\nREF_OBJECT\nSTORE_REF\nREF_MEMBER_AT 2\n"
     "LOAD_REF\nLOAD_I32\nHALT",
     "9"},
    {"NEW_REF 11\nSWAP\nPOP\nREF_MEMBER_AT 2\nLOAD_REF\nHALT", "nullref"},
    {"NEW_REF 11\nSWAP\nPOP\nREF_MEMBER_AT 1\nLOAD_OBJECT\nHALT", "null"},
    {"NEW_REF 9\nREF_MEMBER_AT 2\nLOAD_I32\nHALT", "error: Primitive type mismatch."},
    {"NEW_REF 9\nLOAD_I32\nHALT", "error: Not primitive type."},
    {"PUSH_NULL\nREF_OBJECT\nLOAD_I32\nHALT", "error: Null object reference."},
    {"PUSH_I8 1\nLOAD_I32\nHALT", "error: Type mismatch."},
    {"LOAD_F64\nHALT", "error: Short stack size."},
    {"NEW_REF 2\nPUSH_F32 1\nSTORE_I32\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nPUSH_I8 2\nSTORE_I32\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nSTORE_I32\nHALT", "error: Short stack size."},
    {"NEW_REF 2\nPUSH_I64 1\nSTORE_I64\nHALT", "error: Primitive type mismatch."},
    {"PUSH_NULL\nREF_OBJECT\nPUSH_NULL\nSTORE_OBJECT\nHALT", "error: Null object reference."},

    // Whole values.
    {"NEW_REF 15\nPUSH_CONST 9\n.i8 1\n.f64 2\n.i16 3\nREF_OBJECT\nSTORE_VALUE\nHALT",
     "{01 00 00 00 00 00 00 00 40 03 00}"},
    {"NEW_REF 12\nPUSH_I8 1\nREF_ELEMENT\nPUSH_CONST 2\n.i32 8\nREF_OBJECT\nSTORE_VALUE\nHALT", "[0 8 0]"},
    {"NEW_REF 2\nPUSH_CONST 3\n.i64 5\nREF_OBJECT\nSTORE_VALUE\nHALT", "{00 00 00 00}"},
    {"NEW_REF 2\nPUSH_NULL\nREF_OBJECT\nSTORE_VALUE\nHALT", "{00 00 00 00}"},
    {"PUSH_NULL\nREF_OBJECT\nNEW_REF 2\nSWAP\nPOP\nSTORE_VALUE\nHALT", ""},
    {"NEW_REF 2\nDUP\nSTORE_VALUE\nHALT", "{00 00 00 00}"},
    {"NEW_REF 2\nPUSH_NULL\nSTORE_VALUE\nHALT", "error: Type mismatch."},
    {"NEW_REF 2\nSTORE_VALUE\nHALT", "error: Type mismatch."},
    {"NEW 2\nSTORE_VALUE\nHALT", "error: Short stack size."},

    // Code addresses.
    {"PUSH_CODE 10\nPUSH_I8 -4\nADD_CODE\nHALT", "@6"},
    {"PUSH_CODE 2\nPUSH_I8 -4\nADD_CODE\nHALT", "@4294967294"},
    {"PUSH_I8 1\nPUSH_CODE 2\nADD_CODE\nHALT", "error: Type mismatch."},
    {"PUSH_I8 1\nADD_CODE\nHALT", "error: Short stack size."},
    {"PUSH_CODE 5\nPUSH_CODE 5\nEQ_CODE\nPUSH_CODE 5\nPUSH_CODE 6\nEQ_CODE\nHALT", "1 0"},
    {"PUSH_CODE 5\nPUSH_CODE 5\nNE_CODE\nPUSH_CODE 5\nPUSH_CODE 6\nNE_CODE\nHALT", "0 1"},
    {"PUSH_CODE 5\nPUSH_I32 5\nEQ_CODE\nHALT", "error: Type mismatch."},
    {"PUSH_I32 5\nPUSH_CODE 5\nNE_CODE\nHALT", "error: Type mismatch."},
};

// Every row gets its own machine and type table, so presets, stack and object counts from one
// program cannot carry into the next.
TEST(VmValueInstructionsTest, ValueInstructionsFollowTheirTable) {
    for (const ValueCase& c : kValueCases) {
        vmtest::VmRun vm(vmtest::valueTypes());
        // The program text is streamed on failure, since many rows share an outcome such as a type
        // mismatch.
        EXPECT_EQ(valueOutcome(vm, c.program), c.outcome) << c.program;
    }
}

// A failing instruction changes nothing on the stack (its operands in the
// code are consumed). Each setup ends with HALT, followed by the operand
// bytes the instruction under test reads.
struct FaultCase {
    // Instructions that run before the handler under test. Ending in HALT lets run() succeed with
    // the stack and reader left in place, and any bytes after HALT are the handler's operands.
    const char* setup;
    const char* mnemonic;
    // How far the reader must have moved after the failure. For example, it is 8 for
    // PUSH_ARRAY_CONST, which has two u32 operands. It is 4 for PUSH_CONST, only its type index,
    // not the .u8 written after it.
    std::uint32_t operandBytes;
};

// Each setup gives the handler operands that make it throw, such as a float where STORE_I32 needs
// an int, member 3 of the three-member type 9, or an out-of-range preset index.
const FaultCase kValueFaults[] = {
    {"NEW_REF 2\nPUSH_F32 1\nHALT", "STORE_I32", 0},
    {"NEW_REF 9\nPUSH_I8 3\nHALT", "REF_MEMBER", 0},
    {"NEW_REF 10\nPUSH_I8 5\nHALT", "REF_ITEM", 0},
    {"NEW_REF 12\nPUSH_I8 3\nHALT", "REF_ELEMENT", 0},
    {"NEW_REF 9\nHALT\n.u8 7", "REF_MEMBER_AT", 1},
    {"NEW_REF 11\nHALT\n.u8 2", "SET_MEMBER_FLAG", 1},
    {"NEW_REF 9\nHALT", "LOAD_I32", 0},
    {"NEW_REF 11\nREF_MEMBER_AT 1\nPUSH_CONST 2\n.i32 1\nSWAP\nHALT", "STORE_OBJECT", 0},
    {"PUSH_I8 1\nHALT\n.u32 99\n.u32 2", "PUSH_ARRAY_CONST", 8},
    {"PUSH_I8 1\nHALT\n.u32 11\n.u8 1", "PUSH_CONST", 4},
    {"PUSH_I8 1\nHALT\n.u8 9", "PUSH_PRESET", 1},
    {"PUSH_I8 1\nHALT", "CLONE", 0},
    {"PUSH_CODE 1\nPUSH_CODE 2\nHALT", "ADD_CODE", 0},
};

TEST(VmValueInstructionsTest, FaultsLeaveTheStackAsItWas) {
    for (const FaultCase& c : kValueFaults) {
        vmtest::VmRun vm(vmtest::valueTypes());
        vm.load(c.setup);
        // Stops the loop here, since after a failed setup the snapshot below would not be of the
        // stack the handler is meant to see.
        ASSERT_TRUE(vm.run()) << c.setup;
        ystvm::ExecutionContext& ctx = vm.context();
        const std::string before = vmtest::describeValues(ctx);
        // Just past HALT, where the handler will read its operands.
        const std::uint32_t position = ctx.reader().position();
        // A null result means the mnemonic is not in the instruction table, which the next assert
        // reports.
        const ystvm::InstructionDef* def = ystvm::findInstruction(c.mnemonic);
        ASSERT_NE(def, nullptr) << c.mnemonic;
        // Calling the handler directly skips the run loop, whose fault path empties the stack
        // (valueOutcome checks for that). Only this way is the handler's own effect on the stack
        // visible.
        EXPECT_THROW(def->handler(ctx), ystvm::VMException) << c.mnemonic;
        // Compares the whole rendered stack, so a popped operand, a pushed partial result or a
        // changed object byte all fail the row.
        EXPECT_EQ(vmtest::describeValues(ctx), before) << c.mnemonic;
        // Operands count as consumed even on failure, so the reader never stops partway through
        // them.
        EXPECT_EQ(ctx.reader().position(), position + c.operandBytes) << c.mnemonic;
    }
}

TEST(VmValueInstructionsTest, ConstantCheckNamesTheFaultOfDeeplyNestedTypes) {
    // A type nested far deeper than any call stack would take, with the
    // reference at the bottom: the check walks it without recursion.
    ystvm::TypePtr type = vmtest::prim(ystvm::kKindObjectRef);
    // Each round wraps the previous type as (int8, previous). The outermost member is therefore an
    // int8, and the object reference sits 100000 levels down behind 100000 one-byte int8 members.
    for (int i = 0; i < 100000; ++i) type = vmtest::tuple({vmtest::prim(ystvm::kKindInt8), type});
    // Four bytes cover only the first four int8 members, so the check runs out of code before
    // reaching the reference.
    const std::uint8_t code[4] = {};
    ystvm::InstructionReader reader(code, sizeof code);
    EXPECT_THROW_MESSAGE(ystvm::checkConstant(reader, type.get()), ystvm::VMException,
                         "Instruction buffer overrun.");
    // Exactly 100000 bytes is enough for every int8, so the walk reaches the reference and reports
    // that instead.
    std::vector<std::uint8_t> enough(100000);
    ystvm::InstructionReader longReader(enough.data(), static_cast<std::uint32_t>(enough.size()));
    EXPECT_THROW_MESSAGE(ystvm::checkConstant(longReader, type.get()), ystvm::VMException,
                         "Cannot read a object reference from a instruction stream.");
}

}  // namespace
