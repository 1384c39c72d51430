#pragma once
// Where glibc's iconv tables differ from the Windows tables of code pages 932
// and 950, these give the Windows answer.
//
// Decoding only ever needs a correction for bytes iconv refuses (the single
// bytes Windows maps into the private use area, and the user-defined rows of
// 950), so the decoder asks here only where iconv stopped. Encoding also has a
// few characters iconv maps to a different duplicate than Windows does, so the
// encoder asks for every character.

#include <cstddef>
#include <cstdint>

namespace lumo::text {

// The bytes at p (n of them, n >= 1) start a sequence Windows decodes: returns
// its length and sets unit, or returns 0.
std::size_t decodeCorrection(std::uint32_t codePage, const unsigned char* p, std::size_t n, char16_t& unit);

// The unit (never a surrogate) is encoded by Windows as the returned number of
// bytes written to out, or the result is 0 and iconv's answer stands.
std::size_t encodeCorrection(std::uint32_t codePage, char16_t unit, unsigned char out[2]);

}  // namespace lumo::text
