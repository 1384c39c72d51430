#include "programs/companion_gtk/BoxesGtk.h"

#include <string>

#include "platform/text/Utf8.h"
#include "programs/companion_gtk/LabelsGtk.h"

namespace companion {

void BoxesGtk::showMessage(std::u16string_view caption, std::u16string_view text) { run(caption, text, false); }

bool BoxesGtk::askOkCancel(std::u16string_view caption, std::u16string_view text) {
    return run(caption, text, true) == GTK_RESPONSE_OK;
}

int BoxesGtk::run(std::u16string_view caption, std::u16string_view text, bool withCancel) {
    const std::string message = labelText(lumo::text::utf16ToUtf8(text));
    GtkWidget* box = gtk_message_dialog_new(parent_, parent_ ? GTK_DIALOG_MODAL : GtkDialogFlags{}, GTK_MESSAGE_OTHER,
                                            GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), lumo::text::utf16ToUtf8(caption).c_str());
    gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
    if (withCancel) gtk_dialog_add_button(GTK_DIALOG(box), "キャンセル", GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    if (!parent_) gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    const int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    drainGtkEvents();
    return response;
}

}  // namespace companion
