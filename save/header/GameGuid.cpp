/*
 * Turns the hexadecimal text of an identifier into its sixteen in-memory bytes, tests for the
 * all-zero identifier, and folds the bytes into a 32-bit key. Parsing writes the first three
 * groups with the same little-endian helpers that folding reads them back with, so the two agree
 * on byte order.
 */
#include "save/header/GameGuid.h"

#include "platform/io/LittleEndian.h"

namespace tov {
namespace {

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

GameGuid parseGameGuid(std::u16string_view text) {
    std::array<std::uint8_t, 32> digits{};
    std::size_t count = 0;
    for (char16_t c : text) {
        const int value = hexValue(c);
        // Braces, hyphens and every other non-digit are passed over, so separators may sit
        // anywhere in the text.
        if (value < 0) continue;
        digits[count++] = static_cast<std::uint8_t>(value);
        // Stopping at 32 keeps count inside the array, and any text after the 32nd digit is never
        // looked at.
        if (count == digits.size()) break;
    }
    GameGuid guid{};
    // With fewer than 32 digits the result is the all-zero identifier, which isZeroGuid reports.
    if (count < digits.size()) return guid;
    const auto number = [&digits](std::size_t first, std::size_t n) {
        std::uint32_t v = 0;
        // Each digit adds four bits at the low end, so the digits 1, 2, 3 and 4 give 0x1234.
        for (std::size_t i = first; i < first + n; ++i) v = (v << 4) | digits[i];
        return v;
    };
    // The three groups are written most significant digit first and stored
    // little-endian; the last sixteen digits are the bytes in order.
    const std::uint32_t data1 = number(0, 8);
    const std::uint32_t data2 = number(8, 4);
    const std::uint32_t data3 = number(12, 4);
    lumo::io::writeU32Le(guid.data(), data1);
    lumo::io::writeU16Le(guid.data() + 4, static_cast<std::uint16_t>(data2));
    lumo::io::writeU16Le(guid.data() + 6, static_cast<std::uint16_t>(data3));
    // Each pair of digits is one byte, so digits 16 and 17 fill byte 8 and digits 30 and 31 fill
    // byte 15.
    for (std::size_t i = 0; i < 8; ++i) guid[8 + i] = static_cast<std::uint8_t>(number(16 + 2 * i, 2));
    return guid;
}

bool isZeroGuid(const GameGuid& guid) {
    for (std::uint8_t b : guid)
        if (b != 0) return false;
    return true;
}

std::uint32_t foldGameGuid(const GameGuid& g) {
    const std::uint32_t data1 = lumo::io::readU32Le(g.data());
    const std::uint32_t data2 = lumo::io::readU16Le(g.data() + 4);
    const std::uint32_t data3 = lumo::io::readU16Le(g.data() + 6);
    // The last eight bytes fold as two words read most significant byte first.
    const std::uint32_t tail = lumo::io::readU32Be(g.data() + 12) ^ lumo::io::readU32Be(g.data() + 8);
    // data2 takes the high sixteen bits and data3 the low sixteen, forming one word that is XORed
    // with the first group and the folded tail.
    return data1 ^ ((data2 << 16) | data3) ^ tail;
}

}  // namespace tov
