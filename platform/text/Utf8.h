#pragma once
// UTF-8 <-> UTF-16 conversion for paths, command lines and environment values.
// Malformed input becomes U+FFFD; it never fails.

#include <string>
#include <string_view>

namespace lumo::text {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace lumo::text
