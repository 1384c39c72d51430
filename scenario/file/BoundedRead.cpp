/*
 * Reads from chunk bodies held in memory, checking each length against the bytes that remain
 * before building a string from it.
 */
#include "scenario/file/BoundedRead.h"

#include "platform/io/StreamReadWrite.h"
#include "platform/text/TextEncoding.h"

namespace tov {

void requireBytes(const lumo::io::MemoryInputStream& in, std::uint64_t n) {
    if (n > in.remaining()) lumo::io::throwIOFormatException();
}

std::string readCountedString(lumo::io::MemoryInputStream& in, std::uint32_t maxLength) {
    const std::uint32_t length = lumo::io::readUInt32(in);
    // Both limits apply: a length of 5 with only 3 bytes left fails in requireBytes, even when it
    // is under maxLength.
    if (length > maxLength) lumo::io::throwIOFormatException();
    requireBytes(in, length);
    return lumo::io::readChars(in, length);
}

std::u16string decodeText(std::string_view bytes, std::int32_t codePage) {
    // Empty input returns empty text without calling the decoder.
    if (bytes.empty()) return {};
    return lumo::text::decodeToWString(bytes.data(), bytes.data() + bytes.size(), codePage);
}

}  // namespace tov
