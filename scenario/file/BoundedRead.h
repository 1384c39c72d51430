#pragma once
// Reads of the scenario chunks, which are parsed from their bodies in memory:
// every count is checked against the bytes that are left before anything is
// sized by it, so a damaged file never allocates more than it holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/MemoryInputStream.h"

namespace tov {

// Throws IOFormatException unless n more bytes are left.
void requireBytes(const lumo::io::MemoryInputStream& in, std::uint64_t n);
// A 32-bit byte count, then the bytes; a count above maxLength or beyond the data is malformed.
std::string readCountedString(lumo::io::MemoryInputStream& in, std::uint32_t maxLength);

// The scenario's text decoding, in one place: bytes in a declared code page to wide text.
std::u16string decodeText(std::string_view bytes, std::int32_t codePage);

}  // namespace tov
