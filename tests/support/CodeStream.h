#pragma once
// Code streams written as numbered commands with assembled operands, for
// tests that step them through the decoder. here() gives the position of
// what is written next, for jumps and calls.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/VmAssembler.h"

namespace velmarin::test {

// A wide string as the scenario's string constant: an array of UTF-16 units
// of the type at unitType in the scenario's type table.
inline std::string wideStringConstant(const std::u16string& text, int unitType) {
    std::string source = "PUSH_ARRAY_CONST " + std::to_string(unitType) + ", " + std::to_string(text.size());
    if (!text.empty()) {
        source += "\n.u16";
        for (const char16_t unit : text) {
            source += ' ';
            source += std::to_string(static_cast<unsigned>(unit));
        }
    }
    return source;
}

class CodeStream {
public:
    // An escape unit (one byte wide) and the command code.
    CodeStream& command(std::uint16_t code) {
        bytes.insert(bytes.end(), {27, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8)});
        return *this;
    }
    // The key, a uint16 length and the assembled expression.
    CodeStream& operand(std::uint8_t key, const std::string& source) {
        const std::vector<std::uint8_t> expression = assembleVm(source + "\nHALT");
        bytes.push_back(key);
        bytes.push_back(static_cast<std::uint8_t>(expression.size()));
        bytes.push_back(static_cast<std::uint8_t>(expression.size() >> 8));
        bytes.insert(bytes.end(), expression.begin(), expression.end());
        return *this;
    }
    CodeStream& intOperand(std::uint8_t key, std::int32_t value) {
        return operand(key, "PUSH_I32 " + std::to_string(value));
    }
    CodeStream& doubleOperand(std::uint8_t key, double value) {
        char text[40];
        std::snprintf(text, sizeof text, "PUSH_F64 %.17g", value);
        return operand(key, text);
    }
    // The end of an operand list.
    CodeStream& end() {
        bytes.push_back(0xFF);
        return *this;
    }
    CodeStream& unit(std::uint8_t u) {
        bytes.push_back(u);
        return *this;
    }
    std::int32_t here() const { return static_cast<std::int32_t>(bytes.size()); }

    std::vector<std::uint8_t> bytes;
};

}  // namespace velmarin::test
