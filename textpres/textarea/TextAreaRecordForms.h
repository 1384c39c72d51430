#pragma once
// The small saved forms inside a text area's record: character attributes and
// a logical line's settings (line mode, tab stops, automatic indent). All
// integers little-endian; a short read throws lumo::io::IOFormatException.
// Readers keep only what the stream really held: a count claims nothing
// before its values have arrived.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "screen/textlayout/LineMode.h"
#include "textpres/textarea/CharAtr.h"

namespace tov::textarealayer {

// Face (u32 unit count and the UTF-16 units), width, size, scale, weight,
// four flag bytes, then colour, three effect values and two offsets of
// layers A, B and C. A face longer than maxFaceLength units is refused
// before anything is allocated for it.
void writeCharAtr(lumo::io::OutputStream& out, const CharAtr& atr);
CharAtr readCharAtr(lumo::io::InputStream& in, std::uint32_t maxFaceLength);

// Eight i32 in field order (the alignment in the layout's coding).
void writeLineMode(lumo::io::OutputStream& out, const lumo::textlayout::LineMode& mode);
lumo::textlayout::LineMode readLineMode(lumo::io::InputStream& in);

// u32 count, then each stop as i32.
void writeTabStops(lumo::io::OutputStream& out, const std::vector<std::int32_t>& stops);
std::vector<std::int32_t> readTabStops(lumo::io::InputStream& in);

// Mode, amount, wrap offset as i32.
void writeAutoIndent(lumo::io::OutputStream& out, const lumo::textlayout::AutoIndent& indent);
lumo::textlayout::AutoIndent readAutoIndent(lumo::io::InputStream& in);

// One byte, 0 or 1; any byte but 0 reads as true.
void writeFlag(lumo::io::OutputStream& out, bool on);
bool readFlag(lumo::io::InputStream& in);

// Lengths in pixels (indents, gaps, tab stops, line metrics) beyond a
// million pixels either way mark a damaged record: the layout adds them up
// in 32 bits.
inline constexpr std::int32_t kMaxSavedLength = 1 << 20;
std::int32_t readLength(lumo::io::InputStream& in);
// A length from the scenario brought within what a record may hold, so the
// area can always be saved and loaded back.
constexpr std::int32_t clampLength(std::int32_t v) { return std::clamp(v, -kMaxSavedLength, kMaxSavedLength); }

}  // namespace tov::textarealayer
