/*
 * Builds a code space from a scenario reader and answers the zone questions that code pointers ask
 * of it. It finds a zone by binary search on position and by linear search on name. zoneStart and
 * zoneEnd clamp into the code, so readers can take subspans of it.
 */
#include "scenario/code/CodeSpace.h"

#include <algorithm>

#include "scenario/file/SecReader.h"

namespace tov {

CodeSpace CodeSpace::of(const SecReader& reader) {
    CodeSpace space;
    // A reader without code gives an empty code span.
    if (const auto& code = reader.code()) space.code = {code->data(), code->size()};
    space.zones = reader.codeZones();
    return space;
}

std::uint32_t CodeSpace::zoneIndexAt(std::int64_t position) const {
    const auto count = static_cast<std::uint32_t>(zones.size());
    if (position < 0 || count == 0 || position < zones.front().position) return count;
    // With zones at 0, 100 and 300, the first zone above position 150 is zone 2, so the index is
    // 1. Among zones that share a position, the last one is chosen.
    auto above = std::upper_bound(zones.begin(), zones.end(), position,
                                  [](std::int64_t p, const CodeZone& zone) { return p < zone.position; });
    const auto index = static_cast<std::uint32_t>(above - zones.begin() - 1);
    if (index == count - 1 && position >= static_cast<std::int64_t>(code.size())) return count;
    return index;
}

std::uint32_t CodeSpace::zoneIndexByName(std::string_view name) const {
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].name == name) return static_cast<std::uint32_t>(i);
    }
    return static_cast<std::uint32_t>(zones.size());
}

std::int64_t CodeSpace::zoneStart(std::uint32_t zone) const {
    return std::min<std::int64_t>(zones[zone].position, static_cast<std::int64_t>(code.size()));
}

std::int64_t CodeSpace::zoneEnd(std::uint32_t zone) const {
    const auto size = static_cast<std::int64_t>(code.size());
    if (zone + 1 >= zones.size()) return size;
    // With the next zone at 1200 and 1000 bytes of code, the end is 1000, and it is never below
    // this zone's start.
    return std::clamp<std::int64_t>(zones[zone + 1].position, zoneStart(zone), size);
}

}  // namespace tov

namespace tov {

// The scenario reader's zone lookups are those of its code space.
std::uint32_t SecReader::zoneIndexAt(std::int64_t position) const { return CodeSpace::of(*this).zoneIndexAt(position); }

std::uint32_t SecReader::zoneIndexByName(std::string_view name) const {
    return CodeSpace::of(*this).zoneIndexByName(name);
}

}  // namespace tov
