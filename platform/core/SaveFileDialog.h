#pragma once
// The save-file dialog: the player picks where a file (a captured picture)
// goes.

#include <string>

namespace lumo::util {

// Names as long as the longest path Windows programs accept are refused.
inline constexpr std::size_t kMaxDialogPath = 260;

// Shown by the desktop's dialog in the GTK module (platform/gtk/SaveFileDialog.cpp).
// The chosen full path; empty when the player cancels, when no display is
// available, or when the initial name has kMaxDialogPath characters or more.
// The dialog offers one filter, `filterDescription` for files ending in
// "." + `defaultExtension` (any letter case), asks before overwriting, and
// appends the default extension to a name typed without one.
std::u16string showSaveFileDialog(const std::u16string& initialName, const std::u16string& title,
                                  const std::u16string& filterDescription, const std::u16string& defaultExtension);

// The glob of the dialog's filter: "*.[bB][mM][pP]" for "bmp".
std::string saveFileDialogPattern(const std::u16string& extension);
// The path with "." + extension appended when its file name has no extension.
std::u16string withDefaultExtension(const std::u16string& path, const std::u16string& extension);

}  // namespace lumo::util
