/*
 * Shows a running task's progress in a modal GtkDialog bound to ProgressController. run starts the
 * task, then a GLib timer calls poll every kPollMilliseconds while the dialog runs. The controller
 * pushes progress, messages, status and button states back through the ProgressView overrides
 * here. Each end of dialog_.run becomes a Request passed to answer, and the dialog runs again
 * until answer returns true. The dialog owns the message list store and releases it, with any live
 * timer, in the destructor.
 */
#include "programs/tov5_userdataman/ProgressDialogGtk.h"

#include "platform/text/Utf8.h"

namespace tov5userdataman {
namespace {

constexpr int kAbortResponse = 1014;
constexpr int kCloseResponse = 1013;

std::string utf8(std::u16string_view text) { return lumo::text::utf16ToUtf8(text); }

// The checks run in order. The abort button's number is tested first, so it stays Abort even once
// dialogs are closed. Any other response becomes End when dialogs are closed, Gone for
// GTK_RESPONSE_NONE, which a destroyed window gives, and Close otherwise.
userdata::ProgressController::Request requestOf(int response) {
    using Request = userdata::ProgressController::Request;
    if (response == kAbortResponse) return Request::Abort;
    if (lumo::util::areDialogsClosed()) return Request::End;
    if (response == GTK_RESPONSE_NONE) return Request::Gone;
    // "閉じる", the close button and Escape alike.
    return Request::Close;
}

GtkWidget* leftLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

}  // namespace

ProgressDialogGtk::ProgressDialogGtk(GtkWindow* parent, std::unique_ptr<userdata::Task> task, std::u16string title,
                                     companion::CompanionBoxes& boxes)
    : controller_(std::move(task), std::move(title), *this, boxes), dialog_(gtk_dialog_new()) {
    GtkWindow* window = dialog_.window();
    gtk_window_set_title(window, utf8(controller_.title()).c_str());
    gtk_window_set_transient_for(window, parent);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(window, 420, 320);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    status_ = leftLabel("処理中です。");
    bar_ = gtk_progress_bar_new();
    // A store of one string column. messages_ holds the reference that gtk_list_store_new returns,
    // and the destructor drops it; the tree view keeps its own reference.
    messages_ = gtk_list_store_new(1, G_TYPE_STRING);
    list_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(messages_));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list_), FALSE);
    gtk_tree_view_append_column(GTK_TREE_VIEW(list_),
                                gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0,
                                                                         nullptr));
    // The list scrolls sideways for a long message, as far as the longest reaches.
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), list_);
    count_ = leftLabel("");
    gtk_box_pack_start(GTK_BOX(box), status_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), bar_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), scroller, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), count_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog_.dialog())), box, TRUE, TRUE, 0);

    abort_ = gtk_dialog_add_button(dialog_.dialog(), "中断", kAbortResponse);
    close_ = gtk_dialog_add_button(dialog_.dialog(), "閉じる", kCloseResponse);
    gtk_widget_show_all(box);
}

ProgressDialogGtk::~ProgressDialogGtk() {
    // A timer still registered would call onTimer on a destroyed object. onTimer zeroes timer_
    // when it ends itself, so a source is only removed here while it is still live.
    if (timer_ != 0) g_source_remove(timer_);
    g_object_unref(messages_);
}

void ProgressDialogGtk::run() {
    controller_.start();
    // The timer fires from the main loop that dialog_.run turns, so the widgets are updated on the
    // GTK thread while the dialog waits.
    timer_ = g_timeout_add(userdata::ProgressController::kPollMilliseconds, &ProgressDialogGtk::onTimer, this);
    for (;;) {
        // The loop leaves only when answer accepts the request; any other answer runs the dialog
        // again.
        if (controller_.answer(requestOf(dialog_.run()))) return;
    }
}

// Returning G_SOURCE_REMOVE ends the timer, either when the window is gone or when poll returns
// false. timer_ is zeroed then, so the destructor does not remove it a second time.
gboolean ProgressDialogGtk::onTimer(gpointer self) {
    auto* dialog = static_cast<ProgressDialogGtk*>(self);
    // A window destroyed from outside took its widgets with it.
    if (!dialog->dialog_.isGone() && dialog->controller_.poll()) return G_SOURCE_CONTINUE;
    dialog->timer_ = 0;
    return G_SOURCE_REMOVE;
}

void ProgressDialogGtk::showProgress(std::int32_t progress, std::u16string_view countText) {
    // Progress comes in ten-thousandths: a progress of 2500 gives a fraction of 0.25, a quarter of
    // the bar.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), progress / 10000.0);
    gtk_label_set_text(GTK_LABEL(count_), utf8(countText).c_str());
}

void ProgressDialogGtk::appendMessage(std::u16string_view text) {
    GtkTreeIter row;
    gtk_list_store_append(messages_, &row);
    gtk_list_store_set(messages_, &row, 0, utf8(text).c_str(), -1);
}

void ProgressDialogGtk::selectMessage(std::size_t index) {
    // The index becomes a one-level tree path. Selecting that row and scrolling to it brings the
    // message into view, and the path is freed after both have used it.
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(index), -1);
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(list_)), path);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(list_), path, nullptr, FALSE, 0.0f, 0.0f);
    gtk_tree_path_free(path);
}

void ProgressDialogGtk::setStatusText(std::u16string_view text) {
    gtk_label_set_text(GTK_LABEL(status_), utf8(text).c_str());
}

void ProgressDialogGtk::enableButtons(bool abortEnabled, bool closeEnabled) {
    gtk_widget_set_sensitive(abort_, abortEnabled);
    gtk_widget_set_sensitive(close_, closeEnabled);
    // Focus moves to 閉じる when it becomes usable, so Enter or Space closes the finished dialog.
    if (closeEnabled) gtk_widget_grab_focus(close_);
}

}  // namespace tov5userdataman
