/*
 * Turns the tools' texts into GTK labels: labelText drops the '\r' after each '\n', and
 * wrappedLabel builds a left-aligned label from that text that wraps at about 60 characters.
 */
#include "programs/companion_gtk/LabelsGtk.h"

namespace companion {

std::string labelText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        shown += text[i];
        // Only a '\r' right after a '\n' is skipped, so "a\n\rb" becomes "a\nb", while "a\r\nb"
        // and a lone '\r' stay as they are.
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
    }
    return shown;
}

GtkWidget* wrappedLabel(std::string_view text) {
    GtkWidget* label = gtk_label_new(labelText(text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    return label;
}

}  // namespace companion
