/*
 * Exposes the constexpr instruction tables from one compiled place, and looks instructions up by
 * opcode or mnemonic with a linear scan of the definition list.
 */
#include "scenario/vm/InstructionTable.h"

namespace ystvm {

std::span<const InstructionDef> instructionSet() { return kInstructionSet; }

// Any byte indexes the 256-entry table; unlisted opcodes yield op::invalidOpcode.
Handler handlerOf(std::uint8_t opcode) { return kHandlers[opcode]; }

// Null when the opcode has no register form or no instruction.
RegisterHandler registerHandlerOf(std::uint8_t opcode) { return kRegisterHandlers[opcode]; }

const InstructionDef* findInstruction(std::uint8_t opcode) {
    for (const InstructionDef& def : kInstructionSet)
        if (def.opcode == opcode) return &def;
    return nullptr;
}

const InstructionDef* findInstruction(std::string_view mnemonic) {
    for (const InstructionDef& def : kInstructionSet)
        if (mnemonic == def.mnemonic) return &def;
    return nullptr;
}

}  // namespace ystvm
