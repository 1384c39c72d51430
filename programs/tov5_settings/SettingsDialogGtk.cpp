/*
 * Builds the settings dialog around the single ScreenPageGtk page and runs it against
 * SettingsSheetModel. run takes the controls from the model, fills and shows the page, then loops
 * on the dialog's responses: reset reshows the page, OK applies it, and any other response
 * returns. The boxes are parented to the dialog while run is active.
 */
#include "programs/tov5_settings/SettingsDialogGtk.h"

#include "platform/text/Utf8.h"
#include "programs/companion_gtk/BoxesGtk.h"
#include "programs/tov5_settings/model/SettingsSheetModel.h"
#include "programs/tov5_settings/model/SettingsTexts.h"

namespace tov5settings {
namespace {

// A positive id, unlike GTK's predefined responses, which are all negative, so it cannot match OK,
// Cancel or a close.
constexpr int kResetResponse = 1013;

std::string utf8(const char16_t* text) { return lumo::text::utf16ToUtf8(text); }

}  // namespace

SettingsDialogGtk::SettingsDialogGtk(SettingsSheetModel& model, companion::BoxesGtk& boxes)
    : model_(model), boxes_(boxes), dialog_(gtk_dialog_new()) {
    GtkWindow* window = dialog_.window();
    gtk_window_set_title(window, lumo::text::utf16ToUtf8(model_.caption()).c_str());
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    GtkWidget* notebook = gtk_notebook_new();
    gtk_container_set_border_width(GTK_CONTAINER(notebook), 6);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page_.widget(), gtk_label_new(utf8(kScreenPageTitle).c_str()));
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog_.dialog())), notebook, TRUE, TRUE, 0);

    // Added before OK and Cancel; it is moved to the far side only when its parent is a button
    // box.
    GtkWidget* reset = gtk_dialog_add_button(dialog_.dialog(), utf8(kResetButtonText).c_str(), kResetResponse);
    gtk_dialog_add_button(dialog_.dialog(), "OK", GTK_RESPONSE_OK);
    gtk_dialog_add_button(dialog_.dialog(), "キャンセル", GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(dialog_.dialog(), GTK_RESPONSE_OK);
    // The reset button stands apart from OK and Cancel, at the other end.
    if (GtkWidget* buttons = gtk_widget_get_parent(reset); buttons && GTK_IS_BUTTON_BOX(buttons))
        gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(buttons), reset, TRUE);
    gtk_widget_show_all(notebook);
}

// Unparents the boxes so that no later box refers to this dialog's window.
SettingsDialogGtk::~SettingsDialogGtk() { boxes_.setParent(nullptr); }

void SettingsDialogGtk::run() {
    ScreenPageControls controls = model_.open();
    page_.setLists(model_.page().resolutionTexts(), model_.page().depthTexts(), model_.page().rateTexts());
    page_.show(controls);
    // Boxes that open while the dialog runs stand over the dialog.
    boxes_.setParent(dialog_.window());
    for (;;) {
        const int response = dialog_.run();
        if (response == kResetResponse) {
            // The page is read first, so the reset starts from the user's current edits and not
            // from the values last shown.
            controls = page_.read();
            model_.reset(controls);
            // A window that went while the question was open is closed: its
            // question went with it, and its widgets are left alone.
            if (dialog_.isGone()) return;
            page_.show(controls);
            continue;
        }
        // Cancel, a close, Escape or GTK_RESPONSE_NONE all return without applying anything.
        if (response == GTK_RESPONSE_OK) model_.apply(page_.read());
        return;
    }
}

}  // namespace tov5settings
