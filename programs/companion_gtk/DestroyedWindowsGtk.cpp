#include "programs/companion_gtk/DestroyedWindowsGtk.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace companion {
namespace {

#ifdef GDK_WINDOWING_X11
// Runs before GDK translates the event. A window of the tool's own doing is
// unrealized before its DestroyNotify comes, so that its GdkWindow no longer
// names a widget; one that still does was destroyed by someone else, and
// GTK destroys it now, its frame clock still there to be let go of. GDK then
// takes the notice as that of a window it destroyed itself.
GdkFilterReturn destroyWhatOthersDestroyed(GdkXEvent* xevent, GdkEvent*, gpointer) {
    const XEvent* event = static_cast<const XEvent*>(xevent);
    // The notice a window gets of its own end; its parent's copy is left alone.
    if (event->type != DestroyNotify || event->xdestroywindow.event != event->xdestroywindow.window)
        return GDK_FILTER_CONTINUE;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xdestroywindow.window);
    if (!window) return GDK_FILTER_CONTINUE;
    gpointer widget = nullptr;
    gdk_window_get_user_data(window, &widget);
    if (widget && GTK_IS_WINDOW(widget)) gtk_widget_destroy(GTK_WIDGET(widget));
    return GDK_FILTER_CONTINUE;
}
#endif

}  // namespace

void outliveWindowsDestroyedElsewhere() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    gdk_window_add_filter(nullptr, &destroyWhatOthersDestroyed, nullptr);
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
