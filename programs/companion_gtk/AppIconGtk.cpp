#include "programs/companion_gtk/AppIconGtk.h"

#include <gtk/gtk.h>

#include "platform/core/ResourceTable.h"

namespace companion {

void useEmbeddedIcon() {
    const auto bytes = lumo::core::findResource("ICON", "ID_ICON_APP");
    if (!bytes) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool written = gdk_pixbuf_loader_write(loader, bytes->data(), bytes->size(), nullptr);
    // Closed in any case: a loader must be closed before it goes.
    const bool read = gdk_pixbuf_loader_close(loader, nullptr) && written;
    if (GdkPixbuf* icon = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) gtk_window_set_default_icon(icon);
    g_object_unref(loader);
}

}  // namespace companion
