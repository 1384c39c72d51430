// The entry of velmarin_gtk.so, and of the dialogs where they are linked in.

#include "platform/gtk/GtkModule.h"

extern "C" __attribute__((visibility("default"))) const lumo::util::GtkModule* velmarin_gtk_module() {
    static const lumo::util::GtkModule table{lumo::util::kGtkModuleVersion, &lumo::util::showSaveFileDialogGtk,
                                             &lumo::util::showChoiceBoxGtk};
    return &table;
}
