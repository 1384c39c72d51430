#pragma once
// Decimal numbers as wide text for captions and file names ("slot007.sdt").

#include <cstdint>
#include <string>

namespace lumo::util {

// Writes value backwards into the characters ending at end, in radix 2 to 36
// (digits above 9 as lower-case letters), and returns the first character
// written; any other radix writes nothing and returns end. 64 characters
// always suffice.
char16_t* formatUnsignedRadix(std::uint64_t value, std::uint32_t radix, char16_t* end);

// The decimal form of value with fill characters in front until it is width
// characters long; a negative value puts "-" before the padding, the sign
// counting towards the width (-5, width 3, fill '0': "-05").
std::u16string intToWString(std::int64_t value, std::int32_t width, char16_t fill);

}  // namespace lumo::util
