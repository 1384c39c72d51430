/*
 * Decodes the record header of each archive version, validates it, reads the palette and pixel
 * data, and wraps the data in the bitmap or run-coded image its kind names. The calls run as
 * readIarRecordHeader, checkIarRecordHeader, readIarRecordBody, buildIarPlainImage, and the later
 * steps lean on the limits checked earlier. The builders confirm that the unpacked data matches
 * the image shape, then move the block into the image without a copy.
 */
#include "image/loaders/IarRecord.h"

#include <cstdlib>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/ImageRunCoded.h"
#include "image/loaders/PackedData.h"
#include "platform/io/LittleEndian.h"

namespace lumo::image {
namespace {

// Reads stored bytes of a block, never more than the source still holds.
bool readStored(ByteSource& source, std::uint32_t stored, std::vector<std::uint8_t>& out) {
    // This runs before resize, so a forged size cannot allocate more than the source still holds.
    if (stored > source.remaining()) return false;
    out.resize(stored);
    source.read(out.data(), stored);
    return !source.failed();
}

template <typename T>
std::unique_ptr<Image> makeBitmap(const IarRecordHeader& h, ImageMemoryPtr data, std::int32_t bytesPerPixel,
                                  const std::vector<std::uint8_t>* palette) {
    // Sides are widened to 64 bits so the pitch arithmetic below cannot overflow.
    const std::int64_t width = h.width;
    const std::int64_t height = h.height;
    const std::int64_t pitch = std::llabs(std::int64_t{h.pitch});
    // Each row must be padded to a multiple of 4 bytes, and the rows must fill the data exactly.
    // Example: width 5 at 3 bytes gives 15, rounded up to pitch 16; height 4 then needs 64 bytes.
    if (pitch != ((width * bytesPerPixel + 3) & ~std::int64_t{3}) || pitch * height != h.dataUnpacked) return nullptr;
    // A negative pitch is read as rows stored bottom-up: raw row 0 is the last row of the block.
    std::uint8_t* origin = data.get();
    // Example: height 4 and pitch -16 put the origin at byte 48.
    if (h.pitch < 0 && height > 0) origin += (height - 1) * pitch;
    const auto w = static_cast<std::int32_t>(width);
    const auto hh = static_cast<std::int32_t>(height);
    std::unique_ptr<ImageBitmap> image;
    if constexpr (std::is_same_v<T, ImageBI>) {
        // An empty palette is passed as null, while the entry count still comes from the header.
        const std::uint8_t* entries = palette && !palette->empty() ? palette->data() : nullptr;
        image = std::make_unique<ImageBI>(std::move(data), origin, w, hh, h.offsetX, h.offsetY, h.pitch, 1, entries,
                                          static_cast<std::int32_t>(h.paletteCount));
    } else {
        image = std::make_unique<T>(std::move(data), origin, w, hh, h.offsetX, h.offsetY, h.pitch, bytesPerPixel);
    }
    if (!image->liesInMemory()) return nullptr;
    return image;
}

template <typename T>
std::unique_ptr<Image> makeRunCoded(const IarRecordHeader& h, ImageMemoryPtr data, RunCodeKind kind) {
    const auto width = static_cast<std::int32_t>(h.width);
    const auto height = static_cast<std::int32_t>(h.height);
    // Only the announced size counts: the block of a stored record may be larger.
    if (!runCodesFit({data.get(), std::min<std::size_t>(data.size(), h.dataUnpacked)}, height, kind)) {
        return nullptr;
    }
    std::uint8_t* origin = data.get();
    return std::make_unique<T>(std::move(data), origin, width, height, h.offsetX, h.offsetY);
}

}  // namespace

std::int32_t iarVersionCode(std::uint16_t major, std::uint16_t minor) {
    switch (major) {
    case 1: return 1000;
    case 2: return 2000;
    case 3: return 3000;
    // Major 4 keeps minors 0 to 2 apart and treats every later minor as 3. An unknown major gives
    // 0, which the archive reader refuses as a bad version.
    case 4: return minor >= 3 ? 4003 : 4000 + minor;
    default: return 0;
    }
}

std::size_t iarRecordHeaderSize(std::int32_t versionCode) {
    if (versionCode < 2000) return 48;
    if (versionCode < 4000) return 64;
    return 72;
}

IarRecordHeader readIarRecordHeader(ByteSource& source, std::int32_t versionCode) {
    // The buffer is zeroed to the largest size, so fields past a shorter header read as 0. A
    // version 1 header of 48 bytes leaves all eight extra values 0.
    std::uint8_t raw[72] = {};
    source.read(raw, iarRecordHeaderSize(versionCode));
    IarRecordHeader h;
    h.type = io::readU16Le(raw);
    h.paletteCompression = raw[2];
    h.dataCompression = raw[3];
    h.paletteUnpacked = io::readU32Le(raw + 4);
    h.dataUnpacked = io::readU32Le(raw + 8);
    h.paletteStored = io::readU32Le(raw + 12);
    h.dataStored = io::readU32Le(raw + 16);
    h.paletteCount = io::readU32Le(raw + 20);
    h.offsetX = io::readI32Le(raw + 24);
    h.offsetY = io::readI32Le(raw + 28);
    h.width = io::readU32Le(raw + 32);
    h.height = io::readU32Le(raw + 36);
    h.pitch = io::readI32Le(raw + 40);
    for (int i = 0; i < 4; ++i) h.extra[i] = io::readI32Le(raw + 48 + 4 * i);
    // The last four extra values are stored as 16 bits and sign-extended.
    for (int i = 0; i < 4; ++i) h.extra[4 + i] = static_cast<std::int16_t>(io::readU16Le(raw + 64 + 2 * i));
    return h;
}

bool checkIarRecordHeader(const IarRecordHeader& h, std::int32_t versionCode) {
    // Each side and the area are capped. The area is multiplied in 64 bits, so two sides just
    // under the side limit cannot wrap.
    if (h.width >= 0x20000 || h.height >= 0x20000) return false;
    if (std::uint64_t{h.width} * h.height >= (1u << 24)) return false;
    if (h.offsetX < -0x20000 || h.offsetX > 0x40000 || h.offsetY < -0x20000 || h.offsetY > 0x40000) return false;
    if (h.dataUnpacked >= (1u << 26) || h.dataStored >= (1u << 26)) return false;
    if (h.paletteUnpacked >= (1u << 20) || h.paletteStored >= (1u << 20)) return false;
    if (h.dataCompression > 1 || (h.type & 0x3F) == 0) return false;
    if (h.type & iar::kHasPalette) {
        if (h.paletteCompression > 1 || h.paletteCount > 1024) return false;
        // paletteCount is at most 1024 here, so the product with 4 cannot overflow.
        if (h.paletteUnpacked != h.paletteCount * 4) return false;
    }
    // The delta, composed and not-loaded type bits each need a minimum version.
    if ((h.type & iar::kDeltaBit) && versionCode < 2000) return false;
    if ((h.type & iar::kComposedBit) && versionCode < 4001) return false;
    if ((h.type & iar::kNotLoadedBits) && versionCode < 4002) return false;
    // With type bit 0x2000 the data must be empty, or exactly 4 bytes from version 4002 on.
    if (h.type & 0x2000) {
        if (versionCode < 4002 && h.dataUnpacked != 0) return false;
        if (h.dataUnpacked != 0 && h.dataUnpacked != 4) return false;
    }
    return true;
}

bool readIarRecordBody(ByteSource& source, const IarRecordHeader& h, IarRecordBody& body) {
    std::vector<std::uint8_t> stored;
    if (h.type & iar::kHasPalette) {
        if (!readStored(source, h.paletteStored, stored)) return false;
        const bool lz = h.paletteCompression == 1;
        // A compressed palette needs a plausible ratio of stored to unpacked size; an uncompressed
        // one must hold at least the unpacked size.
        if (lz ? !lzSizeIsPlausible(stored.size(), h.paletteUnpacked) : stored.size() < h.paletteUnpacked) {
            return false;
        }
        // The palette is sized to the announced unpacked size before expanding into it.
        body.palette.assign(h.paletteUnpacked, 0);
        if (!expandInto(stored, lz, body.palette)) return false;
    }
    // A record of kind 0 carries only its palette.
    if ((h.type & iar::kKindMask) == 0) return true;
    if (h.dataCompression == 0) {
        // Stored data becomes the image's block as read, without a copy.
        if (h.dataStored < h.dataUnpacked || h.dataStored > source.remaining()) return false;
        body.data = ImageMemoryPtr::allocate(h.dataStored);
        source.read(body.data.get(), h.dataStored);
        return !source.failed();
    }
    if (!readStored(source, h.dataStored, stored)) return false;
    body.data = expandToImageMemory(stored, true, h.dataUnpacked);
    // An empty result from the expansion means failure.
    return static_cast<bool>(body.data);
}

std::unique_ptr<Image> buildIarPlainImage(const IarRecordHeader& h, IarRecordBody& body) {
    switch (h.type & iar::kKindMask) {
    // The bitmap kinds use 1, 1, 3 and 4 bytes per pixel; the run-coded kinds are checked by
    // runCodesFit instead of by pitch.
    case iar::kIndexed: return makeBitmap<ImageBI>(h, std::move(body.data), 1, &body.palette);
    case iar::kSingle: return makeBitmap<ImageBS>(h, std::move(body.data), 1, nullptr);
    case iar::kRgb: return makeBitmap<ImageBRGB>(h, std::move(body.data), 3, nullptr);
    case iar::kArgb: return makeBitmap<ImageBARGB>(h, std::move(body.data), 4, nullptr);
    case iar::kRunRgb: return makeRunCoded<ImageCRGB>(h, std::move(body.data), RunCodeKind::kRgb);
    case iar::kRunArgb: return makeRunCoded<ImageCARGB>(h, std::move(body.data), RunCodeKind::kArgb);
    default: return nullptr;
    }
}

}  // namespace lumo::image
