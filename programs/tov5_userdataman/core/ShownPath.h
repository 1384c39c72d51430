#pragma once
// A path as the windows show it: bytes of a file name that are not UTF-8 (kept
// as U+DC80 to U+DCFF) appear as U+FFFD. The path itself is kept for use.

#include <string>
#include <string_view>

namespace userdata {

std::u16string shownPath(std::u16string_view path);

}  // namespace userdata
