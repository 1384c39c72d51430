/*
 * Parses a native's identifier text into the four parts that registerFunction takes and registers
 * the function under them. Any malformed character throws before anything is registered.
 */
#include "scenario/NativeArgs.h"

#include <array>
#include <stdexcept>

namespace tov {

namespace {

// Accepts either letter case, so "ab" and "AB" give the same value.
std::uint32_t hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    throw std::invalid_argument("native identifier");
}

}  // namespace

void registerNative(NativeFunctionManager& natives, std::string_view id, NativeFunction function) {
    // {8-4-4-4-12}
    if (id.size() != 38 || id.front() != '{' || id.back() != '}' || id[9] != '-' || id[14] != '-' || id[19] != '-' ||
        id[24] != '-')
        throw std::invalid_argument("native identifier");
    std::size_t at = 1;
    const auto take = [&](int digits) {
        std::uint32_t value = 0;
        for (int i = 0; i < digits; ++i) {
            if (id[at] == '-') ++at;
            value = value << 4 | hexDigit(id[at++]);
        }
        return value;
    };
    // For "{01234567-89AB-CDEF-0123-456789ABCDEF}" this gives 0x01234567, 0x89AB, 0xCDEF and the
    // bytes 01 23 45 67 89 AB CD EF; take skips the fourth group's dash midway through rest.
    const std::uint32_t first = take(8);
    const auto second = static_cast<std::uint16_t>(take(4));
    const auto third = static_cast<std::uint16_t>(take(4));
    std::array<std::uint8_t, 8> rest{};
    for (std::uint8_t& byte : rest) byte = static_cast<std::uint8_t>(take(2));
    natives.registerFunction(first, second, third, rest, std::move(function));
}

}  // namespace tov
