// The save-file dialog through GTK 3's file chooser.

#include "platform/gtk/SaveFileDialogGtk.h"

#include <memory>

#include "platform/core/SaveFileDialog.h"
#include "platform/gtk/DialogGtk.h"
#include "platform/gtk/GtkModule.h"
#include "platform/gtk/GtkStartUp.h"
#include "platform/text/Utf8.h"

namespace lumo::util {

std::u16string showSaveFileDialogGtk(const std::u16string& initialName, const std::u16string& title,
                                     const std::u16string& filterDescription,
                                     const std::u16string& defaultExtension) {
    if (!initGtk()) return {};
    const DialogsClosedOnTermination closedOnTermination;
    return showSaveFileDialogOver(nullptr, initialName, title, filterDescription, defaultExtension);
}

std::u16string showSaveFileDialogOver(GtkWindow* parent, const std::u16string& initialName,
                                      const std::u16string& title, const std::u16string& filterDescription,
                                      const std::u16string& defaultExtension) {
    DialogGtk dialog(gtk_file_chooser_dialog_new(text::utf16ToUtf8(title).c_str(), parent,
                                                 GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                 "_Save", GTK_RESPONSE_ACCEPT, nullptr));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.widget());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (parent) {
        gtk_window_set_modal(dialog.window(), TRUE);
    } else {
        // No window of the program's own to stay over.
        gtk_window_set_keep_above(dialog.window(), TRUE);
    }

    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text::utf16ToUtf8(filterDescription).c_str());
    gtk_file_filter_add_pattern(filter, saveFileDialogPattern(defaultExtension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    gtk_file_chooser_set_filter(chooser, filter);

    // An initial name with a folder opens the dialog in that folder.
    // The folder is a file name (bytes); the name in the entry is display text.
    const std::size_t slash = initialName.find_last_of(u'/');
    if (slash != std::u16string::npos) {
        const std::string folder = slash == 0 ? "/" : text::encodeFileName(initialName.substr(0, slash));
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, text::utf16ToUtf8(initialName.substr(slash + 1)).c_str());
    } else {
        gtk_file_chooser_set_current_name(chooser, text::utf16ToUtf8(initialName).c_str());
    }

    std::u16string result;
    if (dialog.run() == GTK_RESPONSE_ACCEPT) {
        std::unique_ptr<char, decltype(&g_free)> name(gtk_file_chooser_get_filename(chooser), &g_free);
        if (name) result = withDefaultExtension(text::decodeFileName(name.get()), defaultExtension);
    }
    // The callers keep paths in buffers of the Windows size.
    if (result.size() >= kMaxDialogPath) result.clear();
    return result;
}

}  // namespace lumo::util
