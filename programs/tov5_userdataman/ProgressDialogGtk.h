#pragma once
// The progress dialog: the status line, the bar, the task's messages, the
// counts, "中断" and "閉じる", bound to ProgressController, which a GLib
// timer polls.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/gtk/DialogGtk.h"
#include "programs/tov5_userdataman/core/ProgressController.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"

namespace tov5userdataman {

class ProgressDialogGtk final : public userdata::ProgressView {
public:
    // boxes tell the task's end when the window is destroyed from outside.
    ProgressDialogGtk(GtkWindow* parent, std::unique_ptr<userdata::Task> task, std::u16string title,
                      companion::CompanionBoxes& boxes);
    ~ProgressDialogGtk() override;
    ProgressDialogGtk(const ProgressDialogGtk&) = delete;
    ProgressDialogGtk& operator=(const ProgressDialogGtk&) = delete;

    // Starts the task and runs the dialog until the user closes it after the
    // task's end. A window destroyed from outside stops the task, awaits it and
    // tells its end in a box; the tool's end stops it.
    void run();

    void showProgress(std::int32_t progress, std::u16string_view countText) override;
    void appendMessage(std::u16string_view text) override;
    void selectMessage(std::size_t index) override;
    void setStatusText(std::u16string_view text) override;
    void enableButtons(bool abortEnabled, bool closeEnabled) override;

private:
    static gboolean onTimer(gpointer self);

    userdata::ProgressController controller_;
    lumo::util::DialogGtk dialog_;
    GtkWidget* status_ = nullptr;
    GtkWidget* bar_ = nullptr;
    GtkListStore* messages_ = nullptr;
    GtkWidget* list_ = nullptr;
    GtkWidget* count_ = nullptr;
    GtkWidget* abort_ = nullptr;
    GtkWidget* close_ = nullptr;
    guint timer_ = 0;
};

}  // namespace tov5userdataman
