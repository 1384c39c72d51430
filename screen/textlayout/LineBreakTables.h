#pragma once
// Japanese composition rules between two neighbouring line-break classes:
// the spacing that separates the items, whether a visual line may end
// between them, and whether justification may widen the gap. Classes 0..31
// are full-width; the half-width form of class k is k + 32. Breaking and
// stretching treat both forms alike, spacing does not.

#include <cstdint>

namespace lumo::textlayout {

inline constexpr int kClassOpeningBracket = 1;
inline constexpr int kClassClosingBracket = 2;
// Small kana and iteration marks: never at a line start.
inline constexpr int kClassNoLineStart = 3;
inline constexpr int kClassHyphen = 4;
inline constexpr int kClassDividing = 5;
inline constexpr int kClassMiddleDot = 6;
inline constexpr int kClassComma = 7;
inline constexpr int kClassIdeographicComma = 8;
inline constexpr int kClassFullStop = 9;
inline constexpr int kClassIdeographicFullStop = 10;
// No character has it; objects may.
inline constexpr int kClassObject = 11;
// Dashes and ellipses.
inline constexpr int kClassInseparable = 12;
inline constexpr int kClassPrefix = 13;
inline constexpr int kClassPostfix = 14;
inline constexpr int kClassIdeographicSpace = 15;
inline constexpr int kClassSpace = 16;
inline constexpr int kClassHiragana = 17;
inline constexpr int kClassDigit = 18;
inline constexpr int kClassDefault = 19;
inline constexpr int kClassLetter = 20;
inline constexpr int kClassRubyBase = 21;
// A base item of a ruby group with at least two readings in a row.
inline constexpr int kClassRubyGroupBase = 22;
// Tab, line feed and indent marker.
inline constexpr int kClassControl = 23;

inline constexpr int kHalfWidth = 32;
inline constexpr int kClassCount = 64;

// Spaces of both widths (16, 48) and ideographic spaces (15, 47).
constexpr bool isSpaceClass(int cls) { return cls % kHalfWidth == kClassSpace; }
constexpr bool isBlankClass(int cls) {
    return cls % kHalfWidth == kClassSpace || cls % kHalfWidth == kClassIdeographicSpace;
}

// High byte: the space before the next item; low byte: the space after the
// previous item; each a signed count of 1/120 of that item's em. 0 when
// either class lies outside 0..63.
std::uint16_t pairSpacing(int prev, int next);
// Outside 0..63 a break and a stretch are allowed.
bool pairBreakAllowed(int prev, int next);
bool pairStretchAllowed(int prev, int next);

}  // namespace lumo::textlayout
