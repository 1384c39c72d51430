#pragma once
// A game's identifier: sixteen bytes as the identifier lies in memory, the
// first group a little-endian uint32, the next two little-endian uint16s,
// then eight bytes in order.

#include <array>
#include <cstdint>
#include <string_view>

namespace tov {

using GameGuid = std::array<std::uint8_t, 16>;

// Takes the hexadecimal digits of text in order (either case) and skips every
// other character, so "{0611168F-AD1D-...}", the same without braces and the
// 32 digits alone give the same identifier. Digits after the 32nd are not
// read; with fewer than 32 the identifier is all zero.
GameGuid parseGameGuid(std::u16string_view text);

bool isZeroGuid(const GameGuid& guid);

// The 32 bits two identifiers are compared by: the first group, the next two
// as one word, and the eight bytes folded onto each other, all XORed. Two
// different identifiers may share it.
std::uint32_t foldGameGuid(const GameGuid& guid);

}  // namespace tov
