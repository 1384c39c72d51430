/*
 * Applies one to four random edits to a byte buffer. Every choice comes from rng, so the same seed
 * and the same input give the same damaged bytes.
 */
#include "tests/support/ByteMutator.h"

#include <cstddef>
#include <iterator>

namespace velmarin::test {

void mutateBytes(std::vector<std::uint8_t>& bytes, std::mt19937& rng) {
    static constexpr std::uint32_t kInteresting[] = {0,          1,          2,          3,          4,
                                                     0x7F,       0x80,       0xFF,       0x100,      0xFFFF,
                                                     0x10000,    0x20000,    0x3FFFFFF,  0x40000000, 0x7FFFFFFF,
                                                     0x80000000, 0xFFFFFFF8, 0xFFFFFFFF};
    const int edits = 1 + static_cast<int>(rng() % 4);
    // A cut to zero ends the edits early, because no position can then be chosen.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = rng() % bytes.size();
        switch (rng() % 5) {
        case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
        case 2: {
            const std::uint32_t v = kInteresting[rng() % std::size(kInteresting)];
            // The value is written low byte first and clipped at the end of the buffer: 0x7FFFFFFF
            // placed two bytes from the end writes only FF FF.
            for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            break;
        }
        // Keeps the bytes before at; at is below the size, so at least one byte is removed.
        case 3: bytes.resize(at); break;
        default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
        }
    }
}

}  // namespace velmarin::test
