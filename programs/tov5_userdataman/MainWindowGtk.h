#pragma once
// The save-data manager's main window: the current save folder with "開く",
// the switch, back-up, restore and delete buttons and "終了", bound to
// MainController. It also starts the choosers and dialogs the controller asks for.

#include <gtk/gtk.h>

#include "platform/gtk/DialogGtk.h"
#include "programs/tov5_userdataman/core/MainController.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"

namespace companion {
class BoxesGtk;
struct CompanionContext;
}

namespace tov5userdataman {

class MainWindowGtk final : public userdata::MainDialogs {
public:
    // All three must outlive the window.
    MainWindowGtk(const companion::CompanionContext& context, companion::BoxesGtk& boxes,
                  lumo::core::ExternalOpener& opener);
    ~MainWindowGtk() override;
    MainWindowGtk(const MainWindowGtk&) = delete;
    MainWindowGtk& operator=(const MainWindowGtk&) = delete;

    // Runs the window until "終了", its closing, Escape, or its end from outside.
    void run();

    std::u16string chooseBackupZip() override;
    std::u16string chooseRestoreZip() override;
    void runSwitchDialog() override;
    void runProgressDialog(std::unique_ptr<userdata::Task> task, std::u16string title) override;

private:
    void showFolder();
    GtkWidget* addButton(GtkWidget* box, const char* label, int response);

    const companion::CompanionContext& context_;
    companion::BoxesGtk& boxes_;
    userdata::MainController controller_;
    lumo::util::DialogGtk dialog_;
    GtkWidget* folder_ = nullptr;
};

}  // namespace tov5userdataman
