#include "programs/companion_gtk/AnimationsGtk.h"

#include <gtk/gtk.h>

namespace companion {

void leaveOutAnimations() {
    // A value the program sets itself outweighs the desktop's (XSETTINGS, settings.ini).
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
}

}  // namespace companion
