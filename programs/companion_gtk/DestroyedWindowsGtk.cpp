#include "programs/companion_gtk/DestroyedWindowsGtk.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gtk/DialogGtk.h"

namespace companion {
namespace {

// The window a window belongs to: the one it is transient for, else the
// window of the widget it is attached to (a drop-down's list, a completion).
GtkWindow* ownerOf(GtkWindow* window) {
    if (GtkWindow* parent = gtk_window_get_transient_for(window)) return parent;
    GtkWidget* attached = gtk_window_get_attached_to(window);
    GtkWidget* top = attached ? gtk_widget_get_toplevel(attached) : nullptr;
    return top && GTK_IS_WINDOW(top) && top != GTK_WIDGET(window) ? GTK_WINDOW(top) : nullptr;
}

// How many steps of owners lead from window to owner; 0 when none do.
int stepsTo(GtkWindow* window, GtkWindow* owner) {
    // Bounded: a loop of owners is no reason to hang.
    constexpr int kMostSteps = 64;
    int steps = 0;
    for (GtkWindow* at = window; at && steps < kMostSteps; at = ownerOf(at)) {
        if (at == owner) return steps;
        ++steps;
    }
    return 0;
}

// Takes a popup of GTK's down as GTK itself does, its grabs with it.
void takeDownAsGtkDoes(GtkWindow* window) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child && GTK_IS_MENU_SHELL(child)) {
        // A menu, or a drop-down's list: as Escape does.
        gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
        return;
    }
    GtkWidget* attached = gtk_window_get_attached_to(window);
    GtkEntryCompletion* completion =
        attached && GTK_IS_ENTRY(attached) ? gtk_entry_get_completion(GTK_ENTRY(attached)) : nullptr;
    if (completion) {
        // A completion takes its list down when it leaves its entry; it comes back at once.
        g_object_ref(completion);
        gtk_entry_set_completion(GTK_ENTRY(attached), nullptr);
        gtk_entry_set_completion(GTK_ENTRY(attached), completion);
        g_object_unref(completion);
    }
}

void endWindow(GtkWindow* window) {
    if (lumo::util::DialogGtk* holder = lumo::util::DialogGtk::holderOf(window)) {
        holder->endFromOutside();
        return;
    }
    takeDownAsGtkDoes(window);
    // A tool tip, or a dialog of GTK's own, whose run ends when it is hidden.
    if (gtk_widget_get_visible(GTK_WIDGET(window))) gtk_widget_hide(GTK_WIDGET(window));
}

void endWindowDestroyedElsewhere(GtkWindow* window) {
    // The windows that belong to it, the furthest first; each answer may
    // destroy windows of the list, which holds no references of its own.
    std::vector<std::pair<int, GtkWindow*>> belonging;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* other = GTK_WINDOW(item->data);
        if (const int steps = stepsTo(other, window); steps > 0)
            belonging.emplace_back(steps, GTK_WINDOW(g_object_ref(other)));
    }
    g_list_free(toplevels);
    std::stable_sort(belonging.begin(), belonging.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [steps, other] : belonging) {
        endWindow(other);
        g_object_unref(other);
    }
    endWindow(window);
    // Letting go of its window on the server makes GDK take the notice as that
    // of a window it destroyed itself; showing it again makes a new one.
    gtk_widget_unrealize(GTK_WIDGET(window));
}

#ifdef GDK_WINDOWING_X11
// Runs before GDK translates the event. GDK marks a window of the tool's own
// doing destroyed before its DestroyNotify comes, and GTK unrealizes its
// widget, so that its GdkWindow names none; one that still does, and that
// GDK still takes for a window, was destroyed by someone else.
GdkFilterReturn endWhatOthersDestroyed(GdkXEvent* xevent, GdkEvent*, gpointer) {
    const XEvent* event = static_cast<const XEvent*>(xevent);
    // The notice a window gets of its own end; its parent's copy is left alone.
    if (event->type != DestroyNotify || event->xdestroywindow.event != event->xdestroywindow.window)
        return GDK_FILTER_CONTINUE;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xdestroywindow.window);
    if (!window || gdk_window_is_destroyed(window)) return GDK_FILTER_CONTINUE;
    gpointer widget = nullptr;
    gdk_window_get_user_data(window, &widget);
    if (widget && GTK_IS_WINDOW(widget)) endWindowDestroyedElsewhere(GTK_WINDOW(widget));
    return GDK_FILTER_CONTINUE;
}
#endif

}  // namespace

void outliveWindowsDestroyedElsewhere() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    gdk_window_add_filter(nullptr, &endWhatOthersDestroyed, nullptr);
    // An error handler of our own cannot do it: GDK puts its own in place
    // whenever it traps errors of a request, and an error of an earlier
    // request that arrives meanwhile ends the program. A trap that is never
    // taken back covers every request from here on, and traps GDK sets
    // inside it still report their own errors to their code. The errors go
    // unreported: what a tool of forms and buttons meets on the server past
    // this point is a window that went away under it.
    gdk_x11_display_error_trap_push(display);
#endif
}

}  // namespace companion
