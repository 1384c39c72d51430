/*
 * Lays out "SGF0" containers. add queues a record and returns its index. build writes the magic,
 * the count, the table of offsets and each record's bytes, and keeps each record's absolute start
 * for recordOffset.
 */
#include "tests/support/SgfWriter.h"

#include <algorithm>

#include "tests/support/ByteWriter.h"
#include "tests/support/LzWriter.h"

namespace velmarin::test {

SgfWriter::Bytes SgfWriter::recordBytes(const SgfRecord& r) {
    // The header keeps both the unpacked size and the stored size, so a packed record carries flag
    // 2 and two lengths that can differ.
    const Bytes data = r.pack ? compressLz(r.data) : r.data;
    ByteWriter w;
    w.u32(r.pack ? 2 : 0).u32(r.indexed).u32(static_cast<std::uint32_t>(r.data.size()));
    w.u32(static_cast<std::uint32_t>(r.skipped.size())).u32(static_cast<std::uint32_t>(data.size()));
    w.i32(r.offsetX).i32(r.offsetY).u32(r.width).u32(r.height);
    // The fields take up 42 bytes, and six zeros bring the header to 48, which matches the Field
    // offsets.
    w.u16(r.kind).u16(r.bytesPerPixel).u16(r.pitch).zeros(6);
    w.bytes(r.skipped).bytes(data);
    return w.take();
}

std::size_t SgfWriter::add(SgfRecord record) {
    records_.push_back(std::move(record));
    return records_.size() - 1;
}

SgfWriter::Bytes SgfWriter::build() {
    const auto count = static_cast<std::uint32_t>(records_.size());
    // The table holds 4 magic bytes, a 4-byte count and 4 bytes for each record, so with 3 records
    // the first record begins at 20.
    const std::size_t tableEnd = 8 + 4 * std::size_t{count};
    ByteWriter body;
    std::vector<std::uint32_t> relative;
    recordOffsets_.clear();
    for (const SgfRecord& r : records_) {
        // The table stores offsets relative to its own end, while recordOffsets_ holds offsets
        // from the start of the file.
        relative.push_back(static_cast<std::uint32_t>(body.size()));
        recordOffsets_.push_back(tableEnd + body.size());
        body.bytes(recordBytes(r));
    }
    ByteWriter w;
    w.ascii("SGF0").u32(count);
    for (std::uint32_t offset : relative) w.u32(offset);
    w.bytes(body.data());
    return w.take();
}

SgfRecord makeSgfBitmap(std::uint16_t kind, std::uint32_t width, std::uint32_t height, std::uint16_t bytesPerPixel,
                        const std::vector<std::uint8_t>& pixels) {
    SgfRecord r;
    r.kind = kind;
    r.bytesPerPixel = bytesPerPixel;
    r.width = width;
    r.height = height;
    const std::size_t row = std::size_t{width} * bytesPerPixel;
    // Rows are rounded up to a multiple of 4, so a width of 5 at 3 bytes per pixel gives 15 bytes,
    // padded to 16.
    const std::size_t pitch = (row + 3) & ~std::size_t{3};
    r.pitch = static_cast<std::uint16_t>(pitch);
    // Padding bytes stay zero, and pixels must hold at least row times height bytes.
    r.data.assign(pitch * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                    r.data.begin() + static_cast<std::ptrdiff_t>(pitch * y));
    }
    return r;
}

}  // namespace velmarin::test
