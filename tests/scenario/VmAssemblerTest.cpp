/*
 * Checks that assembleVm turns assembler text into code bytes. Each opcode byte is followed by its
 * operands in little-endian order. Labels resolve to absolute positions or to offsets counted from
 * the end of the instruction, data directives emit their values, and malformed source throws
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/VmAssembler.h"

using velmarin::test::assembleVm;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VmAssemblerTest, OperandsFollowTheirOpcodeLittleEndian) {
    EXPECT_EQ(assembleVm("PUSH_I8 -1\nPUSH_U16 0x1234\nPUSH_I32 -2\nCALL_NATIVE 3, 0x01020304"),
              (Bytes{0x13, 0xFF, 0x18, 0x34, 0x12, 0x15, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 3, 4, 3, 2, 1}));
    EXPECT_EQ(assembleVm("PUSH_F32 1.5\nPUSH_I64 -1"),
              (Bytes{0x1B, 0x00, 0x00, 0xC0, 0x3F, 0x16, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(assembleVm("PUSH_I8 200"), (Bytes{0x13, 200}));  // the byte, whatever its sign
}

TEST(VmAssemblerTest, LabelsResolveToPositionsAndRelativeOffsets) {
    // .code writes a label's position as four bytes, and .len16 writes a two-byte count of the
    // bytes from after itself up to the label: here the two .u8 bytes, so 2.
    const Bytes code = assembleVm(R"(
        start: JUMP end          ; 0
        JUMP_REL start           ; 5: offset from 10 back to 0
        PUSH_CODE_REL end        ; 10: offset 0, from 15 to 15
        end: HALT                ; 15
        .code end
        .len16 last
        .u8 1 2
        last:
    )");
    EXPECT_EQ(code, (Bytes{0x08, 15, 0, 0, 0, 0x09, 0xF6, 0xFF, 0xFF, 0xFF, 0x12, 0, 0, 0, 0, 0xFF,
                           15, 0, 0, 0, 2, 0, 1, 2}));
}

TEST(VmAssemblerTest, MistakesAreRefused) {
    const char* mistakes[] = {
        "NOT_AN_OPCODE",
        "PUSH_I8",      // operand missing
        "PUSH_I8 1 2",  // one too many
        "PUSH_U8 256",
        "PUSH_I16 -32769",
        "JUMP nowhere",
        "a: HALT\na: HALT",
        ".bytes 1g",
        ".nope 1",
    };
    for (const char* source : mistakes) EXPECT_THROW(assembleVm(source), std::runtime_error) << source;
}

}  // namespace
