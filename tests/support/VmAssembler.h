#pragma once
// Assembles the scenario machine's bytecode from text, for tests, the sample
// scenario and benchmarks. One instruction or directive per line:
//
//   loop:                 ; a label (may precede an instruction on the line)
//   PUSH_I32 -5           ; mnemonic and operands, by the instruction table
//   JUMP_IF_REL loop      ; code operands take a label or a number; relative
//                         ; ones are computed from the position after them
//   CALL_NATIVE 3, 0      ; operands separated by spaces or commas
//   PUSH_F64 2.5
//   .u8 0x45              ; raw values: .u8 .u16 .u32 .u64 .i8 .i16 .i32 .i64
//   .f32 1.5              ;   .f32 .f64 (several per line allowed)
//   .bytes 01 02 ff       ; raw bytes in hex
//   .code done            ; a label's position as a uint32
//   .len16 end            ; uint16 byte count from after the field to the label
//
// Numbers are decimal or 0x hex, optionally negative. A mistake throws
// std::runtime_error naming the line.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::test {

class VmAssembler {
public:
    VmAssembler& add(std::string_view source);
    // Resolves every label use; an undefined label throws std::runtime_error.
    std::vector<std::uint8_t> finish() const;
    // Throws std::runtime_error for an undefined label.
    std::uint32_t labelPosition(const std::string& label) const;
    std::uint32_t position() const { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    enum class FixupKind { Absolute32, Relative32, Length16 };
    struct Fixup {
        std::size_t at;
        std::string label;
        FixupKind kind;
        int line;
    };

    void addLine(std::string_view line);
    void addInstruction(std::string_view mnemonic, const std::vector<std::string>& operands);
    void addDirective(std::string_view directive, const std::vector<std::string>& operands);
    void addOperand(char kind, const std::string& text);
    void addCodeOperand(const std::string& text, FixupKind kind);
    void emit(std::uint64_t value, int bytes);
    [[noreturn]] void fail(const std::string& what) const;

    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint32_t> labels_;
    std::vector<Fixup> fixups_;
    int line_ = 0;
};

// The whole program in one call.
std::vector<std::uint8_t> assembleVm(std::string_view source);

}  // namespace velmarin::test
