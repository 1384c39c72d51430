#pragma once
// The settings tool's window: a dialog with the one page in a notebook, the
// reset button at the left and OK and Cancel at the right, bound to
// SettingsSheetModel.

#include <gtk/gtk.h>

#include "platform/gtk/DialogGtk.h"
#include "programs/tov5_settings/ScreenPageGtk.h"

namespace companion {
class BoxesGtk;
}

namespace tov5settings {

class SettingsSheetModel;

class SettingsDialogGtk {
public:
    // Both must outlive the dialog.
    SettingsDialogGtk(SettingsSheetModel& model, companion::BoxesGtk& boxes);
    ~SettingsDialogGtk();
    SettingsDialogGtk(const SettingsDialogGtk&) = delete;
    SettingsDialogGtk& operator=(const SettingsDialogGtk&) = delete;

    // Runs the dialog until OK, Cancel or its closing (Escape too), or its
    // end from outside.
    void run();

private:
    SettingsSheetModel& model_;
    companion::BoxesGtk& boxes_;
    lumo::util::DialogGtk dialog_;
    ScreenPageGtk page_;
};

}  // namespace tov5settings
