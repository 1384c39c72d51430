#pragma once
// Little-endian integers read from bytes in memory, at any alignment. The
// readers of file formats that hold their data in a buffer, and the drawing
// kernels that walk stored codes, use these; the caller has checked that the
// bytes are there.

#include <cstdint>

namespace lumo::io {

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

}  // namespace lumo::io
