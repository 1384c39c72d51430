#include "image/io/BmpWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/posix/ReplacingFileOutputStream.h"

namespace lumo::image {
namespace {

constexpr std::uint32_t kHeaderSize = 54;

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool saveBmp(const std::u16string& path, const Image& image) {
    if (!image.isBitmap() || image.getType() != kImageTypeBRGB) return false;
    const auto width = static_cast<std::uint64_t>(image.getWidth());
    const auto height = static_cast<std::uint64_t>(image.getHeight());
    const std::uint64_t rowBytes = width * 3;
    const std::uint64_t pitch = (rowBytes + 3) & ~std::uint64_t{3};
    const std::uint64_t dataSize = pitch * height;
    // The size fields hold 32 bits; a larger picture cannot be described.
    if (dataSize + kHeaderSize > std::numeric_limits<std::uint32_t>::max()) return false;

    io::ReplacingFileOutputStream out(path);
    if (!out.isOpen()) return false;
    try {
        std::uint8_t header[kHeaderSize] = {'B', 'M'};
        put32(header + 2, static_cast<std::uint32_t>(dataSize + kHeaderSize));
        put32(header + 10, kHeaderSize);
        put32(header + 14, 40);
        put32(header + 18, static_cast<std::uint32_t>(width));
        put32(header + 22, static_cast<std::uint32_t>(height));
        put16(header + 26, 1);
        put16(header + 28, 24);
        put32(header + 34, static_cast<std::uint32_t>(dataSize));
        out.write(header, sizeof header);

        // One write a row; the padding bytes stay 0.
        std::vector<std::uint8_t> row(pitch, 0);
        for (std::int32_t y = image.getHeight() - 1; y >= 0; --y) {
            if (rowBytes != 0) std::memcpy(row.data(), image.getPixelAddress(0, y), rowBytes);
            out.write(row.data(), row.size());
        }
    } catch (const io::IOException&) {
        return false;  // the stream removes its unfinished file
    } catch (const std::bad_alloc&) {
        return false;
    }
    return out.commit();
}

}  // namespace lumo::image
