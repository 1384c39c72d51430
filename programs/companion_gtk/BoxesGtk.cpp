#include "programs/companion_gtk/BoxesGtk.h"

#include <string>

#include "platform/gtk/DialogGtk.h"
#include "platform/text/Utf8.h"
#include "programs/companion_gtk/LabelsGtk.h"

namespace companion {

void BoxesGtk::showMessage(std::u16string_view caption, std::u16string_view text) { run(caption, text, false); }

bool BoxesGtk::askOkCancel(std::u16string_view caption, std::u16string_view text) {
    return run(caption, text, true) == GTK_RESPONSE_OK;
}

int BoxesGtk::run(std::u16string_view caption, std::u16string_view text, bool withCancel) {
    // A box over a window that went away is not shown: the tool treats that
    // window as closed, and a question asked over it as cancelled.
    if (lumo::util::isDialogGone(parent_)) return GTK_RESPONSE_NONE;
    const std::string message = labelText(lumo::text::utf16ToUtf8(text));
    lumo::util::DialogGtk box(gtk_message_dialog_new(parent_, parent_ ? GTK_DIALOG_MODAL : GtkDialogFlags{},
                                                     GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", message.c_str()));
    gtk_window_set_title(box.window(), lumo::text::utf16ToUtf8(caption).c_str());
    gtk_dialog_add_button(box.dialog(), "OK", GTK_RESPONSE_OK);
    if (withCancel) gtk_dialog_add_button(box.dialog(), "キャンセル", GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(box.dialog(), GTK_RESPONSE_OK);
    if (!parent_) gtk_window_set_position(box.window(), GTK_WIN_POS_CENTER);
    return box.run();
}

}  // namespace companion
