#pragma once
// A packed array of bits (the read marks keep one bit per text id). Bit i is bit
// (i mod 8), counted from the least significant, of byte i / 8.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::io {
class InputStream;
}

namespace lumo::util {

class BitArray {
public:
    BitArray() = default;
    explicit BitArray(std::size_t bitCount) { resize(bitCount); }

    // Replaces the contents by bitCount cleared bits.
    void resize(std::size_t bitCount);
    std::size_t bitCount() const { return bitCount_; }
    std::size_t byteCount() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }

    bool get(std::size_t i) const { return i < bitCount_ && ((bytes_[i / 8] >> (i % 8)) & 1u); }
    void set(std::size_t i, bool on);

    // Replaces the contents by bitCount bits read as (bitCount + 7) / 8 bytes.
    // Short data throws IOFormatException and leaves the array empty. The
    // buffer grows with the bytes that arrive, so a damaged count in a file
    // cannot make it allocate more than the stream holds.
    void readFrom(io::InputStream& in, std::size_t bitCount);

    // Copies the bits [first, end) from the source's bits starting at
    // sourceFirst. Nothing happens when the range is empty, does not fit this
    // array, or the source has too few bits from sourceFirst on.
    void copyRange(std::size_t first, std::size_t end, const BitArray& source, std::size_t sourceFirst);

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t bitCount_ = 0;
};

}  // namespace lumo::util
