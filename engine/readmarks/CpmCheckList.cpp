/*
 * Keeps one read bit per text id, with the id count and zone layout taken from the scenario's
 * options at reset. Text references and the saved marks name zones rather than absolute ids. On
 * load, each saved zone's bits are copied by name onto wherever that zone now sits, and the
 * unnamed tail is copied only if its length matches. Load builds its result on a copy, so a
 * damaged record leaves the marks as they were.
 */
#include "engine/readmarks/CpmCheckList.h"

#include <algorithm>

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecReader.h"

namespace tov {

namespace {

// One "CPM_ZONES" entry, or nothing for an entry that is not a map or lacks
// one of its three fields.
bool readZoneEntry(const SecOptionPtr& entry, CpmCheckList::Zone& zone) {
    const SecOptionMapPtr map = castToOptionMap(entry);
    // Such entries are skipped rather than ending the list.
    if (!map) return false;
    const auto name = castToOptionString(map->find("Name"));
    const auto lower = castToOptionInteger(map->find("IdLower"));
    const auto upper = castToOptionInteger(map->find("IdUpper"));
    if (!name || !lower || !upper) return false;
    zone.Name = name->value;
    zone.IdLower = static_cast<std::uint32_t>(lower->value);
    zone.IdUpper = static_cast<std::uint32_t>(upper->value);
    return true;
}

}  // namespace

CpmCheckList::CpmCheckList(const SecReader& reader) : reader_(reader) { reset(); }

// Negative ids, including -1, are never read.
bool CpmCheckList::isRead(std::int32_t id) const { return id >= 0 && bits_.get(static_cast<std::size_t>(id)); }

void CpmCheckList::markRead(std::int32_t id) {
    if (id >= 0) bits_.set(static_cast<std::size_t>(id), true);
}

const CpmCheckList::Zone* CpmCheckList::findZoneById(std::uint32_t id) const {
    for (const Zone& zone : zones_) {
        // Zones are half-open; an id equal to IdUpper belongs to the next zone.
        if (zone.IdLower <= id && id < zone.IdUpper) return &zone;
    }
    return nullptr;
}

const CpmCheckList::Zone* CpmCheckList::findZoneByName(const std::u16string& name) const {
    for (const Zone& zone : zones_) {
        if (zone.Name == name) return &zone;
    }
    return nullptr;
}

void CpmCheckList::writeTextRef(lumo::io::OutputStream& out, std::int32_t id) const {
    const Zone* zone = id >= 0 ? findZoneById(static_cast<std::uint32_t>(id)) : nullptr;
    if (zone) {
        lumo::io::writeWString(out, zone->Name);
        // Zone "B" spanning 100..250 and id 130 give "B" and offset 30.
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(id) - zone->IdLower);
    } else {
        lumo::io::writeWString(out, u"");
        // Ids outside every zone, -1 included, are written raw.
        lumo::io::writeInt32(out, id);
    }
}

std::int32_t CpmCheckList::readTextRef(lumo::io::InputStream& in) const {
    const std::u16string name = lumo::io::readWString(in, kMaxNameUnits);
    const std::uint32_t value = lumo::io::readUInt32(in);
    std::uint32_t id = value;
    // An empty name means a raw id. A saved -1 reads back as 0xFFFFFFFF, which fails the final
    // check and becomes -1 again.
    if (!name.empty()) {
        const Zone* zone = findZoneByName(name);
        if (!zone) return -1;
        // If "B" now starts at 200, offset 30 becomes id 230.
        id = zone->IdLower + value;
    }
    return id < idCount_ ? static_cast<std::int32_t>(id) : -1;
}

bool CpmCheckList::reset() {
    const std::int32_t count = reader_.getOptionInt("CPM_COUNT", 0);
    // A missing, zero or negative count gives no ids and no zones.
    const std::uint32_t idCount = count > 0 ? static_cast<std::uint32_t>(count) : 0;

    // The zones must tile the ids from 0 without gaps; the first entry that
    // breaks the order ends the list.
    std::vector<Zone> zones;
    if (const SecOptionTuplePtr entries = reader_.getOptionTuple("CPM_ZONES")) {
        std::uint32_t prev = 0;
        for (const SecOptionPtr& entry : entries->elements) {
            Zone zone;
            if (!readZoneEntry(entry, zone)) continue;
            // With zones 0..100 and 100..250, an entry starting at 300 ends the list and keeps the
            // first two. An entry reaching past the id count also ends it.
            if (zone.IdLower != prev || zone.IdUpper < zone.IdLower || zone.IdUpper > idCount) break;
            prev = zone.IdUpper;
            zones.push_back(std::move(zone));
        }
    }

    idCount_ = idCount;
    bits_.resize(idCount);
    zones_ = std::move(zones);
    return true;
}

void CpmCheckList::save(lumo::io::OutputStream& out) {
    lumo::io::writeUInt32(out, kMagic);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(bits_.bitCount()));
    out.write(bits_.data(), bits_.byteCount());
    // Sizes are saved, not bounds, so load can place each zone wherever it now sits.
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(zones_.size()));
    for (const Zone& zone : zones_) {
        lumo::io::writeWString(out, zone.Name);
        lumo::io::writeUInt32(out, zone.IdUpper - zone.IdLower);
    }
}

bool CpmCheckList::load(lumo::io::InputStream& in) {
    if (lumo::io::readUInt32(in) != kMagic) lumo::io::throwIOFormatException();
    // The saved count may claim far more bits than the record holds: the array
    // grows only with the bytes that arrive.
    lumo::util::BitArray saved;
    saved.readFrom(in, lumo::io::readUInt32(in));
    const std::size_t savedCount = saved.bitCount();
    const std::uint32_t zoneCount = lumo::io::readUInt32(in);

    // Starting from the current marks keeps the bits that no saved zone covers.
    lumo::util::BitArray restored = bits_;
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < zoneCount; ++i) {
        const std::u16string name = lumo::io::readWString(in, kMaxNameUnits);
        const std::uint32_t size = lumo::io::readUInt32(in);
        // Written as a subtraction so it cannot overflow; pos never passes savedCount. With
        // savedCount 250, pos 100 and size 200, it throws.
        if (size > savedCount - pos) lumo::io::throwIOFormatException();
        if (const Zone* zone = findZoneByName(name)) {
            // A zone shrunk from 150 to 100 takes the first 100 saved bits. One grown past its
            // saved size keeps its current marks beyond the saved part.
            const std::size_t n = std::min<std::size_t>(size, zone->IdUpper - zone->IdLower);
            restored.copyRange(zone->IdLower, zone->IdLower + n, saved, pos);
        }
        // Zones no longer known are still stepped over.
        pos += size;
    }

    // The tail has no name: its marks count only when its length is unchanged.
    const std::uint32_t tailStart = zones_.empty() ? 0 : zones_.back().IdUpper;
    const std::size_t tailLength = idCount_ - tailStart;
    // With 300 ids and the last zone ending at 250, the 50-id tail is copied only if exactly 50
    // saved bits remain.
    if (tailLength > 0 && savedCount - pos == tailLength) restored.copyRange(tailStart, idCount_, saved, pos);

    // Replaced only after every read succeeded.
    bits_ = std::move(restored);
    return true;
}

}  // namespace tov
