/*
 * Builds archive records made from other records. A delta copies a base record into a blank image
 * and overwrites runs of pixels in chosen rows. A composition starts blank and draws or masks
 * parts at a moving pen. Parts are fetched by number through IarSource. A missing part, a count
 * that leaves the image or code that ends early makes the builder return null. Both builders read
 * at most the smaller of the block size and the announced unpacked size.
 */
#include "image/loaders/IarDerivedImage.h"

#include <cstring>
#include <limits>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::image {
namespace {

std::unique_ptr<ImageBitmap> makeBlank(const IarRecordHeader& h) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height);
    std::unique_ptr<ImageBitmap> image;
    // ARGB kinds get a 4-byte ARGB image and every other kind an RGB one; the header offset
    // carries over to the image.
    if ((h.type & iar::kKindMask) == iar::kDeltaArgb || (h.type & iar::kKindMask) == iar::kComposedArgb) {
        image = ImageBARGB::create(width, height, true);
    } else {
        image = ImageBRGB::create(width, height, 1, false);
    }
    if (image) image->setOffset(h.offsetX, h.offsetY);
    return image;
}

// Reads the code of a delta record; every count is checked against the image
// and against the bytes left before anything is written.
class DeltaCursor {
public:
    // u16, i32 and take do not check bounds, so each caller first asks has for the bytes it will
    // use.
    DeltaCursor(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    bool has(std::size_t n) const { return static_cast<std::size_t>(end_ - at_) >= n; }
    std::uint16_t u16() {
        const std::uint16_t v = io::readU16Le(at_);
        at_ += 2;
        return v;
    }
    std::int32_t i32() {
        const std::int32_t v = io::readI32Le(at_);
        at_ += 4;
        return v;
    }
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* p = at_;
        at_ += n;
        return p;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// The pen of a composition moves by 16-bit steps as often as the code says;
// it is kept wide so that no sum wraps, and a part placed farther away than
// any image reaches is not drawn at all.
constexpr std::int64_t kFarAway = std::int64_t{1} << 30;

// These bounds keep the pen minus the part offset within int32 before the casts that follow.
bool placeable(std::int64_t x, std::int64_t y) {
    return x > -kFarAway && x < kFarAway && y > -kFarAway && y < kFarAway;
}

}  // namespace

std::unique_ptr<Image> buildIarDeltaImage(const IarRecordHeader& h, const ImageMemoryPtr& data, IarSource& source) {
    DeltaCursor code(data.get(), std::min<std::size_t>(data.size(), h.dataUnpacked));
    // Twelve bytes hold the base record number, the first changed row and the row count.
    if (!code.has(12)) return nullptr;
    const std::int32_t baseNumber = code.i32();
    const std::int32_t firstRow = code.i32();
    const std::int32_t rowCount = code.i32();

    std::unique_ptr<ImageBitmap> image = makeBlank(h);
    {
        const std::unique_ptr<Image> base = source.loadPart(baseNumber);
        if (!base) return nullptr;
        const Rect whole = base->getDrawingBounds();
        image->copyImage(base.get(), whole.x, whole.y, whole.x, whole.y, whole.width, whole.height);
    }
    const std::int64_t height = image->getHeight();
    // The sum is taken in 64 bits, so a row count near the int32 limit cannot wrap past the height
    // check.
    if (firstRow < 0 || rowCount < 0 || height < std::int64_t{firstRow} + rowCount) return nullptr;

    const std::size_t bpp = static_cast<std::size_t>(image->getBytesPerPixel());
    const std::size_t width = static_cast<std::size_t>(image->getWidth());
    for (std::int32_t r = 0; r < rowCount; ++r) {
        std::uint8_t* row = image->getPixelAddress(0, firstRow + r);
        if (!code.has(2)) return nullptr;
        // Each row holds a 16-bit run count, then per run a 16-bit gap from the end of the
        // previous run, a 16-bit length and length times bytes-per-pixel pixel bytes.
        const std::uint32_t runs = code.u16();
        std::size_t x = 0;
        for (std::uint32_t i = 0; i < runs; ++i) {
            if (!code.has(4)) return nullptr;
            x += code.u16();
            const std::size_t n = code.u16();
            // x > width is tested first so that width - x cannot wrap. Example: width 10, x 8, n 3
            // fails because 3 > 2.
            if (x > width || n > width - x || !code.has(n * bpp)) return nullptr;
            std::memcpy(row + x * bpp, code.take(n * bpp), n * bpp);
            x += n;
        }
    }
    return image;
}

std::unique_ptr<Image> buildIarComposedImage(const IarRecordHeader& h, const ImageMemoryPtr& data,
                                             IarSource& source) {
    std::unique_ptr<ImageBitmap> image = makeBlank(h);
    const std::size_t size = std::min<std::size_t>(data.size(), h.dataUnpacked);
    io::MemoryInputStream code(data.get(), data.get() + size);
    std::int64_t x = 0;
    std::int64_t y = 0;
    while (code.remaining() > 0) {
        const std::uint8_t op = io::readByte(code);
        // Opcode 0x00 draws the part with its offset subtracted from the pen. Opcode 0x20 masks
        // the image's own pixels with the part at the same place. Both are followed by a 32-bit
        // part number.
        if (op == 0x00 || op == 0x20) {
            const std::unique_ptr<Image> part = source.loadPart(io::readInt32(code));
            if (!part) return nullptr;
            const std::int32_t ox = part->getOffsetX();
            const std::int32_t oy = part->getOffsetY();
            const std::int64_t px = x - ox;
            const std::int64_t py = y - oy;
            // A part that is too far away is skipped after its number was read, so the code stays
            // in step.
            if (!placeable(px, py)) continue;
            const auto dx = static_cast<std::int32_t>(px);
            const auto dy = static_cast<std::int32_t>(py);
            if (op == 0x00) {
                image->drawImage(part.get(), dx, dy, -ox, -oy, part->getWidth(), part->getHeight());
            } else {
                image->copyImageMasked(image.get(), dx, dy, dx, dy, part->getWidth(), part->getHeight(), part.get(),
                                       255, -ox, -oy);
            }
        } else if (op == 0x21) {
            // Each move is read as a signed 16-bit value, so one pen step lies in -32768..32767.
            const auto dx = static_cast<std::int16_t>(io::readUInt16(code));
            const auto dy = static_cast<std::int16_t>(io::readUInt16(code));
            x += dx;
            y += dy;
        } else {
            // Any other opcode makes the whole composition fail.
            return nullptr;
        }
    }
    return image;
}

}  // namespace lumo::image
