/*
 * Reads and writes fixed-width little-endian integers and counted or 0-terminated narrow and
 * UTF-16 strings on InputStream and OutputStream. Every integer reader goes through
 * readLittleEndian, and every counted reader goes through readExactly, which grows its destination
 * one piece at a time, so a bad length fails on the short read and not on a huge allocation.
 * Counted strings carry a 32-bit length, which is checked against the caller's maxLength before
 * any byte of the body is read. The writers lay out the same shapes the readers expect.
 */
#include "platform/io/StreamReadWrite.h"

#include <algorithm>
#include <vector>

#include "platform/io/LittleEndian.h"

namespace lumo::io {
namespace {

// Lengths come from files that may be damaged, so a large one is read in pieces:
// memory grows with the bytes actually present, never with the claimed length.
constexpr std::size_t kReadPiece = 256 << 10;

// Byte 0 is the least significant, so the loop folds from the last byte down: the bytes 01 02 with
// size 2 give 0x0201. Callers pass 2, 4 or 8, and the buffer holds at most 8.
std::uint64_t readLittleEndian(InputStream& in, std::size_t size) {
    std::uint8_t bytes[8];
    if (in.read(bytes, size) != size) throwIOFormatException();
    std::uint64_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | bytes[i];
    return v;
}

// The mirror of readLittleEndian: byte i takes bits 8i to 8i+7, so 0x0201 with size 2 is written
// as 01 02. Bits above size bytes are dropped.
void writeLittleEndian(OutputStream& out, std::uint64_t v, std::size_t size) {
    std::uint8_t bytes[8];
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    out.write(bytes, size);
}

// Appends exactly n bytes to out, one read per piece.
template <typename Bytes>
void readExactly(InputStream& in, std::size_t n, Bytes& out) {
    std::size_t done = 0;
    while (done < n) {
        const std::size_t piece = std::min(n - done, kReadPiece);
        // Room is made only for the current piece. A claimed length of 1 GiB on a stream of 10
        // bytes allocates one 256 KiB piece before the short read throws.
        out.resize(done + piece);
        if (in.read(out.data() + done, piece) != piece) throwIOFormatException();
        done += piece;
    }
}

}  // namespace

void throwIOFormatException() { throw IOFormatException(); }

std::uint8_t readByte(InputStream& in) {
    const int b = in.read();
    if (b < 0) throwIOFormatException();
    return static_cast<std::uint8_t>(b);
}

std::uint16_t readUInt16(InputStream& in) { return static_cast<std::uint16_t>(readLittleEndian(in, 2)); }
// The unsigned bits are taken as two's complement: FF FF FF FF reads as -1.
std::int32_t readInt32(InputStream& in) { return static_cast<std::int32_t>(readLittleEndian(in, 4)); }
std::uint32_t readUInt32(InputStream& in) { return static_cast<std::uint32_t>(readLittleEndian(in, 4)); }
std::int64_t readInt64(InputStream& in) { return static_cast<std::int64_t>(readLittleEndian(in, 8)); }

void skipFully(InputStream& in, std::int64_t n) {
    // A stream that skips fewer than n bytes has ended early, which counts as malformed data.
    if (in.skip(n) < n) throwIOFormatException();
}

std::string readChars(InputStream& in, std::size_t n) {
    std::string s;
    readExactly(in, n, s);
    return s;
}

std::vector<std::uint8_t> readBytes(InputStream& in, std::size_t n) {
    std::vector<std::uint8_t> bytes;
    readExactly(in, n, bytes);
    return bytes;
}

std::string readString(InputStream& in, std::uint32_t maxLength) {
    const std::uint32_t length = readUInt32(in);
    // The length is checked before readChars, so an oversized one is rejected before any of the
    // body is consumed.
    if (length > maxLength) throwIOFormatException();
    return readChars(in, length);
}

std::string readCString(InputStream& in) {
    std::string s;
    for (;;) {
        const int b = in.read();
        if (b < 0) throwIOFormatException();
        if (b == 0) return s;
        s.push_back(static_cast<char>(b));
    }
}

std::u16string readWChars(InputStream& in, std::size_t n) {
    std::string bytes;
    // Guards 2 * n against wrapping, which would read far fewer bytes than the n units filled
    // below.
    if (n > SIZE_MAX / 2) throwIOFormatException();
    readExactly(in, 2 * n, bytes);
    std::u16string s(n, u'\0');
    const auto* units = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Each unit is decoded from its own two bytes, low byte first.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(readU16Le(units + 2 * i));
    return s;
}

std::u16string readWString(InputStream& in, std::uint32_t maxLength) {
    const std::uint32_t length = readUInt32(in);
    if (length > maxLength) throwIOFormatException();
    return readWChars(in, length);
}

std::u16string readWCString(InputStream& in) {
    std::u16string s;
    for (;;) {
        std::uint8_t unit[2];
        // A stream that ends inside a unit, or before the 0 unit, is malformed. No length bound
        // applies here.
        if (in.read(unit, 2) != 2) throwIOFormatException();
        const auto c = static_cast<char16_t>(readU16Le(unit));
        if (c == 0) return s;
        s.push_back(c);
    }
}

void writeUInt16(OutputStream& out, std::uint16_t v) { writeLittleEndian(out, v, 2); }
void writeInt32(OutputStream& out, std::int32_t v) { writeLittleEndian(out, static_cast<std::uint32_t>(v), 4); }
void writeUInt32(OutputStream& out, std::uint32_t v) { writeLittleEndian(out, v, 4); }
void writeInt64(OutputStream& out, std::int64_t v) { writeLittleEndian(out, static_cast<std::uint64_t>(v), 8); }
void writeUInt64(OutputStream& out, std::uint64_t v) { writeLittleEndian(out, v, 8); }

void writeString(OutputStream& out, std::string_view s) {
    writeUInt32(out, static_cast<std::uint32_t>(s.size()));
    out.write(s.data(), s.size());
}

void writeWCString(OutputStream& out, std::u16string_view s) {
    // Written one unit at a time; writeWString builds the whole body and writes it once.
    for (char16_t unit : s) writeUInt16(out, unit);
    writeUInt16(out, 0);
}

void writeWString(OutputStream& out, std::u16string_view s) {
    writeUInt32(out, static_cast<std::uint32_t>(s.size()));
    std::vector<std::uint8_t> bytes(2 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i) writeU16Le(bytes.data() + 2 * i, s[i]);
    out.write(bytes.data(), bytes.size());
}

}  // namespace lumo::io
