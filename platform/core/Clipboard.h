#pragma once
// Text on the desktop's clipboard.

#include <string>

namespace lumo::util {

// Failures are silent: the clipboard keeps what it held.
void setClipboardText(const std::u16string& text);
// True and the text when the clipboard holds text.
bool getClipboardText(std::u16string& text);

}  // namespace lumo::util
