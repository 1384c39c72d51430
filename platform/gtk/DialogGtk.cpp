#include "platform/gtk/DialogGtk.h"

#include "platform/core/App.h"
#include "platform/gtk/GtkStartUp.h"

namespace lumo::util {
namespace {

bool gDialogsClosed = false;

gboolean closeDialogsNow(gpointer) {
    closeAllDialogs();
    return G_SOURCE_REMOVE;
}

// On the thread that took a termination request: GTK's loop, which GLib
// wakes for the new source, closes the dialogs.
void closeDialogsSoon() { g_idle_add(&closeDialogsNow, nullptr); }

}  // namespace

DialogGtk::DialogGtk(GtkWidget* dialog) : dialog_(GTK_WIDGET(g_object_ref(dialog))) {
    // Destroying the window drops its handlers, this one too, before the holder goes.
    g_signal_connect(dialog_, "destroy", G_CALLBACK(&DialogGtk::onDestroy), this);
    // After GtkDialog's own handler, which answers the dialog with GTK_RESPONSE_DELETE_EVENT.
    g_signal_connect(dialog_, "delete-event", G_CALLBACK(&DialogGtk::onDelete), this);
    g_signal_connect(dialog_, "response", G_CALLBACK(&DialogGtk::onResponse), this);
}

DialogGtk::~DialogGtk() {
    if (!gone_) gtk_widget_destroy(dialog_);
    g_object_unref(dialog_);
    drainGtkEvents();
}

void DialogGtk::onDestroy(GtkWidget*, gpointer self) { static_cast<DialogGtk*>(self)->gone_ = true; }

gboolean DialogGtk::onDelete(GtkWidget*, GdkEvent*, gpointer) {
    // Handled: GTK would destroy the window, and its widgets, under the code that holds them.
    return TRUE;
}

void DialogGtk::onResponse(GtkDialog*, gint response, gpointer self) {
    auto* holder = static_cast<DialogGtk*>(self);
    // Outside a run no one waits for the answer: the next run gives it. The
    // first one stands, as the first key or click the player gave.
    if (!holder->running_ && !holder->pending_) holder->pending_ = response;
}

int DialogGtk::run() {
    if (gone_) return GTK_RESPONSE_NONE;
    if (gDialogsClosed) return GTK_RESPONSE_DELETE_EVENT;
    if (pending_) {
        const int response = *pending_;
        pending_.reset();
        return response;
    }
    running_ = true;
    const int response = gtk_dialog_run(dialog());
    running_ = false;
    return response;
}

void closeAllDialogs() {
    gDialogsClosed = true;
    // An answer may destroy windows of the list, which holds no references of its own.
    GList* windows = gtk_window_list_toplevels();
    g_list_foreach(windows, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    for (GList* item = windows; item; item = item->next) {
        if (GTK_IS_DIALOG(item->data)) gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
    }
    g_list_free_full(windows, g_object_unref);
}

bool areDialogsClosed() { return gDialogsClosed; }

DialogsClosedOnTermination::DialogsClosedOnTermination() { core::setModalLoopCloser(&closeDialogsSoon); }

DialogsClosedOnTermination::~DialogsClosedOnTermination() { core::setModalLoopCloser(nullptr); }

}  // namespace lumo::util
