#pragma once
// Named zones of the code stream and their anchor blocks, as the scenario file
// gives them; the code-pointer remapper reads them.

#include <cstdint>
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

struct CodeZone {
    std::string name;
    std::uint32_t position = 0;
    std::vector<ZoneAnchorBlock> anchorBlocks;
};

}  // namespace tov
