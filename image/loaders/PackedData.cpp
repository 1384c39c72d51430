#include "image/loaders/PackedData.h"

#include <cstring>

#include "platform/util/LzDecompressor.h"

namespace lumo::image {
namespace {

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t u32At(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

}  // namespace

bool lzSizeIsPlausible(std::uint64_t stored, std::uint64_t unpacked) {
    return unpacked <= stored * kLzMaxExpansion;
}

bool expandInto(std::span<const std::uint8_t> stored, bool lz, std::span<std::uint8_t> out) {
    if (!lz) {
        if (stored.size() < out.size()) return false;
        if (!out.empty()) std::memcpy(out.data(), stored.data(), out.size());
        return true;
    }
    if (out.empty()) return true;
    if (!lzSizeIsPlausible(stored.size(), out.size())) return false;
    std::size_t written = 0;
    return util::decompressLz(stored, out, &written, nullptr) && written == out.size();
}

ImageMemoryPtr expandToImageMemory(std::span<const std::uint8_t> stored, bool lz, std::size_t unpacked) {
    if (!lz && stored.size() < unpacked) return {};
    if (lz && !lzSizeIsPlausible(stored.size(), unpacked)) return {};
    ImageMemoryPtr block = ImageMemoryPtr::allocate(unpacked);
    if (!expandInto(stored, lz, {block.get(), unpacked})) return {};
    return block;
}

bool runCodesFit(std::span<const std::uint8_t> block, std::int32_t width, std::int32_t height, RunCodeKind kind) {
    if (width < 0 || height < 0) return false;
    const std::size_t size = block.size();
    if (static_cast<std::uint64_t>(height) * 4 > size) return false;
    const std::uint8_t* data = block.data();
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint32_t offset = u32At(data + 4 * static_cast<std::size_t>(row));
        if (offset > size || size - offset < 2) return false;
        std::size_t at = offset;
        const std::uint32_t runs = u16At(data + at);
        at += 2;
        std::uint64_t x = 0;
        for (std::uint32_t r = 0; r < runs; ++r) {
            std::uint64_t pixelBytes = 0;
            if (kind == RunCodeKind::kRgb) {
                if (size - at < 4) return false;
                const std::uint32_t skip = u16At(data + at);
                const std::uint32_t n = u16At(data + at + 2);
                at += 4;
                x += skip + n;
                pixelBytes = 3ull * n;
            } else {
                if (size - at < 2) return false;
                const std::uint32_t code = u16At(data + at);
                at += 2;
                const std::uint32_t n = code & 0x3FFF;
                x += n;
                if (code & 0x8000) pixelBytes = (code & 0x4000 ? 4ull : 3ull) * n;
            }
            if (x > static_cast<std::uint64_t>(width) || pixelBytes > size - at) return false;
            at += static_cast<std::size_t>(pixelBytes);
        }
    }
    return true;
}

}  // namespace lumo::image
