#pragma once
// Constants that decide whether files written by one build are readable by
// another. Changing one makes every file written with the old value unreadable,
// so the streams and the test writers take them from here and nowhere else.

#include <cstdint>

namespace lumo::io {

// Subtracted from the rolling key of the save-body scrambling streams before
// each byte. Odd, so the key passes through all 256 values before it repeats.
inline constexpr std::uint8_t kSaveScrambleStep = 0x5B;

}  // namespace lumo::io
