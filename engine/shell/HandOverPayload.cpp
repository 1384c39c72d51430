/*
 * Builds and splits hand-over payloads made of two-byte little-endian units, with one zero unit
 * between parts.
 */
#include "engine/shell/HandOverPayload.h"

#include "platform/io/LittleEndian.h"

namespace tov {

std::vector<std::uint8_t> makeHandOverPayload(std::u16string_view first, std::u16string_view second) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((first.size() + 1 + second.size()) * 2);
    for (char16_t unit : first) lumo::io::appendU16Le(bytes, unit);
    lumo::io::appendU16Le(bytes, 0);
    for (char16_t unit : second) lumo::io::appendU16Le(bytes, unit);
    return bytes;
}

std::vector<std::u16string> splitHandOverPayload(const std::uint8_t* bytes, std::size_t count) {
    // Starting with one empty part means a null or empty payload yields one empty part, and "A\0B"
    // yields "A" and "B". A lone trailing byte is skipped by the loop bound.
    std::vector<std::u16string> parts(1);
    if (!bytes) return parts;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const char16_t unit = lumo::io::readU16Le(bytes + i);
        if (unit == u'\0') {
            parts.emplace_back();
        } else {
            parts.back().push_back(unit);
        }
    }
    return parts;
}

}  // namespace tov
