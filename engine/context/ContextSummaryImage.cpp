/*
 * Writes and reads the thumbnail item as a 24-bit BMP. getSize predicts the bytes writeBmp
 * produces from the image's dimensions. Type::read parses the 54-byte header field by field and
 * refuses any form other than the one written. It then checks the pixel bytes against what the
 * stream holds and reads all rows into a new image with one call.
 */
#include "engine/context/ContextSummaryImage.h"

#include <limits>

#include "image/io/BmpWriter.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

using lumo::image::bmpStride;
using lumo::image::kBmpHeaderSize;

// The size of the BITMAPINFOHEADER, the only info header accepted.
constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint64_t payloadSize(const lumo::image::ImageBRGB* image) {
    // With no image, the payload is the header alone, matching the stored form of an empty item.
    if (!image) return kBmpHeaderSize;
    // The dimensions are widened to 64 bits before multiplying so the product cannot overflow.
    // Example: width 100 gives a 300-byte stride, so a 100x50 picture makes 54 + 15000 bytes.
    return kBmpHeaderSize + bmpStride(static_cast<std::uint64_t>(image->getWidth())) *
                                static_cast<std::uint64_t>(image->getHeight());
}

}  // namespace

std::int32_t ContextSummaryImage::getSize() const {
    const std::uint64_t size = payloadSize(image_.get());
    // Clamped to the int32 range that getSize returns.
    return size > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                           : static_cast<std::int32_t>(size);
}

void ContextSummaryImage::write(lumo::io::OutputStream& out) const { lumo::image::writeBmp(out, image_.get()); }

const ContextSummaryImage::Type& ContextSummaryImage::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryImage::Type::read(lumo::io::InputStream& in,
                                                                    std::uint64_t bytesLeft) const {
    std::uint8_t magic[2];
    // The two magic letters come first; any other start is refused before the rest of the header
    // is read.
    if (in.read(magic, 2) != 2 || magic[0] != 'B' || magic[1] != 'M') lumo::io::throwIOFormatException();
    lumo::io::readUInt32(in);  // file size
    lumo::io::readUInt16(in);
    lumo::io::readUInt16(in);
    lumo::io::readUInt32(in);  // pixel offset
    const std::uint32_t headerSize = lumo::io::readUInt32(in);
    const std::uint32_t width = lumo::io::readUInt32(in);
    const std::uint32_t height = lumo::io::readUInt32(in);
    const std::uint16_t planes = lumo::io::readUInt16(in);
    const std::uint16_t bits = lumo::io::readUInt16(in);
    const std::uint32_t compression = lumo::io::readUInt32(in);
    lumo::io::readUInt32(in);  // image size
    lumo::io::readUInt32(in);  // resolutions
    lumo::io::readUInt32(in);
    const std::uint32_t coloursUsed = lumo::io::readUInt32(in);
    const std::uint32_t coloursImportant = lumo::io::readUInt32(in);
    // Compared unsigned, so a negative (top-down) height is refused too.
    if (headerSize != kInfoHeaderSize || width > kMaxSide || height > kMaxSide || planes != 1 || bits != 24 ||
        compression != 0 || coloursUsed != 0 || coloursImportant != 0)
        lumo::io::throwIOFormatException();
    // Width and height are at most 1024 here, so the product stays small: at most 1024 rows of
    // 3072 bytes.
    const std::uint64_t pixelBytes = bmpStride(width) * height;
    // Checked before the image is created, so a damaged header cannot cause a large allocation.
    // bytesLeft still includes the header just read, which is why kBmpHeaderSize is added.
    if (pixelBytes + kBmpHeaderSize > bytesLeft) lumo::io::throwIOFormatException();
    // A zero side is the stored form of no picture and is read back as an item with a null image.
    if (width == 0 || height == 0) return std::make_shared<ContextSummaryImage>(nullptr);
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(
        static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 4, true);
    if (!image) lumo::io::throwIOFormatException();
    // The pixel data go in as one piece starting at the bottom row (row height - 1), which is the
    // row the file stores first.
    std::uint8_t* last = image->getPixelAddress(0, static_cast<std::int32_t>(height) - 1);
    if (in.read(last, static_cast<std::size_t>(pixelBytes)) != pixelBytes) lumo::io::throwIOFormatException();
    return std::make_shared<ContextSummaryImage>(std::move(image));
}

}  // namespace tov
