/*
 * Reads SGF0 containers: an 8-byte head with the magic and a record count, a table of 32-bit
 * record offsets counted from the table's end, then records made of a 48-byte header, a skipped
 * block and stored pixel data. Each loader finds the record for imageNumber. decodeRecord then
 * checks that record's header, expands its data through PackedData and picks an image class from
 * kind and bytes per pixel. The file loader reads only the header and the bytes it announces,
 * while the memory loader passes everything from the record start to the end of the bytes. guarded
 * turns I/O errors and failed allocations into null.
 */
#include "image/loaders/SgfLoader.h"

#include <cstring>
#include <new>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/ImageRunCoded.h"
#include "image/loaders/ByteSource.h"
#include "image/loaders/PackedData.h"
#include "platform/core/ResourceTable.h"
#include "platform/io/IOException.h"
#include "platform/io/LittleEndian.h"

namespace lumo::image {
namespace {

constexpr std::size_t kRecordHeaderSize = 48;
// Bit 1 of the header flags marks LZ-packed data.
constexpr std::uint32_t kLzFlag = 2;

// The fields follow file order, little-endian, at byte offsets 0 to 40; bytes 42 to 47 of the
// header are not read.
struct SgfRecordHeader {
    std::uint32_t flags;
    std::uint32_t indexed;
    std::uint32_t dataUnpacked;
    std::uint32_t skipped;
    std::uint32_t dataStored;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t kind;
    std::uint16_t bytesPerPixel;
    std::uint16_t pitch;
};

SgfRecordHeader parseHeader(const std::uint8_t* p) {
    return SgfRecordHeader{io::readU32Le(p),
                           io::readU32Le(p + 4),
                           io::readU32Le(p + 8),
                           io::readU32Le(p + 12),
                           io::readU32Le(p + 16),
                           static_cast<std::int32_t>(io::readU32Le(p + 20)),
                           static_cast<std::int32_t>(io::readU32Le(p + 24)),
                           io::readU32Le(p + 28),
                           io::readU32Le(p + 32),
                           io::readU16Le(p + 36),
                           io::readU16Le(p + 38),
                           io::readU16Le(p + 40)};
}

// Builds a bitmap of type T whose rows start at the block's first byte. The image takes over the
// block, so origin is read before the move.
template <typename T>
std::unique_ptr<Image> makeBitmap(const SgfRecordHeader& h, ImageMemoryPtr data) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height);
    // Every row the pitch reaches lies inside the unpacked data, even in a
    // picture without columns.
    if (std::uint64_t{h.pitch} * h.height > data.size()) return nullptr;
    std::uint8_t* origin = data.get();
    std::unique_ptr<ImageBitmap> image;
    // ImageBI's constructor takes two further arguments, given here as null and 0.
    if constexpr (std::is_same_v<T, ImageBI>) {
        image = std::make_unique<ImageBI>(std::move(data), origin, width, height, h.offsetX, h.offsetY, h.pitch,
                                          h.bytesPerPixel, nullptr, 0);
    } else {
        image = std::make_unique<T>(std::move(data), origin, width, height, h.offsetX, h.offsetY, h.pitch,
                                    h.bytesPerPixel);
    }
    // Rows that would reach past the unpacked data (a pitch narrower than a
    // row, or too many rows) are refused rather than read beyond the block.
    if (!image->liesInMemory()) return nullptr;
    return image;
}

// Run-coded images get no pitch. The block starts with a table of row offsets, which runCodesFit
// checks completely before the image is built; height 3, for example, needs 12 table bytes.
template <typename T>
std::unique_ptr<Image> makeRunCoded(const SgfRecordHeader& h, ImageMemoryPtr data, RunCodeKind kind) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height);
    if (!runCodesFit({data.get(), data.size()}, height, kind)) return nullptr;
    std::uint8_t* origin = data.get();
    return std::make_unique<T>(std::move(data), origin, width, height, h.offsetX, h.offsetY);
}

std::unique_ptr<Image> decodeRecord(std::span<const std::uint8_t> record) {
    if (record.size() < kRecordHeaderSize) return nullptr;
    const SgfRecordHeader h = parseHeader(record.data());
    // A record that announces no data yields no image, whatever the rest of its header says.
    if (h.dataUnpacked == 0) return nullptr;
    if (!acceptImageSize(h.width, h.height)) return nullptr;
    // Widening to 64 bits keeps 48 + skipped from wrapping; with skipped 16, for example, the data
    // starts at byte 64.
    const std::uint64_t dataStart = kRecordHeaderSize + std::uint64_t{h.skipped};
    if (dataStart > record.size()) return nullptr;
    // The stored bytes must lie inside the record; a plain record must hold
    // the whole unpacked size in them.
    if (h.dataStored > record.size() - dataStart) return nullptr;
    const bool lz = (h.flags & kLzFlag) != 0;
    const auto source = record.subspan(static_cast<std::size_t>(dataStart), h.dataStored);
    // Gives null for a plain record shorter than dataUnpacked, for a packed size beyond 84 times
    // the stored size, or for a stream that does not fill the block exactly.
    ImageMemoryPtr data = expandToImageMemory(source, lz, h.dataUnpacked);
    if (!data) return nullptr;

    // kind and bytes per pixel must agree: kinds 2 and 6 are bitmaps and kinds 1 and 5 are
    // run-coded, and any other pairing gives null.
    if (h.kind == 2 && h.bytesPerPixel == 3) return makeBitmap<ImageBRGB>(h, std::move(data));
    if (h.kind == 6 && h.bytesPerPixel == 4) return makeBitmap<ImageBARGB>(h, std::move(data));
    if (h.kind == 1 && h.bytesPerPixel == 3) return makeRunCoded<ImageCRGB>(h, std::move(data), RunCodeKind::kRgb);
    if (h.kind == 5 && h.bytesPerPixel == 4) return makeRunCoded<ImageCARGB>(h, std::move(data), RunCodeKind::kArgb);
    if (h.kind == 2 && h.bytesPerPixel == 1) {
        // An 8-bit bitmap is indexed when the second header word is non-zero and is an ImageBS
        // otherwise.
        if (h.indexed != 0) return makeBitmap<ImageBI>(h, std::move(data));
        return makeBitmap<ImageBS>(h, std::move(data));
    }
    return nullptr;
}

// Only IOException and bad_alloc are caught; any other exception reaches the caller.
template <typename F>
std::unique_ptr<Image> guarded(F&& load) {
    try {
        return load();
    } catch (const io::IOException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Image> decodeSgfRecord(std::span<const std::uint8_t> record) {
    return guarded([record] { return decodeRecord(record); });
}

std::unique_ptr<Image> loadSgf(const std::u16string& path, std::uint32_t imageNumber) {
    return guarded([&]() -> std::unique_ptr<Image> {
        FileByteSource source(path);
        std::uint8_t head[8];
        source.read(head, sizeof head);
        // A short head leaves failed() set, and that is tested before the magic bytes are
        // compared.
        if (source.failed() || std::memcmp(head, "SGF0", 4) != 0) return nullptr;
        const std::uint32_t count = io::readU32Le(head + 4);
        if (imageNumber >= count) return nullptr;
        // Entry imageNumber lies 4 bytes per image after the 8-byte head. Its value counts from
        // the table's end, so with count 3, offset 0 is byte 20.
        source.seekTo(8 + 4 * std::uint64_t{imageNumber});
        std::uint8_t entry[4];
        source.read(entry, sizeof entry);
        source.seekTo(std::uint64_t{io::readU32Le(entry)} + 8 + 4 * std::uint64_t{count});
        std::uint8_t header[kRecordHeaderSize];
        source.read(header, sizeof header);
        if (source.failed()) return nullptr;
        const SgfRecordHeader h = parseHeader(header);
        if (!acceptImageSize(h.width, h.height)) return nullptr;
        const std::uint64_t rest = std::uint64_t{h.skipped} + h.dataStored;
        // The skipped and stored sizes from the header must fit in what is left of the file before
        // a buffer of that size is allocated.
        if (rest > source.remaining()) return nullptr;
        // The record is rebuilt header first, so decodeRecord sees the same layout the memory
        // loader gives it.
        std::vector<std::uint8_t> record(kRecordHeaderSize + rest);
        std::memcpy(record.data(), header, kRecordHeaderSize);
        source.read(record.data() + kRecordHeaderSize, rest);
        if (source.failed()) return nullptr;
        return decodeRecord(record);
    });
}

std::unique_ptr<Image> loadSgfFromMemory(std::span<const std::uint8_t> bytes, std::uint32_t imageNumber) {
    return guarded([&]() -> std::unique_ptr<Image> {
        if (bytes.size() < 8 || std::memcmp(bytes.data(), "SGF0", 4) != 0) return nullptr;
        const std::uint32_t count = io::readU32Le(bytes.data() + 4);
        if (imageNumber >= count) return nullptr;
        const std::uint64_t entry = 8 + 4 * std::uint64_t{imageNumber};
        const std::uint64_t table = 8 + 4 * std::uint64_t{count};
        // The 64-bit sums keep entry and table from wrapping, so a count or number near the 32-bit
        // limit is refused rather than wrapped.
        if (entry + 4 > bytes.size()) return nullptr;
        const std::uint64_t start = table + io::readU32Le(bytes.data() + entry);
        // A start exactly at the end passes here but gives an empty span, which decodeRecord
        // refuses as shorter than a header.
        if (start > bytes.size()) return nullptr;
        // The record runs to the end of bytes; decodeRecord bounds its data by the header's own
        // sizes.
        return decodeRecord(bytes.subspan(static_cast<std::size_t>(start)));
    });
}

std::unique_ptr<Image> loadSgfFromResource(std::string_view name, std::uint32_t imageNumber) {
    const auto resource = core::findResource("SGF", name);
    // A missing resource gives null without any parsing.
    if (!resource) return nullptr;
    return loadSgfFromMemory(*resource, imageNumber);
}

}  // namespace lumo::image
