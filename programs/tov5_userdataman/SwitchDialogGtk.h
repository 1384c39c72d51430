#pragma once
// The save-folder switch: three radios, the folder's edit with its browse
// button, the notice, OK and Cancel, bound to SwitchController.

#include <gtk/gtk.h>

#include "platform/gtk/DialogGtk.h"
#include "programs/tov5_userdataman/core/SwitchController.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"

namespace companion {
class BoxesGtk;
struct CompanionContext;
}

namespace tov5userdataman {

class SwitchDialogGtk final : public userdata::FolderChooser {
public:
    // boxes must outlive the dialog; while it runs they belong to it.
    SwitchDialogGtk(GtkWindow* parent, const companion::CompanionContext& context, companion::BoxesGtk& boxes);
    ~SwitchDialogGtk() override;
    SwitchDialogGtk(const SwitchDialogGtk&) = delete;
    SwitchDialogGtk& operator=(const SwitchDialogGtk&) = delete;

    // Runs the dialog until OK stored the choice, Cancel, its closing, or its
    // end from outside.
    void run();

    std::u16string chooseFolder(std::u16string_view title) override;

private:
    void show(const userdata::SwitchControls& controls);
    userdata::SwitchControls read() const;
    static void onRadio(GtkToggleButton* radio, gpointer self);
    static void onBrowse(GtkButton* button, gpointer self);

    GtkWindow* parent_;
    companion::BoxesGtk& boxes_;
    userdata::SwitchController controller_;
    lumo::util::DialogGtk dialog_;
    GtkWidget* userDataRadio_ = nullptr;
    GtkWidget* programRadio_ = nullptr;
    GtkWidget* chosenRadio_ = nullptr;
    GtkWidget* folder_ = nullptr;
    GtkWidget* browse_ = nullptr;
    bool showing_ = false;
};

}  // namespace tov5userdataman
