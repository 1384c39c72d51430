#pragma once
// The save-data manager's string table: the texts of its windows, its boxes
// and its tasks, by their ids, untranslated.

#include <string>
#include <string_view>

#include "programs/companion/CompanionTexts.h"

namespace userdata {

// The captions of the tool's boxes.
inline constexpr char16_t kErrorCaption[] = u"Error Report";
inline constexpr char16_t kConfirmCaption[] = u"Confirm";

// The texts of the shared start-up, from the table.
const companion::CompanionTexts& userDataManagerTexts();

// The text of id; empty for an id the table does not hold.
std::u16string_view loadText(int id);
// The text of id, then "[", path and "]", as the tasks name a file in a message.
std::u16string textWithPath(int id, std::u16string_view path);
// The text of id directly followed by path.
std::u16string textThenPath(int id, std::u16string_view path);

}  // namespace userdata
