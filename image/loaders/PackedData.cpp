/*
 * Expands a record's stored bytes into a block of exactly the size the record announces, and
 * checks run-coded row tables before an image is built on them. expandToImageMemory rejects
 * impossible sizes before it allocates, then hands the copy or decode to expandInto. runCodesFit
 * walks every run of every row using only the block's own bytes, so an image built afterwards
 * finds each row's runs inside the block.
 */
#include "image/loaders/PackedData.h"

#include <cstring>

#include "platform/io/LittleEndian.h"
#include "platform/util/LzDecompressor.h"

namespace lumo::image {

using io::readU16Le;
using io::readU32Le;

bool lzSizeIsPlausible(std::uint64_t stored, std::uint64_t unpacked) {
    // The product is formed in 64 bits, so it cannot wrap; for example, 1000 stored bytes allow at
    // most 84000 unpacked bytes.
    return unpacked <= stored * kLzMaxExpansion;
}

bool expandInto(std::span<const std::uint8_t> stored, bool lz, std::span<std::uint8_t> out) {
    if (!lz) {
        if (stored.size() < out.size()) return false;
        if (!out.empty()) std::memcpy(out.data(), stored.data(), out.size());
        return true;
    }
    // An empty target needs no decoding and is accepted even from an empty stream.
    if (out.empty()) return true;
    if (!lzSizeIsPlausible(stored.size(), out.size())) return false;
    std::size_t written = 0;
    // A successful decode is not enough: a stream that stops before out's end leaves bytes
    // unwritten, so the written count must match exactly.
    return util::decompressLz(stored, out, &written, nullptr) && written == out.size();
}

ImageMemoryPtr expandToImageMemory(std::span<const std::uint8_t> stored, bool lz, std::size_t unpacked) {
    // These checks repeat those in expandInto so that a refused size costs no allocation.
    if (!lz && stored.size() < unpacked) return {};
    if (lz && !lzSizeIsPlausible(stored.size(), unpacked)) return {};
    ImageMemoryPtr block = ImageMemoryPtr::allocate(unpacked);
    if (!expandInto(stored, lz, {block.get(), unpacked})) return {};
    return block;
}

bool runCodesFit(std::span<const std::uint8_t> block, std::int32_t height, RunCodeKind kind) {
    if (height < 0) return false;
    const std::size_t size = block.size();
    // The table of height 32-bit row offsets must fit first; for example, height 10 needs 40
    // bytes.
    if (static_cast<std::uint64_t>(height) * 4 > size) return false;
    const std::uint8_t* data = block.data();
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint32_t offset = readU32Le(data + 4 * static_cast<std::size_t>(row));
        // Each row's 16-bit run count must lie wholly inside the block; the test is written as
        // size - offset so that it cannot overflow.
        if (offset > size || size - offset < 2) return false;
        std::size_t at = offset;
        const std::uint32_t runs = readU16Le(data + at);
        at += 2;
        for (std::uint32_t r = 0; r < runs; ++r) {
            std::uint64_t pixelBytes = 0;
            if (kind == RunCodeKind::kRgb) {
                if (size - at < 4) return false;
                // RGB runs take 4 bytes, and only the second 16-bit value counts pixels, each 3
                // bytes long.
                pixelBytes = 3ull * readU16Le(data + at + 2);
                at += 4;
            } else {
                if (size - at < 2) return false;
                const std::uint32_t code = readU16Le(data + at);
                at += 2;
                // Only codes with bit 15 set carry pixels: bit 14 chooses 4 or 3 bytes per pixel
                // and the low 14 bits give the count, so 0xC005 means 5 pixels and 20 bytes.
                if (code & 0x8000) pixelBytes = (code & 0x4000 ? 4ull : 3ull) * (code & 0x3FFF);
            }
            // The pixel bytes are compared with what remains rather than added to at, so a huge
            // count cannot wrap the position.
            if (pixelBytes > size - at) return false;
            at += static_cast<std::size_t>(pixelBytes);
        }
    }
    return true;
}

}  // namespace lumo::image
