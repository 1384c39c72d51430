#pragma once
// The file and folder choosers of the save-data manager, as GTK 3 file
// chooser dialogs. Paths come back as the file system names them, bytes that
// are not UTF-8 included.

#include <gtk/gtk.h>

#include <string>

namespace tov5userdataman {

// An existing zip file; empty when cancelled.
std::u16string chooseExistingZip(GtkWindow* parent);
// An existing folder; empty when cancelled.
std::u16string chooseExistingFolder(GtkWindow* parent, const std::u16string& title);

// The one filter of the zip choosers.
inline constexpr char16_t kZipFilterName[] = u"ZIP files(*.zip)";
inline constexpr char16_t kZipExtension[] = u"zip";

}  // namespace tov5userdataman
