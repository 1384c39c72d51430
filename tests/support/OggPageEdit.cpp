/*
 * Walks an in-memory Ogg stream page by page to find its last page, writes a new granule position
 * into that page, and computes its checksum again. The walk accepts the stream only when it is an
 * unbroken chain of complete pages, so a stray or cut-off byte anywhere fails it and nothing is
 * changed.
 */
#include "tests/support/OggPageEdit.h"

#include <cstddef>
#include <cstring>

namespace velmarin::test {
namespace {

constexpr std::size_t kHeaderBytes = 27;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentCountAt = 26;

// The page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected,
// starting from 0, taken over the page with its checksum field zero.
std::uint32_t pageChecksum(const std::uint8_t* page, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t{page[i]} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace

bool setLastGranulePosition(std::vector<std::uint8_t>& stream, std::uint64_t granule) {
    std::size_t last = 0, lastSize = 0;
    for (std::size_t at = 0; at < stream.size();) {
        // Each page must start with "OggS" and have its whole fixed header within the vector.
        if (stream.size() - at < kHeaderBytes || std::memcmp(&stream[at], "OggS", 4) != 0) return false;
        const std::size_t segments = stream[at + kSegmentCountAt];
        if (stream.size() - at < kHeaderBytes + segments) return false;
        std::size_t size = kHeaderBytes + segments;
        // Page length is the header, the lacing table and the sum of its values: two segments of
        // 255 and 10 give 27 + 2 + 265 = 294.
        for (std::size_t i = 0; i < segments; ++i) size += stream[at + kHeaderBytes + i];
        if (stream.size() - at < size) return false;
        last = at;
        lastSize = size;
        at += size;
    }
    // Only an empty stream gets here without a page.
    if (lastSize == 0) return false;
    std::uint8_t* page = &stream[last];
    // Stored little-endian, lowest byte first.
    for (int i = 0; i < 8; ++i) page[kGranuleAt + i] = static_cast<std::uint8_t>(granule >> (8 * i));
    // Zeroed first because the checksum is taken over the page with this field zero.
    std::memset(page + kChecksumAt, 0, 4);
    const std::uint32_t crc = pageChecksum(page, lastSize);
    for (int i = 0; i < 4; ++i) page[kChecksumAt + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return true;
}

}  // namespace velmarin::test
