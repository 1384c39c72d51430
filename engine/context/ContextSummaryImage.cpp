#include "engine/context/ContextSummaryImage.h"

#include <cstring>
#include <limits>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

std::int64_t payloadSize(const lumo::image::ImageBRGB* image) {
    if (!image) return ContextSummaryImage::kHeaderSize;
    return ContextSummaryImage::kHeaderSize +
           ContextSummaryImage::strideOf(image->getWidth()) * std::int64_t{image->getHeight()};
}

}  // namespace

std::int32_t ContextSummaryImage::getSize() const {
    const std::int64_t size = payloadSize(image_.get());
    return size > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                           : static_cast<std::int32_t>(size);
}

void ContextSummaryImage::write(lumo::io::OutputStream& out) const {
    const std::int32_t width = image_ ? image_->getWidth() : 0;
    const std::int32_t height = image_ ? image_->getHeight() : 0;
    const std::int64_t stride = strideOf(width);
    const auto imageBytes = static_cast<std::uint32_t>(stride * height);
    out.write("BM", 2);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(payloadSize(image_.get())));
    lumo::io::writeUInt16(out, 0);
    lumo::io::writeUInt16(out, 0);
    lumo::io::writeUInt32(out, kHeaderSize);
    lumo::io::writeUInt32(out, kInfoHeaderSize);
    lumo::io::writeInt32(out, width);
    lumo::io::writeInt32(out, height);
    lumo::io::writeUInt16(out, 1);
    lumo::io::writeUInt16(out, 24);
    lumo::io::writeUInt32(out, 0);
    lumo::io::writeUInt32(out, imageBytes);
    for (int i = 0; i < 4; ++i) lumo::io::writeUInt32(out, 0);
    if (width <= 0 || height <= 0) return;
    // A bottom-up image padded to four bytes lies in memory as the file
    // stores it, last row first; any other layout goes row by row.
    const std::uint8_t* last = image_->getPixelAddress(0, height - 1);
    if (image_->getPitch() == -stride) {
        out.write(last, static_cast<std::size_t>(stride * height));
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::uint8_t padding[4] = {0, 0, 0, 0};
    for (std::int32_t y = height - 1; y >= 0; --y) {
        out.write(image_->getPixelAddress(0, y), rowBytes);
        out.write(padding, static_cast<std::size_t>(stride) - rowBytes);
    }
}

const ContextSummaryImage::Type& ContextSummaryImage::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryImage::Type::read(lumo::io::InputStream& in,
                                                                    std::uint64_t bytesLeft) const {
    std::uint8_t magic[2];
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
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(strideOf(width)) * height;
    if (pixelBytes + kHeaderSize > bytesLeft) lumo::io::throwIOFormatException();
    if (width == 0 || height == 0) return std::make_shared<ContextSummaryImage>(nullptr);
    std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(
        static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 4, true);
    if (!image) lumo::io::throwIOFormatException();
    std::uint8_t* last = image->getPixelAddress(0, static_cast<std::int32_t>(height) - 1);
    if (in.read(last, static_cast<std::size_t>(pixelBytes)) != pixelBytes) lumo::io::throwIOFormatException();
    return std::make_shared<ContextSummaryImage>(std::move(image));
}

}  // namespace tov
