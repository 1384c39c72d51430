#pragma once
// Which texts the player has read, over every play: one bit per text id,
// kept with the persistent system data. The scenario splits its ids into
// named zones ("CPM_ZONES") so that the marks of a zone survive a new version
// of the scenario in which zones grew, shrank or moved; ids after the last
// zone, up to "CPM_COUNT", form the tail.
//
// Record: u32 magic 0xB14C4343, u32 bit count, the bits ((count + 7) / 8
// bytes), u32 zone count, then per zone its name (u32 UTF-16 units, UTF-16LE)
// and u32 size. The saved bits are the zones' bits in zone order, then the tail.
//
// A text reference (how other records name a text) is a zone name and the id's
// offset in that zone (int32); an id outside every zone has an empty name and
// the id itself (-1 for none).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/BitArray.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class SecReader;

class CpmCheckList final : public ContextHolder {
public:
    struct Zone {
        std::u16string Name;
        std::uint32_t IdLower = 0;  // first id of the zone
        std::uint32_t IdUpper = 0;  // one past its last id
    };

    static constexpr std::uint32_t kMagic = 0xB14C4343;
    static constexpr std::uint32_t kMaxNameUnits = 1048576;

    // The reader must outlive the list. A new list is in its reset state.
    explicit CpmCheckList(const SecReader& reader);

    // Never for -1 or an id at or past the bit count.
    bool isRead(std::int32_t id) const;
    void markRead(std::int32_t id);

    const Zone* findZoneById(std::uint32_t id) const;
    const Zone* findZoneByName(const std::u16string& name) const;
    const std::vector<Zone>& zones() const { return zones_; }
    std::uint32_t idCount() const { return idCount_; }
    const lumo::util::BitArray& bits() const { return bits_; }

    void writeTextRef(lumo::io::OutputStream& out, std::int32_t id) const;
    // -1 for a zone no longer known and for an id at or past the id count.
    // Short data or a name over the limit throws lumo::io::IOFormatException.
    std::int32_t readTextRef(lumo::io::InputStream& in) const;

    // Clears every mark and takes the id count and zones from the scenario.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Restores the marks zone by zone onto the current zones. A damaged record
    // throws lumo::io::IOFormatException and leaves the marks as they were.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

private:
    const SecReader& reader_;
    std::vector<Zone> zones_;
    lumo::util::BitArray bits_;
    std::uint32_t idCount_ = 0;
};

}  // namespace tov
