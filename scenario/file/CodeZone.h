#pragma once
// Named zones of the code stream and their anchor blocks, as the scenario file
// gives them; the code-pointer remapper reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tov {

// Offsets ascend from base; offset i belongs to anchor key firstKey + i.
struct ZoneAnchorBlock {
    bool offsets16 = false;  // how the file stored them
    std::uint32_t base = 0;
    std::uint32_t firstKey = 0;
    std::vector<std::uint32_t> offsets;

    std::uint32_t count() const { return static_cast<std::uint32_t>(offsets.size()); }
};

// An anchor of a zone: its position relative to the zone's, and its key.
struct ZoneAnchor {
    std::int64_t position = 0;
    std::uint32_t key = 0;
};

struct CodeZone {
    std::string name;
    std::uint32_t position = 0;
    std::vector<ZoneAnchorBlock> anchorBlocks;  // in ascending base order

    // The anchor at or before a position relative to the zone: in the last
    // block whose base is not above it, the greatest offset not above it.
    std::optional<ZoneAnchor> findAnchorAtOrBefore(std::int64_t relative) const;
    // The anchor of a key, from the first block whose key range holds it.
    std::optional<ZoneAnchor> findAnchorByKey(std::uint32_t key) const;
};

}  // namespace tov
