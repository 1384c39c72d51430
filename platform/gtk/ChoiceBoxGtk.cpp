// The choice box as a GTK message dialog, whose texts come in the desktop's
// fonts.

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/DialogGtk.h"
#include "platform/gtk/GtkModule.h"
#include "platform/gtk/GtkStartUp.h"
#include "platform/text/Utf8.h"

namespace lumo::util {
namespace {

// The texts keep the lines they were given, as wide as the widest: a line
// broken in two would read as two of the missing-file box's files.
void keepLines(GtkMessageDialog* dialog) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(dialog)));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data)) gtk_label_set_line_wrap(GTK_LABEL(child->data), FALSE);
    g_list_free(children);
}

}  // namespace

std::optional<int> showChoiceBoxGtk(std::u16string_view caption, std::u16string_view text,
                                    std::span<const std::u16string> buttons, int defaultButton) {
    if (buttons.empty() || !initGtk()) return std::nullopt;
    const int count = static_cast<int>(buttons.size());
    const std::string message = text::utf16ToUtf8(text);
    DialogGtk box(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                                         message.c_str()));
    GtkWidget* dialog = box.widget();
    GtkWindow* window = box.window();
    gtk_window_set_title(window, text::utf16ToUtf8(caption).c_str());
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(window, TRUE);
    keepLines(GTK_MESSAGE_DIALOG(dialog));

    GtkWidget* focused = nullptr;
    for (int i = 0; i < count; ++i) {
        // A plain label: an underscore in a caption is no mnemonic.
        GtkWidget* button = gtk_button_new_with_label(text::utf16ToUtf8(buttons[static_cast<std::size_t>(i)]).c_str());
        gtk_widget_set_can_default(button, TRUE);
        gtk_widget_show(button);
        gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, i);
        if (i == defaultButton) focused = button;
    }
    if (focused) {
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultButton);
        gtk_widget_grab_focus(focused);
    }

    // Escape, closing the box and a termination request answer
    // GTK_RESPONSE_DELETE_EVENT; a box destroyed from outside answers
    // GTK_RESPONSE_NONE.
    const DialogsClosedOnTermination closedOnTermination;
    const int response = box.run();
    return response >= 0 && response < count ? response : defaultButton;
}

}  // namespace lumo::util
