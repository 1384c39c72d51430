#include "programs/companion_gtk/XErrorsGtk.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace companion {

void outliveWindowsDestroyedElsewhere() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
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
