#pragma once
// The save-data manager's string table: the texts its tasks report and its
// progress window shows, by their ids, untranslated.

#include <string>
#include <string_view>

namespace userdata {

// The text of id; empty for an id the table does not hold.
std::u16string_view loadText(int id);
// The text of id, then "[", path and "]", as the tasks name a file in a message.
std::u16string textWithPath(int id, std::u16string_view path);
// The text of id directly followed by path.
std::u16string textThenPath(int id, std::u16string_view path);

}  // namespace userdata
