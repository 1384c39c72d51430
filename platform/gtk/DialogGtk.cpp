#include "platform/gtk/DialogGtk.h"

#include "platform/core/App.h"
#include "platform/gtk/GtkStartUp.h"

namespace lumo::util {
namespace {

constexpr char kHolderKey[] = "lumo-dialog-holder";

bool gDialogsClosed = false;

gboolean closeDialogsNow(gpointer) {
    closeAllDialogs();
    return G_SOURCE_REMOVE;
}

// On the thread that took a termination request: GTK's loop, which GLib
// wakes for the new source, closes the dialogs.
void closeDialogsSoon() { g_idle_add(&closeDialogsNow, nullptr); }

bool holdsFileChooser(GtkWidget* widget) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return true;
    if (!GTK_IS_CONTAINER(widget)) return false;
    bool found = false;
    // Internal children too: a chooser dialog's chooser is a part of its template.
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer found) {
            if (!*static_cast<bool*>(found)) *static_cast<bool*>(found) = holdsFileChooser(child);
        },
        &found);
    return found;
}

// GTK's file chooser leaves timers on its widget that only the widget's
// finalization takes back, not its destruction: one 150 ms after each change
// of its location field (setting the proposed name is one), one 500 ms into
// the loading of a folder. The chooser's own file queries hold the widget
// until their answers come, cancelled or not; a timer that comes due before
// them, once the chooser is destroyed, runs on a widget whose parts are gone
// (GTK's critical messages, the file list's selection asked of nothing). So a
// dialog that holds a chooser is hidden at once, which cancels its queries,
// and destroyed only when those timers, armed before, have run on it whole.
constexpr guint kChooserWorkMs = 1000;

void destroyOnceChooserWorkHasRun(GtkWidget* dialog) {
    gtk_widget_hide(dialog);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kChooserWorkMs,
        [](gpointer dialog) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(dialog));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(dialog), g_object_unref);
}

}  // namespace

DialogGtk::DialogGtk(GtkWidget* dialog) : dialog_(GTK_WIDGET(g_object_ref(dialog))) {
    g_object_set_data(G_OBJECT(dialog_), kHolderKey, this);
    // Destroying the window drops its handlers, this one too, before the holder goes.
    g_signal_connect(dialog_, "destroy", G_CALLBACK(&DialogGtk::onDestroy), this);
    // After GtkDialog's own handler, which answers the dialog with GTK_RESPONSE_DELETE_EVENT.
    g_signal_connect(dialog_, "delete-event", G_CALLBACK(&DialogGtk::onDelete), this);
    g_signal_connect(dialog_, "response", G_CALLBACK(&DialogGtk::onResponse), this);
}

DialogGtk::~DialogGtk() {
    // Nothing of the holder's may run, or be found, once it has gone.
    g_signal_handlers_disconnect_by_data(dialog_, this);
    g_object_set_data(G_OBJECT(dialog_), kHolderKey, nullptr);
    if (!destroyed_) {
        if (holdsFileChooser(dialog_)) {
            destroyOnceChooserWorkHasRun(dialog_);
        } else {
            gtk_widget_destroy(dialog_);
        }
    }
    g_object_unref(dialog_);
    drainGtkEvents();
}

void DialogGtk::onDestroy(GtkWidget*, gpointer self) {
    auto* holder = static_cast<DialogGtk*>(self);
    holder->destroyed_ = true;
    holder->gone_ = true;
}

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
    // A dialog ended from outside during the run answers as one destroyed.
    return gone_ ? GTK_RESPONSE_NONE : response;
}

void DialogGtk::endFromOutside() {
    gone_ = true;
    // A run ends when its dialog is hidden, with GTK_RESPONSE_NONE.
    gtk_widget_hide(dialog_);
}

DialogGtk* DialogGtk::holderOf(GtkWindow* window) {
    return static_cast<DialogGtk*>(g_object_get_data(G_OBJECT(window), kHolderKey));
}

bool isDialogGone(GtkWindow* window) {
    const DialogGtk* holder = window ? DialogGtk::holderOf(window) : nullptr;
    return holder && holder->isGone();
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
