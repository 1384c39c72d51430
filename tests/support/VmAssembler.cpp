/*
 * Assembles text into VM bytecode in one pass, then patches it. add splits the source into lines
 * and counts them in line_ for error messages. addLine strips ';' comments, records a leading
 * label at position(), and sends the first word to addDirective when it starts with '.' and to
 * addInstruction otherwise. Values are written little-endian. A reference to a label is written as
 * zeros and recorded as a Fixup. finish patches those zeros in a copy, so labels may be used
 * before they are defined. Errors throw std::runtime_error.
 */
#include "tests/support/VmAssembler.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "scenario/vm/InstructionTable.h"

namespace velmarin::test {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Space, tab, comma and carriage return all separate words, and runs of them make no empty words,
// so "1, 2" gives two operands.
std::vector<std::string> splitOperands(std::string_view s) {
    std::vector<std::string> words;
    std::string word;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Decides whether a code operand is a literal or a label name: a digit, or '-' then a digit. Words
// from splitOperands are never empty.
bool isNumber(const std::string& text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The value's bits for an integer that fits `bytes` bytes signed or unsigned;
// false when it does not parse or fit.
bool parseInteger(const std::string& text, int bytes, std::uint64_t& bits) {
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view digits(text);
    if (negative) digits.remove_prefix(1);
    int base = 10;
    // Needs more than two characters, so a bare "0x" stays decimal and then fails at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
    const int width = bytes * 8;
    if (negative) {
        // A negative value is allowed down to -(2^(width-1)). For one byte, -128 fits and -129
        // does not. Its two's complement bits fill all 64 bits, and emit keeps the low bytes.
        const std::uint64_t limit = std::uint64_t{1} << (width - 1);
        if (magnitude > limit) return false;
        bits = std::uint64_t{0} - magnitude;
    } else {
        // A positive value fits up to 2^width - 1, so one byte takes -128 to 255 whether the kind
        // is signed or not. The width < 64 test avoids shifting by 64.
        if (width < 64 && magnitude >> width) return false;
        bits = magnitude;
    }
    return true;
}

// Upper and lower case give the same width; only the range check in parseInteger uses it.
int integerWidth(char kind) {
    switch (kind) {
    case 'b': case 'B': return 1;
    case 'h': case 'H': return 2;
    case 'i': case 'I': return 4;
    case 'q': case 'Q': return 8;
    default: return 0;
    }
}

}  // namespace

// Each piece counts as a line, even an empty one. A last line with no newline is still read, and a
// newline at the very end adds no extra line.
VmAssembler& VmAssembler::add(std::string_view source) {
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        ++line_;
        addLine(source.substr(0, end));
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
    return *this;
}

void VmAssembler::addLine(std::string_view line) {
    // Comments are cut before the colon search, so a ':' inside a comment makes no label.
    if (const std::size_t comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = trim(line);
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        const std::string label(trim(line.substr(0, colon)));
        // A label may appear alone on its line or before code. Repeating a name fails.
        if (label.empty() || !labels_.emplace(label, position()).second) fail("bad or repeated label '" + label + "'");
        line = trim(line.substr(colon + 1));
    }
    if (line.empty()) return;
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const std::vector<std::string> operands =
        splitOperands(space == std::string_view::npos ? std::string_view() : line.substr(space));
    // The line is trimmed and not empty here, so word has at least one character.
    if (word[0] == '.')
        addDirective(word, operands);
    else
        addInstruction(word, operands);
}

void VmAssembler::addInstruction(std::string_view mnemonic, const std::vector<std::string>& operands) {
    const ystvm::InstructionDef* def = ystvm::findInstruction(mnemonic);
    if (!def) fail("unknown mnemonic '" + std::string(mnemonic) + "'");
    std::string kinds = def->operands;
    // A trailing '*' is not counted as an operand here.
    if (!kinds.empty() && kinds.back() == '*') kinds.pop_back();  // value bytes follow as directives
    // The operand count must match exactly.
    if (operands.size() != kinds.size()) fail(std::string(mnemonic) + " takes " + std::to_string(kinds.size()) + " operands");
    bytes_.push_back(def->opcode);
    for (std::size_t i = 0; i < kinds.size(); ++i) addOperand(kinds[i], operands[i]);
}

void VmAssembler::addOperand(char kind, const std::string& text) {
    if (kind == 'T') return addCodeOperand(text, FixupKind::Absolute32);
    if (kind == 'R') return addCodeOperand(text, FixupKind::Relative32);
    if (kind == 'f' || kind == 'd') {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) fail("bad number '" + text + "'");
        if (kind == 'f') {
            const float single = static_cast<float>(value);
            std::uint32_t bits;
            std::memcpy(&bits, &single, 4);
            // Values are stored as their IEEE bits. An 'f' operand is first narrowed to float.
            return emit(bits, 4);
        }
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return emit(bits, 8);
    }
    const int width = integerWidth(kind);
    std::uint64_t bits = 0;
    if (width == 0 || !parseInteger(text, width, bits)) fail("bad operand '" + text + "'");
    emit(bits, width);
}

void VmAssembler::addCodeOperand(const std::string& text, FixupKind kind) {
    // A literal is written as given, even for a relative kind. A name gets four zero bytes and a
    // Fixup at their offset, using the current line.
    if (isNumber(text)) {
        std::uint64_t bits = 0;
        if (!parseInteger(text, 4, bits)) fail("bad code operand '" + text + "'");
        return emit(bits, 4);
    }
    fixups_.push_back(Fixup{bytes_.size(), text, kind, line_});
    emit(0, 4);
}

void VmAssembler::addDirective(std::string_view directive, const std::vector<std::string>& operands) {
    if (directive == ".bytes") {
        for (const std::string& hex : operands) {
            std::uint64_t bits = 0;
            // Each operand is hex without a prefix, one byte each: "ff" gives 255 and "1ff" fails.
            if (!parseInteger("0x" + hex, 1, bits)) fail("bad byte '" + hex + "'");
            emit(bits, 1);
        }
        return;
    }
    if (directive == ".code" || directive == ".len16") {
        if (operands.size() != 1) fail(std::string(directive) + " takes one label");
        // .code records a 4-byte absolute address and .len16 a 2-byte length, both filled in by
        // finish.
        fixups_.push_back(Fixup{bytes_.size(), operands[0], directive == ".code" ? FixupKind::Absolute32 : FixupKind::Length16, line_});
        emit(0, directive == ".code" ? 4 : 2);
        return;
    }
    // These directives use the same kind letters as instruction operands, so addOperand handles
    // both.
    static const std::map<std::string_view, char> kValueKinds = {
        {".u8", 'B'}, {".u16", 'H'}, {".u32", 'I'}, {".u64", 'Q'}, {".i8", 'b'},
        {".i16", 'h'}, {".i32", 'i'}, {".i64", 'q'}, {".f32", 'f'}, {".f64", 'd'},
    };
    const auto kind = kValueKinds.find(directive);
    if (kind == kValueKinds.end()) fail("unknown directive '" + std::string(directive) + "'");
    for (const std::string& text : operands) addOperand(kind->second, text);
}

void VmAssembler::emit(std::uint64_t value, int bytes) {
    // Lowest byte first: emit(0x1234, 2) writes 0x34 then 0x12.
    for (int i = 0; i < bytes; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t VmAssembler::labelPosition(const std::string& label) const {
    const auto found = labels_.find(label);
    // Unlike fail, this error has no line number.
    if (found == labels_.end()) throw std::runtime_error("undefined label '" + label + "'");
    return found->second;
}

// Works on a copy and is const, so it can be called again after more source is added.
std::vector<std::uint8_t> VmAssembler::finish() const {
    std::vector<std::uint8_t> code = bytes_;
    for (const Fixup& fixup : fixups_) {
        const auto found = labels_.find(fixup.label);
        if (found == labels_.end())
            throw std::runtime_error("line " + std::to_string(fixup.line) + ": undefined label '" + fixup.label + "'");
        std::uint32_t value = found->second;
        int bytes = 4;
        if (fixup.kind == FixupKind::Relative32) {
            // Counts from the end of the 4-byte field. A field at 10 and a label at 30 give 16. A
            // label at 0 wraps to 0xFFFFFFF2, which is -14 as 32 bits.
            value -= static_cast<std::uint32_t>(fixup.at + 4);
        } else if (fixup.kind == FixupKind::Length16) {
            // Counts from the end of the 2-byte field to the label. A label before the field wraps
            // to a large value and fails the range check.
            value -= static_cast<std::uint32_t>(fixup.at + 2);
            if (value > 0xFFFF) throw std::runtime_error("line " + std::to_string(fixup.line) + ": length out of range");
            bytes = 2;
        }
        for (int i = 0; i < bytes; ++i) code[fixup.at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return code;
}

// Reports the line most recently counted by add.
void VmAssembler::fail(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(line_) + ": " + what);
}

std::vector<std::uint8_t> assembleVm(std::string_view source) { return VmAssembler().add(source).finish(); }

}  // namespace velmarin::test
