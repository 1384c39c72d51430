#include "image/io/BmpWriter.h"

#include <cstdint>
#include <limits>

#include "platform/io/IOException.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::image {

void writeBmp(io::OutputStream& out, const Image* image) {
    const std::int32_t width = image ? image->getWidth() : 0;
    const std::int32_t height = image ? image->getHeight() : 0;
    const std::uint64_t stride = bmpStride(static_cast<std::uint64_t>(width));
    const auto dataSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height));
    out.write("BM", 2);
    io::writeUInt32(out, dataSize + kBmpHeaderSize);
    io::writeUInt16(out, 0);
    io::writeUInt16(out, 0);
    io::writeUInt32(out, kBmpHeaderSize);
    io::writeUInt32(out, 40);  // the size of the info header
    io::writeInt32(out, width);
    io::writeInt32(out, height);
    io::writeUInt16(out, 1);
    io::writeUInt16(out, 24);
    io::writeUInt32(out, 0);
    io::writeUInt32(out, dataSize);
    for (int i = 0; i < 4; ++i) io::writeUInt32(out, 0);
    if (width <= 0 || height <= 0) return;
    // A bottom-up image padded to four bytes lies in memory as the file
    // stores it, last row first; any other layout goes row by row.
    const std::uint8_t* last = image->getPixelAddress(0, height - 1);
    if (image->getPitch() == -static_cast<std::int64_t>(stride)) {
        out.write(last, static_cast<std::size_t>(dataSize));
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::uint8_t padding[4] = {0, 0, 0, 0};
    for (std::int32_t y = height - 1; y >= 0; --y) {
        out.write(image->getPixelAddress(0, y), rowBytes);
        out.write(padding, static_cast<std::size_t>(stride) - rowBytes);
    }
}

bool saveBmp(const std::u16string& path, const Image& image) {
    if (!image.isBitmap() || image.getType() != kImageTypeBRGB) return false;
    const std::uint64_t dataSize =
        bmpStride(static_cast<std::uint64_t>(image.getWidth())) * static_cast<std::uint64_t>(image.getHeight());
    // The size fields hold 32 bits; a larger picture cannot be described.
    if (dataSize + kBmpHeaderSize > std::numeric_limits<std::uint32_t>::max()) return false;

    io::ReplacingFileOutputStream out(path);
    if (!out.isOpen()) return false;
    try {
        writeBmp(out, &image);
    } catch (const io::IOException&) {
        return false;  // the stream removes its unfinished file
    }
    return out.commit();
}

}  // namespace lumo::image
