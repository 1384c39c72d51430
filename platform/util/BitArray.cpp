/*
 * Implements a packed bit array over a byte vector, with bitCount_ the length in bits and bytes_
 * rounded up to whole bytes. resize and readFrom replace the contents outright, while get and set
 * ignore indices at or past bitCount_. copyRange copies whole bytes when source and destination
 * bits sit at the same place in their bytes, else bit by bit through get and set.
 */
#include "platform/util/BitArray.h"

#include <algorithm>

#include "platform/io/IOException.h"
#include "platform/io/InputStream.h"

namespace lumo::util {

void BitArray::resize(std::size_t bitCount) {
    bitCount_ = bitCount;
    // assign zeroes every byte, the unused high bits of the last one included: 10 bits give 2
    // bytes.
    bytes_.assign((bitCount + 7) / 8, 0);
}

void BitArray::readFrom(io::InputStream& in, std::size_t bitCount) {
    // The array is emptied first, so a throw from the read leaves it empty.
    bytes_.clear();
    bitCount_ = 0;
    const std::size_t byteCount = bitCount / 8 + (bitCount % 8 != 0 ? 1 : 0);
    constexpr std::size_t kPiece = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < byteCount) {
        // For bitCount 1,000,000 the 125,000 bytes are read as 65,536 and then 59,464.
        const std::size_t want = std::min(kPiece, byteCount - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + want);
        if (in.read(bytes.data() + at, want) != want) io::throwIOFormatException();
    }
    bytes_ = std::move(bytes);
    bitCount_ = bitCount;
}

void BitArray::set(std::size_t i, bool on) {
    // Indices at or past bitCount_ are ignored.
    if (i >= bitCount_) return;
    const auto mask = static_cast<std::uint8_t>(1u << (i % 8));
    if (on) {
        bytes_[i / 8] |= mask;
    } else {
        bytes_[i / 8] = static_cast<std::uint8_t>(bytes_[i / 8] & ~mask);
    }
}

void BitArray::copyRange(std::size_t first, std::size_t end, const BitArray& source, std::size_t sourceFirst) {
    if (first >= end || end > bitCount_ || sourceFirst > source.bitCount_) return;
    const std::size_t count = end - first;
    // The room in the source is found by subtraction after sourceFirst is checked, so the test
    // cannot wrap around.
    if (source.bitCount_ - sourceFirst < count) return;

    // Same position inside their bytes, and long enough to hold the partial
    // first and last bytes: copy whole bytes in between.
    if (first % 8 == sourceFirst % 8 && count >= 16) {
        // For first 3, end 19, this copies bits 3 to 7 of byte 0 under mask 0xF8, all of byte 1,
        // then bits 0 to 2 of byte 2 under mask 0x07.
        const std::size_t lead = first % 8;
        std::size_t d = first / 8;
        std::size_t s = sourceFirst / 8;
        if (lead != 0) {
            const auto high = static_cast<std::uint8_t>(0xFFu << lead);
            bytes_[d] = static_cast<std::uint8_t>((bytes_[d] & ~high) | (source.bytes_[s] & high));
            ++d;
            ++s;
        }
        const std::size_t endByte = end / 8;
        while (d < endByte) bytes_[d++] = source.bytes_[s++];
        const std::size_t tail = end % 8;
        if (tail != 0) {
            const auto low = static_cast<std::uint8_t>((1u << tail) - 1u);
            bytes_[d] = static_cast<std::uint8_t>((bytes_[d] & ~low) | (source.bytes_[s] & low));
        }
        return;
    }
    // Unaligned or short ranges copy one bit at a time.
    for (std::size_t i = 0; i < count; ++i) set(first + i, source.get(sourceFirst + i));
}

}  // namespace lumo::util
