#pragma once
// The instruction set, one line per opcode: number, mnemonic, operands and
// handler. The dispatch table of the run loop is built from it, and so are the
// test assembler's and any disassembler's views of the code.
//
// Operand letters, in the order the operands follow the opcode byte:
//   b B  int8, uint8          h H  int16, uint16
//   i I  int32, uint32        q Q  int64, uint64
//   f d  float32, float64
//   T    uint32 code position
//   R    int32 code offset, counted from the position after it
//   *    (last) value bytes laid out by the type the operands name

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "scenario/vm/ArithmeticInstructions.h"
#include "scenario/vm/ConstantInstructions.h"
#include "scenario/vm/ControlInstructions.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/FusedInstructions.h"
#include "scenario/vm/ReferenceInstructions.h"
#include "scenario/vm/RegisterContext.h"
#include "scenario/vm/StackInstructions.h"
#include "scenario/vm/instructions/ArrayInstructions.h"
#include "scenario/vm/instructions/CodeAddressInstructions.h"
#include "scenario/vm/instructions/ComparisonInstructions.h"
#include "scenario/vm/instructions/ConversionInstructions.h"
#include "scenario/vm/instructions/FloatInstructions.h"
#include "scenario/vm/instructions/IntegerInstructions.h"
#include "scenario/vm/instructions/LoadStoreInstructions.h"
#include "scenario/vm/instructions/NarrowingInstructions.h"
#include "scenario/vm/instructions/ObjectInstructions.h"
#include "scenario/vm/instructions/UnaryInstructions.h"

namespace ystvm {

using Handler = void (*)(ExecutionContext&);
using RegisterHandler = void (*)(RegisterContext&);

struct InstructionDef {
    std::uint8_t opcode;
    const char* mnemonic;
    const char* operands;
    Handler handler;
    // The same handler run on the loop's registers (see RegisterContext), for
    // the frequent instructions, whose handlers are templates over the context.
    RegisterHandler onRegisters = nullptr;
};

// A second handler name marks the instructions the run loop keeps on its
// registers; the ...Fused ones also take the instructions that commonly
// follow them in the same dispatch (FusedInstructions.h). Opcodes sharing a
// handler behave identically: RETURN is JUMP_INDIRECT, and the unsigned forms
// of the 32- and 64-bit immediates and loads are the same bytes as the signed
// ones.
inline constexpr InstructionDef kInstructionSet[] = {
    {0x08, "JUMP", "T", op::jump, op::jump},
    {0x09, "JUMP_REL", "R", op::jumpRel, op::jumpRel},
    {0x0A, "JUMP_INDIRECT", "", op::jumpIndirect, op::jumpIndirect},
    {0x0B, "JUMP_IF", "T", op::jumpIf, op::jumpIf},
    {0x0C, "JUMP_IF_REL", "R", op::jumpIfRel, op::jumpIfRel},
    {0x0D, "JUMP_IF_INDIRECT", "", op::jumpIfIndirect, op::jumpIfIndirect},
    {0x0E, "CALL", "T", op::call, op::callFused},
    {0x0F, "CALL_REL", "R", op::callRel, op::callRelFused},
    {0x10, "CALL_INDIRECT", "", op::callIndirect, op::callIndirect},
    {0x11, "RETURN", "", op::jumpIndirect, op::jumpIndirect},
    {0x12, "PUSH_CODE_REL", "R", op::pushCodeRel, op::pushCodeRel},
    {0x13, "PUSH_I8", "b", op::pushI8, op::pushI8Fused},
    {0x14, "PUSH_I16", "h", op::pushI16, op::pushI16},
    {0x15, "PUSH_I32", "i", op::pushI32, op::pushI32Fused},
    {0x16, "PUSH_I64", "q", op::pushI64, op::pushI64},
    {0x17, "PUSH_U8", "B", op::pushU8, op::pushU8},
    {0x18, "PUSH_U16", "H", op::pushU16, op::pushU16},
    {0x19, "PUSH_U32", "I", op::pushI32, op::pushI32Fused},
    {0x1A, "PUSH_U64", "Q", op::pushI64, op::pushI64},
    {0x1B, "PUSH_F32", "f", op::pushF32, op::pushF32},
    {0x1C, "PUSH_F64", "d", op::pushF64, op::pushF64},
    {0x1D, "PUSH_CONST", "I*", op::pushConst},
    {0x1E, "PUSH_ARRAY_CONST", "II*", op::pushArrayConst},
    {0x20, "NEW", "I", op::newObject},
    {0x21, "CLONE", "", op::cloneObject},
    {0x23, "REF_OBJECT", "", op::refObject},
    {0x24, "REF_MEMBER", "", op::refMember},
    {0x25, "REF_ITEM", "", op::refItem},
    {0x26, "REF_ELEMENT", "", op::refElement},
    {0x28, "PUSH_NULL", "", op::pushNull},
    {0x29, "PUSH_PRESET", "B", op::pushPreset},
    {0x2A, "REF_PRESET", "B", op::refPreset},
    {0x30, "LOAD_I8", "", op::loadI8},
    {0x31, "LOAD_I16", "", op::loadI16},
    {0x32, "LOAD_I32", "", op::loadI32},
    {0x33, "LOAD_I64", "", op::loadI64},
    {0x34, "LOAD_U8", "", op::loadU8},
    {0x35, "LOAD_U16", "", op::loadU16},
    {0x36, "LOAD_U32", "", op::loadI32},
    {0x37, "LOAD_U64", "", op::loadI64},
    {0x38, "LOAD_F32", "", op::loadF32},
    {0x39, "LOAD_F64", "", op::loadF64},
    {0x3A, "LOAD_OBJECT", "", op::loadObject},
    {0x3B, "LOAD_REF", "", op::loadRef},
    {0x3C, "STORE_I8", "", op::storeI8},
    {0x3D, "STORE_I16", "", op::storeI16},
    {0x3E, "STORE_I32", "", op::storeI32},
    {0x3F, "STORE_I64", "", op::storeI64},
    {0x40, "STORE_F32", "", op::storeF32},
    {0x41, "STORE_F64", "", op::storeF64},
    {0x42, "STORE_OBJECT", "", op::storeObject},
    {0x43, "STORE_REF", "", op::storeRef},
    {0x44, "STORE_VALUE", "", op::storeValue},
    {0x50, "DUP", "", op::dup, op::dupFused},
    {0x51, "SWAP", "", op::swap, op::swap},
    {0x52, "POP", "", op::pop, op::popFused},
    {0x53, "POP_N", "B", op::popN, op::popN},
    {0x54, "PUSH_ZERO", "", op::pushZero, op::pushZeroFused},
    {0x55, "PUSH_ZEROS", "B", op::pushZeros, op::pushZeros},
    {0x56, "ENTER_FRAME", "", op::enterFrame, op::enterFrame},
    {0x57, "LEAVE_FRAME", "", op::leaveFrame, op::leaveFrameFused},
    {0x58, "LOAD_LOCAL", "b", op::loadLocal, op::loadLocalFused},
    {0x59, "STORE_LOCAL", "b", op::storeLocal, op::storeLocal},
    {0x5A, "NEW_ARRAY", "I", op::newArray},
    {0x5B, "CONCAT_ARRAYS", "", op::concatArrays},
    {0x5C, "RESIZE_ARRAY", "", op::resizeArray},
    {0x5D, "COMPARE_ARRAYS", "", op::compareArrays},
    {0x5E, "ARRAY_LENGTH", "", op::arrayLength},
    {0x60, "PICK", "B", op::pick, op::pickFused},
    {0x61, "PUT", "B", op::put, op::put},
    {0x62, "LOAD_SLOT", "", op::loadSlot, op::loadSlot},
    {0x63, "STORE_SLOT", "", op::storeSlot, op::storeSlot},
    {0x64, "PUSH_FRAME_BASE", "", op::pushFrameBase, op::pushFrameBase},
    {0x65, "PUSH_DEPTH", "", op::pushDepth, op::pushDepth},
    {0x70, "PUSH_CODE", "T", op::pushCode, op::pushCode},
    {0x71, "LOAD_CODE", "", op::loadCode},
    {0x72, "STORE_CODE", "", op::storeCode},
    {0x73, "ADD_CODE", "", op::addCode},
    {0x74, "EQ_CODE", "", op::eqCode},
    {0x75, "NE_CODE", "", op::neCode},
    {0x78, "NEW_REF", "I", op::newRef},
    {0x79, "REF_MEMBER_AT", "B", op::refMemberAt},
    {0x7A, "PUSH_ARRAY_CONST_SHORT", "BB*", op::pushArrayConstShort},
    {0x7B, "SET_MEMBER_FLAG", "B", op::setMemberFlag},
    {0x80, "ADD_I32", "", op::addI32, op::addI32Fused},
    {0x81, "ADD_I64", "", op::addI64},
    {0x82, "ADD_F32", "", op::addF32},
    {0x83, "ADD_F64", "", op::addF64},
    {0x84, "SUB_I32", "", op::subI32, op::subI32Fused},
    {0x85, "SUB_I64", "", op::subI64},
    {0x86, "SUB_F32", "", op::subF32},
    {0x87, "SUB_F64", "", op::subF64},
    {0x88, "MUL_I32", "", op::mulI32},
    {0x89, "MUL_I64", "", op::mulI64},
    {0x8A, "MUL_F32", "", op::mulF32},
    {0x8B, "MUL_F64", "", op::mulF64},
    {0x8C, "DIV_I32", "", op::divI32},
    {0x8D, "DIV_I64", "", op::divI64},
    {0x8E, "DIV_F32", "", op::divF32},
    {0x8F, "DIV_F64", "", op::divF64},
    {0x90, "DIV_U32", "", op::divU32},
    {0x91, "DIV_U64", "", op::divU64},
    {0x92, "MOD_I32", "", op::modI32},
    {0x93, "MOD_I64", "", op::modI64},
    {0x94, "MOD_U32", "", op::modU32},
    {0x95, "MOD_U64", "", op::modU64},
    {0x96, "SAFE_DIV_I32", "", op::safeDivI32},
    {0x97, "SAFE_DIV_I64", "", op::safeDivI64},
    {0x98, "SAFE_DIV_U32", "", op::safeDivU32},
    {0x99, "SAFE_DIV_U64", "", op::safeDivU64},
    {0x9A, "SAFE_MOD_I32", "", op::safeModI32},
    {0x9B, "SAFE_MOD_I64", "", op::safeModI64},
    {0x9C, "SAFE_MOD_U32", "", op::safeModU32},
    {0x9D, "SAFE_MOD_U64", "", op::safeModU64},
    {0x9E, "AND_I32", "", op::andI32},
    {0x9F, "AND_I64", "", op::andI64},
    {0xA0, "OR_I32", "", op::orI32},
    {0xA1, "OR_I64", "", op::orI64},
    {0xA2, "XOR_I32", "", op::xorI32},
    {0xA3, "XOR_I64", "", op::xorI64},
    {0xA4, "SHL_I32", "", op::shlI32},
    {0xA5, "SHL_I64", "", op::shlI64},
    {0xA6, "SHR_I32", "", op::shrI32},
    {0xA7, "SHR_I64", "", op::shrI64},
    {0xA8, "SHR_U32", "", op::shrU32},
    {0xA9, "SHR_U64", "", op::shrU64},
    {0xAA, "EQ_I32", "", op::eqI32},
    {0xAB, "EQ_I64", "", op::eqI64},
    {0xAC, "EQ_F32", "", op::eqF32},
    {0xAD, "EQ_F64", "", op::eqF64},
    {0xAE, "EQ_OBJECT", "", op::eqObject},
    {0xAF, "EQ_REF", "", op::eqRef},
    {0xB0, "NE_I32", "", op::neI32},
    {0xB1, "NE_I64", "", op::neI64},
    {0xB2, "NE_F32", "", op::neF32},
    {0xB3, "NE_F64", "", op::neF64},
    {0xB4, "NE_OBJECT", "", op::neObject},
    {0xB5, "NE_REF", "", op::neRef},
    {0xB6, "LT_I32", "", op::ltI32, op::ltI32Fused},
    {0xB7, "LT_I64", "", op::ltI64},
    {0xB8, "LT_F32", "", op::ltF32},
    {0xB9, "LT_F64", "", op::ltF64},
    {0xBA, "GT_I32", "", op::gtI32},
    {0xBB, "GT_I64", "", op::gtI64},
    {0xBC, "GT_F32", "", op::gtF32},
    {0xBD, "GT_F64", "", op::gtF64},
    {0xBE, "LE_I32", "", op::leI32},
    {0xBF, "LE_I64", "", op::leI64},
    {0xC0, "LE_F32", "", op::leF32},
    {0xC1, "LE_F64", "", op::leF64},
    {0xC2, "GE_I32", "", op::geI32},
    {0xC3, "GE_I64", "", op::geI64},
    {0xC4, "GE_F32", "", op::geF32},
    {0xC5, "GE_F64", "", op::geF64},
    {0xC8, "NEG_I32", "", op::negI32},
    {0xC9, "NEG_I64", "", op::negI64},
    {0xCA, "NEG_F32", "", op::negF32},
    {0xCB, "NEG_F64", "", op::negF64},
    {0xCC, "NOT_I32", "", op::notI32},
    {0xCD, "NOT_I64", "", op::notI64},
    {0xCE, "IS_ZERO_I32", "", op::isZeroI32},
    {0xCF, "IS_ZERO_I64", "", op::isZeroI64},
    {0xD0, "IS_ZERO_F32", "", op::isZeroF32},
    {0xD1, "IS_ZERO_F64", "", op::isZeroF64},
    {0xD2, "IS_ZERO_OBJECT", "", op::isZeroObject},
    {0xD3, "IS_ZERO_REF", "", op::isZeroRef},
    {0xD4, "IS_NONZERO_I32", "", op::isNonZeroI32},
    {0xD5, "IS_NONZERO_I64", "", op::isNonZeroI64},
    {0xD6, "IS_NONZERO_F32", "", op::isNonZeroF32},
    {0xD7, "IS_NONZERO_F64", "", op::isNonZeroF64},
    {0xD8, "IS_NONZERO_OBJECT", "", op::isNonZeroObject},
    {0xD9, "IS_NONZERO_REF", "", op::isNonZeroRef},
    {0xDA, "I64_TO_I32", "", op::i64ToI32},
    {0xDB, "F32_TO_I32", "", op::f32ToI32},
    {0xDC, "F64_TO_I32", "", op::f64ToI32},
    {0xDD, "I32_TO_I64", "", op::i32ToI64},
    {0xDE, "F32_TO_I64", "", op::f32ToI64},
    {0xDF, "F64_TO_I64", "", op::f64ToI64},
    {0xE0, "I32_TO_F32", "", op::i32ToF32},
    {0xE1, "I64_TO_F32", "", op::i64ToF32},
    {0xE2, "F64_TO_F32", "", op::f64ToF32},
    {0xE3, "I32_TO_F64", "", op::i32ToF64},
    {0xE4, "I64_TO_F64", "", op::i64ToF64},
    {0xE5, "F32_TO_F64", "", op::f32ToF64},
    {0xFE, "CALL_NATIVE", "BI", op::callNative},
    {0xFF, "HALT", "", op::halt, op::halt},
};

inline constexpr std::size_t kInstructionCount = sizeof kInstructionSet / sizeof kInstructionSet[0];

// 256 handlers indexed by the opcode byte; op::invalidOpcode for every number
// without an instruction.
constexpr std::array<Handler, 256> makeHandlerTable() {
    std::array<Handler, 256> table{};
    for (Handler& handler : table) handler = op::invalidOpcode;
    for (const InstructionDef& def : kInstructionSet) table[def.opcode] = def.handler;
    return table;
}

inline constexpr std::array<Handler, 256> kHandlers = makeHandlerTable();

// By opcode: the register form of its handler, or null when it runs on the context.
constexpr std::array<RegisterHandler, 256> makeRegisterHandlerTable() {
    std::array<RegisterHandler, 256> table{};
    for (const InstructionDef& def : kInstructionSet) table[def.opcode] = def.onRegisters;
    return table;
}

inline constexpr std::array<RegisterHandler, 256> kRegisterHandlers = makeRegisterHandlerTable();

// The tables as compiled into the library (with the run loop, Executor.cpp).
// Code outside the run loop looks them up through these, so that it does not
// compile every handler into itself by naming the tables above.
std::span<const InstructionDef> instructionSet();
Handler handlerOf(std::uint8_t opcode);
RegisterHandler registerHandlerOf(std::uint8_t opcode);

// Null for an opcode number without an instruction.
const InstructionDef* findInstruction(std::uint8_t opcode);
// Null for an unknown mnemonic; upper case as in the table.
const InstructionDef* findInstruction(std::string_view mnemonic);

}  // namespace ystvm
