/*
 * Opens GTK file choosers for an existing zip and for a folder. Both go through run, which runs
 * the chooser as a dialog and returns the accepted local path as UTF-16, or an empty string.
 */
#include "programs/tov5_userdataman/ChoosersGtk.h"

#include <memory>

#include "platform/core/SaveFileDialog.h"
#include "platform/gtk/DialogGtk.h"
#include "platform/text/Utf8.h"

namespace tov5userdataman {
namespace {

// DialogGtk takes the chooser and runs it. Only an accept reads the file name, which GTK allocates
// and the unique_ptr releases with g_free. A null name gives an empty string, the same as a
// cancel.
std::u16string run(GtkWidget* chooser) {
    lumo::util::DialogGtk dialog(chooser);
    if (dialog.run() != GTK_RESPONSE_ACCEPT) return {};
    std::unique_ptr<char, decltype(&g_free)> name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)), &g_free);
    return name ? lumo::text::decodeFileName(name.get()) : std::u16string();
}

}  // namespace

std::u16string chooseExistingZip(GtkWindow* parent) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new("開く", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "キャンセル",
                                                    GTK_RESPONSE_CANCEL, "開く", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Limited to local files, so the chooser gives back file names rather than remote locations.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, lumo::text::utf16ToUtf8(kZipFilterName).c_str());
    gtk_file_filter_add_pattern(filter, lumo::util::saveFileDialogPattern(kZipExtension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    // Adding the filter only lists it; setting it as well makes it the one in force when the
    // chooser opens.
    gtk_file_chooser_set_filter(chooser, filter);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return run(dialog);
}

std::u16string chooseExistingFolder(GtkWindow* parent, const std::u16string& title) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(lumo::text::utf16ToUtf8(title).c_str(), parent,
                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "キャンセル", GTK_RESPONSE_CANCEL, "OK",
                                    GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return run(dialog);
}

}  // namespace tov5userdataman
