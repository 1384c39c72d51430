#pragma once
// The engine's LZ77 format: literals and back references into the last 8,192
// bytes of output, steered by flag bits that arrive in 16-bit words interleaved
// with the data. Packed scenario chunks and packed images use it.
//
// The decoder is bounded on every side: it never reads past the source, never
// writes past the destination and never copies from before the start of the
// output. On damaged input it stops before the offending token and reports how
// far it got; callers compare those counts with the sizes their containers record.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lumo::util {

// Decodes until the end marker. written receives the bytes stored in destination,
// consumed the source bytes used (the end marker byte included). Returns true
// only when the end marker was reached; a stream cut short or pointing outside
// its output returns false, so a truncated stream whose partial output happens to
// match the expected size is still told apart.
bool decompressLz(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::size_t* written = nullptr, std::size_t* consumed = nullptr);

// Takes one flag bit. flags is the register (0 before the first bit); a new
// 16-bit word is loaded from cursor when the register runs dry. Returns 0 or 1,
// or -1 when a word is needed and fewer than two bytes are left before end.
int decompressLzGetFlag(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint32_t& flags);

}  // namespace lumo::util
