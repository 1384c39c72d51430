/*
 * Turns integers into UTF-16 digit text: formatUnsignedRadix fills a caller's buffer backwards
 * from its end, and intToWString runs it on the magnitude in radix 10, then puts sign and padding
 * in front.
 */
#include "platform/util/IntToWString.h"

namespace lumo::util {

char16_t* formatUnsignedRadix(std::uint64_t value, std::uint32_t radix, char16_t* end) {
    if (radix < 2 || radix > 36) return end;
    char16_t* at = end;
    // A do-while, so zero still writes one digit, "0"; 42 in radix 16 writes 'a' (42 % 16 = 10),
    // then '2' (42 / 16 = 2), giving "2a".
    do {
        const auto digit = static_cast<std::uint32_t>(value % radix);
        *--at = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + (digit - 10));
        value /= radix;
    } while (value != 0);
    return at;
}

std::u16string intToWString(std::int64_t value, std::int32_t width, char16_t fill) {
    char16_t buffer[65];
    char16_t* const end = buffer + 65;
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const char16_t* digits = formatUnsignedRadix(magnitude, 10, end);
    const auto length = static_cast<std::int64_t>(end - digits) + (negative ? 1 : 0);
    std::u16string text;
    if (negative) text.push_back(u'-');
    // Padding is added only when width exceeds the text, sign included; a width of zero or below
    // adds none.
    if (width > length) text.append(static_cast<std::size_t>(width - length), fill);
    text.append(digits, static_cast<std::size_t>(end - digits));
    return text;
}

}  // namespace lumo::util
