#pragma once
// Writes the engine's LZ77 format. LzWriter emits single tokens (and raw flag
// bits and data bytes, for streams the tests craft by hand); compressLz packs a
// whole buffer with a hash-chain match search.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmarin::test {

class LzWriter {
public:
    // The flag word that holds a bit is reserved in the output at the moment its
    // first bit is written, which is where the decoder will look for it.
    void bit(unsigned value);
    void byte(std::uint8_t value) { out_.push_back(value); }

    void literal(std::uint8_t value);
    // Distance 1 to 8,192; length 2 (distance at most 2,303) or 3 to 272.
    void match(std::size_t distance, std::size_t length);
    void end();

    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    void bits(unsigned value, int count);  // most significant first

    std::vector<std::uint8_t> out_;
    std::size_t flagPos_ = 0;
    int used_ = 16;
};

std::vector<std::uint8_t> compressLz(std::span<const std::uint8_t> data);

}  // namespace velmarin::test
