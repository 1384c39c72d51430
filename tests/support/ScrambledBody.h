#pragma once
// Builds save-file bodies as the scrambling output stream writes them, written
// out byte by byte from the rule rather than through the stream, so tests of the
// readers do not depend on the code under test.

#include <cstdint>
#include <vector>

#include "platform/io/ScrambleConstants.h"

namespace velmarin::test {

inline std::vector<std::uint8_t> scrambledBody(const std::vector<std::uint8_t>& plain, std::uint32_t key) {
    std::vector<std::uint8_t> out;
    out.reserve(plain.size());
    unsigned k = key & 0xFFu;
    for (const std::uint8_t p : plain) {
        k = (k + 256u - lumo::io::kSaveScrambleStep) % 256u;
        const unsigned x = p ^ k;
        out.push_back(static_cast<std::uint8_t>(((x & 0x0Fu) << 4) | (x >> 4)));
    }
    return out;
}

}  // namespace velmarin::test
