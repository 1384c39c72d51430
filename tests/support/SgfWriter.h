#pragma once
// Writes "SGF0" image containers for the tests: the count, the table of record
// offsets (relative to the end of the table) and the records, each with its
// 48-byte header, an optional skipped block and the pixel data, stored or
// LZ-packed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmarin::test {

struct SgfRecord {
    std::uint16_t kind = 0;
    std::uint16_t bytesPerPixel = 0;
    std::uint16_t pitch = 0;
    std::uint32_t indexed = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> skipped;
    std::vector<std::uint8_t> data;  // unpacked
    bool pack = false;
};

class SgfWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    std::size_t add(SgfRecord record);
    Bytes build();

    // After build(): where each record begins.
    std::size_t recordOffset(std::size_t number) const { return recordOffsets_.at(number); }

    enum Field : std::size_t {
        kFlags = 0, kIndexed = 4, kDataUnpacked = 8, kSkippedSize = 12, kDataStored = 16, kOffsetX = 20,
        kOffsetY = 24, kWidth = 28, kHeight = 32, kKind = 36, kBytesPerPixel = 38, kPitch = 40,
    };

    static Bytes recordBytes(const SgfRecord& record);

private:
    std::vector<SgfRecord> records_;
    std::vector<std::size_t> recordOffsets_;
};

// A bitmap record (kinds 2 and 6) from tightly packed rows, padded to 4 bytes.
SgfRecord makeSgfBitmap(std::uint16_t kind, std::uint32_t width, std::uint32_t height, std::uint16_t bytesPerPixel,
                        const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
