#pragma once
// The first bytes of two-byte characters in the double-byte code pages, as the
// Windows tables give them. Byte-oriented readers take such a byte together
// with the one after it, whatever that one is.

#include <cstdint>

namespace lumo::text {

// Only 932 (Shift_JIS), 936 (GBK), 949 (Unified Hangul) and 950 (Big5) have
// lead bytes; every other code page, UTF-8 included, has none.
bool isLeadByte(std::uint32_t codePage, std::uint8_t byte);

}  // namespace lumo::text
