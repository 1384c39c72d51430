#pragma once
// The static texts of the companions' dialogs and boxes as GTK shows them.

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace companion {

// The line breaks of the tools' texts ("\n\r" and "\n") as a label shows them:
// one line break each, not an empty line after every "\n\r".
std::string labelText(std::string_view text);

// A left-aligned label that wraps its lines at the dialog's width.
GtkWidget* wrappedLabel(std::string_view text);

}  // namespace companion
