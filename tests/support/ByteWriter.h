#pragma once
// Builds binary test files field by field, little-endian, the way the programs'
// readers expect them. The writers of the file formats build on it.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::test {

class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    ByteWriter& u16(std::uint16_t v) { return le(v, 2); }
    ByteWriter& u32(std::uint32_t v) { return le(v, 4); }
    ByteWriter& u64(std::uint64_t v) { return le(v, 8); }
    ByteWriter& i32(std::int32_t v) { return le(static_cast<std::uint32_t>(v), 4); }
    ByteWriter& i64(std::int64_t v) { return le(static_cast<std::uint64_t>(v), 8); }
    ByteWriter& f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    ByteWriter& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return u64(bits);
    }
    // Four ASCII characters as one little-endian 32-bit tag ("abcd" -> 'a' first).
    ByteWriter& tag(std::string_view fourChars) {
        for (std::size_t i = 0; i < 4; ++i) u8(i < fourChars.size() ? static_cast<std::uint8_t>(fourChars[i]) : 0);
        return *this;
    }
    ByteWriter& bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        return *this;
    }
    ByteWriter& bytes(const std::vector<std::uint8_t>& data) { return bytes(data.data(), data.size()); }
    ByteWriter& ascii(std::string_view s) { return bytes(s.data(), s.size()); }
    ByteWriter& utf16(std::u16string_view s) {
        for (char16_t c : s) u16(c);
        return *this;
    }
    ByteWriter& zeros(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }

    std::size_t size() const { return bytes_.size(); }
    // Overwrites a 32-bit value written earlier (sizes known only later).
    void patchU32(std::size_t offset, std::uint32_t v);
    const std::vector<std::uint8_t>& data() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    ByteWriter& le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
};

// Overwrite a little-endian value inside bytes already built, as the tests of
// damaged files do.
inline void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void ByteWriter::patchU32(std::size_t offset, std::uint32_t v) { putU32(bytes_, offset, v); }

}  // namespace velmarin::test
