/*
 * Serialises queued records into an archive image. add() only stores records. build() encodes
 * every body and works out where the header, information block, offset table and bodies fall for
 * the version and paddings. It then writes them and keeps the offsets that recordOffset() and
 * tableOffset() report afterwards.
 */
#include "tests/support/IarWriter.h"

#include <algorithm>

#include "tests/support/ByteWriter.h"
#include "tests/support/LzWriter.h"

namespace velmarin::test {
namespace {

std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& bytes, bool pack) {
    return pack ? compressLz(bytes) : bytes;
}

}  // namespace

// Below version 2 a header holds the 48 bytes of common fields. Versions 2 and 3 add four int32
// extras (64 bytes), and 4 and up also add four int16 extras (72 bytes).
std::size_t IarWriter::recordHeaderSize() const {
    if (major_ < 2) return 48;
    if (major_ < 4) return 64;
    return 72;
}

IarWriter::Bytes IarWriter::recordBytes(const IarRecord& r) const {
    const Bytes palette = packed(r.palette, r.packPalette);
    const Bytes data = packed(r.data, r.packData);
    ByteWriter w;
    w.u16(r.type).u8(r.packPalette ? 1 : 0).u8(r.packData ? 1 : 0);
    // Unpacked sizes come first, then the sizes after packing; the two are equal for a block that
    // is not packed.
    w.u32(static_cast<std::uint32_t>(r.palette.size())).u32(static_cast<std::uint32_t>(r.data.size()));
    w.u32(static_cast<std::uint32_t>(palette.size())).u32(static_cast<std::uint32_t>(data.size()));
    w.u32(r.paletteCount).i32(r.offsetX).i32(r.offsetY).u32(r.width).u32(r.height).i32(r.pitch).u32(0);
    if (major_ >= 2) {
        for (int i = 0; i < 4; ++i) w.i32(r.extra[i]);
    }
    if (major_ >= 4) {
        for (int i = 4; i < 8; ++i) w.u16(static_cast<std::uint16_t>(r.extra[i]));
    }
    // The palette's sizes are always in the header, but its bytes are written only when type has
    // bit 0x200 set.
    if (r.type & 0x200) w.bytes(palette);
    w.bytes(data);
    return w.take();
}

std::size_t IarWriter::add(IarRecord record) {
    records_.push_back(std::move(record));
    return records_.size() - 1;
}

IarWriter::Bytes IarWriter::build() {
    std::vector<Bytes> bodies;
    std::size_t recordBytesTotal = 0;
    for (const IarRecord& r : records_) {
        bodies.push_back(recordBytes(r));
        recordBytesTotal += bodies.back().size();
    }
    const std::size_t entrySize = major_ < 3 ? 4 : 8;
    // With records before the table, their bodies count as header padding, so the header size
    // written at offset 8 spans them. Take version 4 with bodies of 60 and 80 bytes and no
    // padding. Normally the table is at 32 and the records at 48 and 108. Placed before the table,
    // the records sit at 12 and 72, the header size is 152 and the table is at 172.
    const std::size_t padding = headerPadding_ + (recordsBeforeTable_ ? recordBytesTotal : 0);
    const std::size_t headerSize = 12 + padding;
    tableOffset_ = headerSize + 20 + infoPadding_;
    std::size_t next = recordsBeforeTable_ ? 12 + headerPadding_ : tableOffset_ + entrySize * records_.size();
    recordOffsets_.clear();
    for (const Bytes& body : bodies) {
        recordOffsets_.push_back(next);
        next += body.size();
    }

    ByteWriter w;
    w.ascii("iar ").u16(major_).u16(minor_).u32(static_cast<std::uint32_t>(headerSize));
    w.zeros(headerPadding_);
    if (recordsBeforeTable_) {
        for (const Bytes& body : bodies) w.bytes(body);
    }
    const auto count = static_cast<std::uint32_t>(records_.size());
    // The information block starts with its own length, 20 plus its padding, and gives the record
    // count twice.
    w.u32(static_cast<std::uint32_t>(20 + infoPadding_)).u32(0).u32(0).u32(count).u32(count);
    w.zeros(infoPadding_);
    for (std::size_t offset : recordOffsets_) {
        if (entrySize == 4) {
            w.u32(static_cast<std::uint32_t>(offset));
        } else {
            w.u64(offset);
        }
    }
    if (!recordsBeforeTable_) {
        for (const Bytes& body : bodies) w.bytes(body);
    }
    return w.take();
}

std::int32_t iarPitch(std::uint32_t width, std::uint32_t bytesPerPixel) {
    // Rounded up to a multiple of 4: width 3 at 3 bytes a pixel gives 9, padded to 12.
    return static_cast<std::int32_t>((width * bytesPerPixel + 3) & ~3u);
}

IarRecord makeIarBitmap(std::uint16_t type, std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                        const std::vector<std::uint8_t>& pixels, bool bottomUp) {
    IarRecord r;
    r.type = type;
    r.width = width;
    r.height = height;
    const std::int32_t pitch = iarPitch(width, bytesPerPixel);
    r.pitch = bottomUp ? -pitch : pitch;
    const std::size_t row = std::size_t{width} * bytesPerPixel;
    r.data.assign(static_cast<std::size_t>(pitch) * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        // A bottom-up record stores source row 0 last; the padding bytes at the end of each row
        // stay 0.
        const std::uint32_t stored = bottomUp ? height - 1 - y : y;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                    r.data.begin() + static_cast<std::ptrdiff_t>(std::size_t{stored} * pitch));
    }
    return r;
}

std::vector<std::uint8_t> makeDeltaCode(std::int32_t base, std::int32_t firstRow,
                                        const std::vector<std::vector<DeltaRun>>& rows, std::uint32_t bytesPerPixel) {
    ByteWriter w;
    // Three int32s, then for each row a uint16 run count. Each run is its skip, its pixel count
    // (bytes divided by bytesPerPixel) and its pixel bytes.
    w.i32(base).i32(firstRow).i32(static_cast<std::int32_t>(rows.size()));
    for (const auto& runs : rows) {
        w.u16(static_cast<std::uint16_t>(runs.size()));
        for (const DeltaRun& run : runs) {
            w.u16(run.skip).u16(static_cast<std::uint16_t>(run.pixels.size() / bytesPerPixel)).bytes(run.pixels);
        }
    }
    return w.take();
}

CompositionCode& CompositionCode::draw(std::int32_t image) {
    ByteWriter w;
    // Each operation is one opcode byte followed by its operands, appended after what earlier
    // calls wrote.
    w.u8(0x00).i32(image);
    bytes_.insert(bytes_.end(), w.data().begin(), w.data().end());
    return *this;
}

CompositionCode& CompositionCode::mask(std::int32_t image) {
    ByteWriter w;
    w.u8(0x20).i32(image);
    bytes_.insert(bytes_.end(), w.data().begin(), w.data().end());
    return *this;
}

CompositionCode& CompositionCode::move(std::int16_t dx, std::int16_t dy) {
    ByteWriter w;
    w.u8(0x21).u16(static_cast<std::uint16_t>(dx)).u16(static_cast<std::uint16_t>(dy));
    bytes_.insert(bytes_.end(), w.data().begin(), w.data().end());
    return *this;
}

}  // namespace velmarin::test
