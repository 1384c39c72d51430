#include "platform/gtk/GtkStartUp.h"

#include <gtk/gtk.h>

#include "platform/sdl/X11WindowWatch.h"

namespace lumo::util {

bool initGtk() {
    static const bool ready = [] {
        // A program that brought GTK up itself (the companions) keeps its own set-up.
        if (gdk_display_get_default()) return true;
        gtk_disable_setlocale();
        const bool ok = gtk_init_check(nullptr, nullptr) != FALSE;
        core::restoreX11ErrorFilter();
        return ok;
    }();
    return ready;
}

void drainGtkEvents() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace lumo::util
