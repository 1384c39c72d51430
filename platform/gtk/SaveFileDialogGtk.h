#pragma once
// The save-file dialog of showSaveFileDialog (SaveFileDialog.h) over a window
// of a program that brought GTK up itself: owned by parent and modal to it.

#include <gtk/gtk.h>

#include <string>

namespace lumo::util {

std::u16string showSaveFileDialogOver(GtkWindow* parent, const std::u16string& initialName,
                                      const std::u16string& title, const std::u16string& filterDescription,
                                      const std::u16string& defaultExtension);

}  // namespace lumo::util
