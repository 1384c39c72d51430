#pragma once
// Writes image archives ("iar ", versions 1 to 4) for the tests: the file
// header, the information block, the offset table and the records, each
// palette and data block stored or LZ-packed. Records are given with their
// unpacked bytes; the helpers below make the pixel data of every record kind.
// build() keeps the offsets of what it wrote, so a test can damage one field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmarin::test {

struct IarRecord {
    std::uint16_t type = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
    std::uint32_t paletteCount = 0;
    std::vector<std::uint8_t> palette;  // unpacked, 4 bytes an entry: red, green, blue, 0
    std::vector<std::uint8_t> data;     // unpacked
    bool packPalette = false;
    bool packData = false;
    // Values 0 to 3 as int32, 4 to 7 written as int16 (by the versions that have them).
    std::array<std::int32_t, 8> extra{};
};

class IarWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit IarWriter(std::uint16_t major = 4, std::uint16_t minor = 3) : major_(major), minor_(minor) {}

    // Returns the record's image number.
    std::size_t add(IarRecord record);
    // Extra bytes after the 12-byte file header and the 20-byte information block.
    void setHeaderPadding(std::size_t bytes) { headerPadding_ = bytes; }
    void setInfoPadding(std::size_t bytes) { infoPadding_ = bytes; }
    // Places the records inside the file header's padding, before the offset table.
    void setRecordsBeforeTable(bool before) { recordsBeforeTable_ = before; }

    Bytes build();

    // After build(): where each record begins, and the offset table.
    std::size_t recordOffset(std::size_t number) const { return recordOffsets_.at(number); }
    std::size_t tableOffset() const { return tableOffset_; }
    std::size_t recordHeaderSize() const;

    // Field offsets inside a record header.
    enum Field : std::size_t {
        kType = 0, kPaletteCompression = 2, kDataCompression = 3, kPaletteUnpacked = 4, kDataUnpacked = 8,
        kPaletteStored = 12, kDataStored = 16, kPaletteCount = 20, kOffsetX = 24, kOffsetY = 28, kWidth = 32,
        kHeight = 36, kPitch = 40, kExtra = 48, kExtraShort = 64,
    };

private:
    Bytes recordBytes(const IarRecord& record) const;

    std::uint16_t major_;
    std::uint16_t minor_;
    std::size_t headerPadding_ = 0;
    std::size_t infoPadding_ = 0;
    bool recordsBeforeTable_ = false;
    std::vector<IarRecord> records_;
    std::vector<std::size_t> recordOffsets_;
    std::size_t tableOffset_ = 0;
};

// The pitch of an archive bitmap: rows padded to 4 bytes.
std::int32_t iarPitch(std::uint32_t width, std::uint32_t bytesPerPixel);

// A bitmap record (types 0x0001, 0x0002, 0x001C, 0x003C) from tightly packed
// rows (width * bytesPerPixel bytes each), padded to the archive's pitch. A
// bottom-up record stores the rows in reverse order with a negative pitch.
IarRecord makeIarBitmap(std::uint16_t type, std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                        const std::vector<std::uint8_t>& pixels, bool bottomUp = false);

// Delta code: base image number, first row, and rows of runs.
struct DeltaRun {
    std::uint16_t skip;
    std::vector<std::uint8_t> pixels;  // n pixels of 3 or 4 bytes
};
std::vector<std::uint8_t> makeDeltaCode(std::int32_t base, std::int32_t firstRow,
                                        const std::vector<std::vector<DeltaRun>>& rows, std::uint32_t bytesPerPixel);

// Composition code, one operation at a time.
class CompositionCode {
public:
    CompositionCode& draw(std::int32_t image);
    CompositionCode& mask(std::int32_t image);
    CompositionCode& move(std::int16_t dx, std::int16_t dy);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace velmarin::test
