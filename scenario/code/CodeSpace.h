#pragma once
// What code pointers are written against and mapped onto: the code bytes of
// the running scenario and its zones. The scenario reader provides one; tests
// build one from bytes and zones directly.

#include <cstdint>
#include <span>
#include <string_view>

#include "scenario/file/CodeZone.h"

namespace tov {

class SecReader;

struct CodeSpace {
    std::span<const std::uint8_t> code;
    std::span<const CodeZone> zones;  // ascending positions

    static CodeSpace of(const SecReader& reader);

    // The zone covering a position, or the zone count for none: negative
    // positions, positions before the first zone and positions at or past the
    // end of the code in the last zone have none.
    std::uint32_t zoneIndexAt(std::int64_t position) const;
    // The first zone of that name, or the zone count.
    std::uint32_t zoneIndexByName(std::string_view name) const;
    // The code range a zone covers: from its position up to the next zone's
    // (the end of the code for the last), both clamped into the code.
    std::int64_t zoneStart(std::uint32_t zone) const;
    std::int64_t zoneEnd(std::uint32_t zone) const;
};

}  // namespace tov
