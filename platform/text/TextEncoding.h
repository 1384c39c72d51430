#pragma once
// Conversion between bytes in a code page and wide (UTF-16) text.
//
// Code pages 932 (Shift_JIS), 950 (Big5), 1200 (UTF-16LE), 12000 (UTF-32LE)
// and 65001 (UTF-8) are taken as they are; every other number, 0 included,
// means the system's ANSI code page (see SystemCodePage.h). Results follow
// the Windows tables. Nothing fails: a byte that does not decode becomes
// U+FFFD and a character the code page cannot hold becomes "?".
//
// A byte range is a begin and an end pointer; a null end means "up to the
// terminator" (a 0 byte, a 0x0000 unit for 1200, four 0 bytes for 12000), which
// is never part of the result. A null begin gives an empty result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::text {

inline constexpr std::uint32_t kCodePageAnsi = 0;
inline constexpr std::uint32_t kCodePageShiftJis = 932;
inline constexpr std::uint32_t kCodePageBig5 = 950;
inline constexpr std::uint32_t kCodePageUtf16Le = 1200;
inline constexpr std::uint32_t kCodePageUtf32Le = 12000;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

std::u16string decodeToWString(const char* begin, const char* end, std::uint32_t codePage);
std::string encodeFromWString(const char16_t* begin, const char16_t* end, std::uint32_t codePage);

std::u16string cstrToWString(const char* terminated, std::uint32_t codePage);
std::u16string stringToWString(std::string_view bytes, std::uint32_t codePage);
// A terminated wide string as bytes in the ANSI code page.
std::string wcstrToAnsi(const char16_t* terminated);

// UTF-16 surrogates. A unit is passed as char32_t so that a code point above
// U+FFFF is never taken for one.
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// The code point of a high and a low surrogate.
constexpr char32_t combineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The units the character at text[at] takes: 2 for a surrogate pair, else 1.
constexpr std::size_t codePointUnits(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && isHighSurrogate(text[at]) && isLowSurrogate(text[at + 1]) ? 2 : 1;
}
// The code point at text[at] (at < text.size()), at advanced past it: a pair
// combined, any other unit as it is, an unpaired surrogate included, which the
// caller judges.
constexpr char32_t nextCodePoint(std::u16string_view text, std::size_t& at) {
    const char32_t unit = text[at];
    if (codePointUnits(text, at) == 1) {
        ++at;
        return unit;
    }
    at += 2;
    return combineSurrogates(unit, text[at - 1]);
}
// One code point as one unit or a surrogate pair; above U+10FFFF, where no
// character is, U+FFFD.
void appendCodePoint(std::u16string& out, char32_t codePoint);

// 2 when text[0] is a high surrogate and text[1] a low one, else 1.
int utf16UnitCount(const char16_t* text);
// The next code point at the cursor, which advances. 0 at the end (cursor at or
// past a non-null end) and for a high surrogate that is not followed by a low one.
char32_t decodeUtf16(const char16_t*& cursor, const char16_t* end);
// Above U+10FFFF, where no character is, the result is U+FFFD.
std::u16string codePointToWString(char32_t codePoint);

}  // namespace lumo::text

namespace lumo::util {

// The same as lumo::text::wcstrToAnsi.
std::string wideToAnsi(const char16_t* terminated);

}  // namespace lumo::util

namespace tov {

// Every unit of the string is converted, 0 units included (never cut at a 0).
std::string toMultiByte(std::u16string_view text, std::uint32_t codePage);

}  // namespace tov
