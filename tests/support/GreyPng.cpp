/*
 * Builds a complete greyscale PNG in memory. Each row gets a leading filter byte of 0, and the
 * rows go into a zlib stream of stored, uncompressed deflate blocks. That stream is placed in
 * IHDR, IDAT and IEND chunks after the signature. Nothing is compressed, so the output depends
 * only on width, height and pixels.
 */
#include "tests/support/GreyPng.h"

#include <algorithm>
#include <array>

namespace velmarin::test {
namespace {

// CRC-32 over bytes from position `from` to the end, with the table built once on the first call.
// putChunk passes the position after the length field, so only the chunk type and data are
// covered.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    putBigEndian(out, crc32(out, start));
}

}  // namespace

std::string encodeGreyPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixels) {
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        // Row y starts at y * width in pixels, so pixels must hold width * height bytes or the
        // append reads past its end.
        raw.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::size_t>(y) * width, width);
    }
    std::string z = "\x78\x01";
    std::size_t pos = 0;
    // A stored block carries at most 65535 bytes. A 100 x 700 image gives raw of 700 * 101 = 70700
    // bytes, which becomes a block of 65535 and then a final block of 5165. The do-while writes at
    // least one block, marked last, even when raw is empty.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        // The block length is followed by its ones' complement, both low byte first.
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed rows, which closes the zlib stream big-endian after the last
    // block.
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", "");
    return out;
}

}  // namespace velmarin::test
