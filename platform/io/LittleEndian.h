#pragma once
// Little-endian integers read from and written to bytes in memory, at any
// alignment. The readers and writers of file formats that hold their data in
// a buffer, and the drawing kernels that walk stored codes, use these; the
// caller has checked that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumo::io {

// Four ASCII characters as the little-endian u32 they are stored as, the
// first the lowest byte: the tags of chunked formats.
constexpr std::uint32_t makeTag(std::string_view four) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && i < four.size(); ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[i])) << (8 * i);
    return v;
}

inline std::uint16_t readU16Le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t readU32Le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int32_t readI32Le(const std::uint8_t* p) { return static_cast<std::int32_t>(readU32Le(p)); }

inline std::uint64_t readU64Le(const std::uint8_t* p) {
    return readU32Le(p) | static_cast<std::uint64_t>(readU32Le(p + 4)) << 32;
}

inline void writeU16Le(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void writeU32Le(std::uint8_t* p, std::uint32_t v) {
    writeU16Le(p, static_cast<std::uint16_t>(v));
    writeU16Le(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// Appended to a string or a vector of bytes.
template <class Bytes>
void appendU16Le(Bytes& out, std::uint16_t v) {
    std::uint8_t b[2];
    writeU16Le(b, v);
    out.insert(out.end(), b, b + 2);
}

template <class Bytes>
void appendU32Le(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    writeU32Le(b, v);
    out.insert(out.end(), b, b + 4);
}

// The one big-endian reader: some identifiers are laid out most significant
// byte first.
inline std::uint32_t readU32Be(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

}  // namespace lumo::io
