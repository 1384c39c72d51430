#pragma once
// A GTK dialog in the hands of the code that runs it. It keeps a reference of
// its own: a dialog destroyed by other code is then only gone, never freed
// under the code that holds it. Running a dialog that is gone ends at once,
// and it is not destroyed a second time.
//
// A dialog may also be ended from outside (its window destroyed by another X
// client, or the window it belongs to gone): it is then gone as well, hidden
// and answered with GTK_RESPONSE_NONE, but its widgets stay whole until the
// holder goes.
//
// A close request (the close button, Escape, the window system's) never
// destroys the dialog either: it is the answer GTK_RESPONSE_DELETE_EVENT. An
// answer that comes between runs (a button pressed, a close asked while the
// program drains GTK's events after another dialog) is the next run's.
//
// When the program is to end, closeAllDialogs answers every dialog as its
// close button does, and every dialog run after it at once.

#include <gtk/gtk.h>

#include <optional>

namespace lumo::util {

class DialogGtk {
public:
    // Takes a new dialog window into its care.
    explicit DialogGtk(GtkWidget* dialog);
    // Takes the window off the screen before the caller goes on, and destroys
    // it unless it is destroyed already: at once, or, for a dialog that holds
    // a file chooser, once the work GTK's chooser left pending on its widgets
    // has run.
    ~DialogGtk();
    DialogGtk(const DialogGtk&) = delete;
    DialogGtk& operator=(const DialogGtk&) = delete;

    GtkWidget* widget() const { return dialog_; }
    GtkDialog* dialog() const { return GTK_DIALOG(dialog_); }
    GtkWindow* window() const { return GTK_WINDOW(dialog_); }
    // Destroyed by anyone but this holder, or ended from outside.
    bool isGone() const { return gone_; }

    // Shows the dialog and runs it modally until it answers. GTK_RESPONSE_NONE
    // once it is gone, GTK_RESPONSE_DELETE_EVENT once the program closes its
    // dialogs; an answer that came since the last run at once, without
    // showing it.
    int run();

    // Ends the dialog as if another client had destroyed it: it is gone and
    // hidden, and a run in progress answers GTK_RESPONSE_NONE.
    void endFromOutside();

    // The holder of a window; null for a window no holder has (GTK's own
    // popups and dialogs, a dialog whose holder went).
    static DialogGtk* holderOf(GtkWindow* window);

private:
    static void onDestroy(GtkWidget* widget, gpointer self);
    static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void onResponse(GtkDialog* dialog, gint response, gpointer self);

    GtkWidget* dialog_;
    bool gone_ = false;
    bool destroyed_ = false;
    bool running_ = false;
    std::optional<int> pending_;
};

// The window belongs to a holder whose dialog is gone.
bool isDialogGone(GtkWindow* window);

// Answers every dialog of the program with GTK_RESPONSE_DELETE_EVENT, now and
// for every later run: the program is ending. Main thread.
void closeAllDialogs();
// closeAllDialogs was called.
bool areDialogsClosed();

// While one lives, a termination request (setModalLoopCloser in App.h) has
// GTK's own loop, which runs the dialog, call closeAllDialogs.
class DialogsClosedOnTermination {
public:
    DialogsClosedOnTermination();
    ~DialogsClosedOnTermination();
    DialogsClosedOnTermination(const DialogsClosedOnTermination&) = delete;
    DialogsClosedOnTermination& operator=(const DialogsClosedOnTermination&) = delete;
};

}  // namespace lumo::util
