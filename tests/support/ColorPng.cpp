/*
 * Writes and reads 8-bit RGB or RGBA PNG files with zlib, for pictures held as rows of width times
 * channels bytes. The encoder stores every row unfiltered in a single IDAT chunk. The decoder
 * gathers all IDAT chunks and accepts only what that encoder's form allows: no interlace and
 * filter byte 0 on each row. It returns nullopt for anything else.
 */
#include "tests/support/ColorPng.h"

#include <zlib.h>

#include <array>

namespace velmarin::test {
namespace {

// The CRC runs from from to the end of bytes; putChunk passes the start of the type, so the length
// field is left out of it.
std::uint32_t crc(const std::string& bytes, std::size_t from) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + from), static_cast<uInt>(bytes.size() - from)));
}

void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t getBigEndian(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(in[at + i]);
    return v;
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    putBigEndian(out, crc(out, start));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

}  // namespace

std::string encodeColorPng(const ColorPicture& picture) {
    const std::size_t rowBytes = std::size_t{picture.width} * picture.channels;
    std::string raw;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // filter: none
        raw.append(reinterpret_cast<const char*>(picture.pixels.data()) + y * rowBytes, rowBytes);
    }
    // compressBound gives room for the worst case; compress2 then sets size to the real compressed
    // length, which trims z.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    z.resize(size);

    std::string out = kSignature;
    std::string header;
    putBigEndian(header, picture.width);
    putBigEndian(header, picture.height);
    header.push_back(8);                                     // bits per channel
    header.push_back(picture.channels == 4 ? 6 : 2);         // RGBA or RGB
    header += std::string("\x00\x00\x00", 3);                // deflate, filter set 0, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", "");
    return out;
}

std::optional<ColorPicture> decodeColorPng(const std::string& bytes) {
    if (bytes.compare(0, kSignature.size(), kSignature) != 0) return std::nullopt;
    ColorPicture picture;
    std::string z;
    std::size_t at = kSignature.size();
    bool header = false;
    // Besides its data, each chunk needs 12 bytes: length, type and CRC.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = getBigEndian(bytes, at);
        // Comparing against the remainder keeps a huge length from overflowing the sum, and a
        // chunk that would run past the end refuses the file.
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        if (type == "IHDR" && length == 13) {
            picture.width = getBigEndian(data, 0);
            picture.height = getBigEndian(data, 4);
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return std::nullopt;
            picture.channels = data[9] == 6 ? 4 : 3;
            // A header with either side above 16384 leaves header false, so the file is refused
            // after the loop; a later IHDR overwrites an earlier one.
            header = picture.width <= 16384 && picture.height <= 16384;
        } else if (type == "IDAT") {
            z += data;
        } else if (type == "IEND") {
            break;
        }
        // Chunks of any other type fall through to here and are skipped.
        at += 12 + length;
    }
    if (!header) return std::nullopt;
    const std::size_t rowBytes = std::size_t{picture.width} * picture.channels;
    // Each row is its filter byte plus rowBytes, and uncompress must fill exactly that much: width
    // 2 in RGB gives 7-byte rows, so height 3 needs 21 bytes.
    std::string raw((rowBytes + 1) * picture.height, '\0');
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(z.data()),
                   static_cast<uLong>(z.size())) != Z_OK ||
        size != raw.size())
        return std::nullopt;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::size_t row = y * (rowBytes + 1);
        // Only filter type 0 (none) is understood, so a row with any other filter refuses the
        // picture.
        if (raw[row] != 0) return std::nullopt;
        picture.pixels.insert(picture.pixels.end(), raw.begin() + static_cast<std::ptrdiff_t>(row + 1),
                              raw.begin() + static_cast<std::ptrdiff_t>(row + 1 + rowBytes));
    }
    return picture;
}

}  // namespace velmarin::test
