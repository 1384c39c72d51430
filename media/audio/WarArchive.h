#pragma once
// The entry tables of sound archives. Two layouts exist, told apart by their
// magic: "war " keeps fixed-size records (offset, size, loop settings, type and
// streaming flag), "war2" keeps a table of start offsets, the next start ending
// each entry, with a small header at the start of each entry. All integers are
// 32-bit little-endian; positions are computed in 64 bits.

#include <cstdint>
#include <optional>

#include "platform/io/FileInputStream.h"

namespace lumo::audio {

namespace war {
inline constexpr std::uint8_t kTypePcm = 0;
inline constexpr std::uint8_t kTypeCompressed = 1;
inline constexpr std::uint8_t kTypeOgg = 2;
inline constexpr std::uint8_t kTypeFileReference = 5;
}  // namespace war

struct WarEntry {
    std::uint64_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    std::int32_t loopCount = 0;
    std::uint8_t type = 0;
    bool streaming = false;
};

// Reads entry index of the archive open in stream and leaves the stream at the
// entry's data. nullopt for another magic, an index outside the table, a short
// read or a failing seek, a "war2" entry that ends before it starts or is
// shorter than its header.
std::optional<WarEntry> readWarEntry(io::FileInputStream& stream, std::int32_t index);

}  // namespace lumo::audio
