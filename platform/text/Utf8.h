#pragma once
// UTF-8 <-> UTF-16 conversion. utf8ToUtf16 and utf16ToUtf8 are for text
// (settings, the clipboard, messages): malformed input becomes U+FFFD; they
// never fail.
//
// File names, command-line arguments and environment values are bytes, which
// need not be UTF-8: decodeFileName and encodeFileName convert them without
// loss. A byte that is not part of a valid UTF-8 sequence becomes the lone
// surrogate U+DC00 + byte (U+DC80 to U+DCFF) and is encoded back to that same
// byte, so a name read from the system opens the same file. utf16ToUtf8 shows
// such a unit as U+FFFD, which is how messages show the name.

#include <string>
#include <string_view>

namespace lumo::text {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

std::u16string decodeFileName(std::string_view bytes);
// Lone surrogates other than U+DC80 to U+DCFF, which no byte gives, become U+FFFD.
std::string encodeFileName(std::u16string_view name);

}  // namespace lumo::text
