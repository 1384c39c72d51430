#pragma once
// One record of an image archive: its header, the checks every header must
// pass, and the images built directly from a record's own pixel data.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image/Image.h"
#include "image/loaders/ByteSource.h"

namespace lumo::image {

// Version codes: 1000, 2000, 3000, 4000 .. 4003; 0 for a version not read.
std::int32_t iarVersionCode(std::uint16_t major, std::uint16_t minor);
// 48, 64 or 72 bytes.
std::size_t iarRecordHeaderSize(std::int32_t versionCode);

namespace iar {

// Bits of the record type.
inline constexpr std::uint16_t kKindMask = 0x193F;
inline constexpr std::uint16_t kHasPalette = 0x200;
inline constexpr std::uint16_t kDeltaBit = 0x800;
inline constexpr std::uint16_t kComposedBit = 0x1000;
inline constexpr std::uint16_t kNotLoadedBits = 0x6000;

// type & kKindMask.
inline constexpr std::uint16_t kIndexed = 0x0001;
inline constexpr std::uint16_t kSingle = 0x0002;
inline constexpr std::uint16_t kRgb = 0x001C;
inline constexpr std::uint16_t kArgb = 0x003C;
inline constexpr std::uint16_t kRunRgb = 0x011C;
inline constexpr std::uint16_t kRunArgb = 0x013C;
inline constexpr std::uint16_t kDeltaRgb = 0x081C;
inline constexpr std::uint16_t kDeltaArgb = 0x083C;
inline constexpr std::uint16_t kComposedRgb = 0x101C;
inline constexpr std::uint16_t kComposedArgb = 0x103C;

}  // namespace iar

struct IarRecordHeader {
    std::uint16_t type = 0;
    std::uint8_t paletteCompression = 0;
    std::uint8_t dataCompression = 0;
    std::uint32_t paletteUnpacked = 0;
    std::uint32_t dataUnpacked = 0;
    std::uint32_t paletteStored = 0;
    std::uint32_t dataStored = 0;
    std::uint32_t paletteCount = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
    // Values 0 to 3 as stored, 4 to 7 sign-extended; 0 where the version has none.
    std::array<std::int32_t, 8> extra{};
};

// Reads the header of the version's size; fields the version lacks stay 0.
IarRecordHeader readIarRecordHeader(ByteSource& source, std::int32_t versionCode);
bool checkIarRecordHeader(const IarRecordHeader& header, std::int32_t versionCode);

// What follows a record's header, read and expanded. The data block is empty
// for a record without data.
struct IarRecordBody {
    std::vector<std::uint8_t> palette;
    ImageMemoryPtr data;
};

// Reads and expands the palette and the data of a checked header; false on a
// short source or a block that does not expand to its announced size.
bool readIarRecordBody(ByteSource& source, const IarRecordHeader& header, IarRecordBody& body);

// The bitmap and run-coded kinds, built around the data block (taken over);
// null for a record whose sizes do not match or whose codes leave the image.
std::unique_ptr<Image> buildIarPlainImage(const IarRecordHeader& header, IarRecordBody& body);

}  // namespace lumo::image
