#pragma once
// The code chunk is stored scrambled: a running key starts at 0; each stored
// byte is the plain byte XOR the key, and the key then advances by the stored
// byte plus a fixed addend (modulo 256). The addend is this format's own
// choice; the reader and the test writer both take it from here.

#include <cstddef>
#include <cstdint>

namespace tov {

inline constexpr std::uint8_t kCodeScrambleAddend = 0xA7;

inline void descrambleCode(std::uint8_t* data, std::size_t size) {
    std::uint8_t key = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t stored = data[i];
        data[i] = static_cast<std::uint8_t>(stored ^ key);
        key = static_cast<std::uint8_t>(key + stored + kCodeScrambleAddend);
    }
}

inline void scrambleCode(std::uint8_t* data, std::size_t size) {
    std::uint8_t key = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto stored = static_cast<std::uint8_t>(data[i] ^ key);
        data[i] = stored;
        key = static_cast<std::uint8_t>(key + stored + kCodeScrambleAddend);
    }
}

}  // namespace tov
