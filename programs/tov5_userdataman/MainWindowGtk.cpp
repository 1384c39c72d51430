/*
 * Builds the save-data manager's main window as a GtkDialog and runs it as a loop of responses.
 * Each button carries a response number, and a click ends the dialog's run with that number. run
 * hands each response to MainController and then runs the dialog again. The controller calls back
 * through the MainDialogs overrides here to choose zip files and to open the switch and progress
 * dialogs over this window. boxes_ takes this window as its parent for the run and drops it in the
 * destructor.
 */
#include "programs/tov5_userdataman/MainWindowGtk.h"

#include "platform/gtk/SaveFileDialogGtk.h"
#include "platform/text/Utf8.h"
#include "programs/companion_gtk/BoxesGtk.h"
#include "programs/tov5_userdataman/ChoosersGtk.h"
#include "programs/tov5_userdataman/ProgressDialogGtk.h"
#include "programs/tov5_userdataman/SwitchDialogGtk.h"

namespace tov5userdataman {
namespace {

// The buttons' responses, numbered as the window's controls.
constexpr int kOpenFolder = 1018;
constexpr int kSwitchFolder = 1001;
constexpr int kBackUp = 1002;
constexpr int kRestore = 1003;
constexpr int kDelete = 1004;
constexpr int kExit = 2;

// The one clicked handler that every button shares. It reads back the number that addButton stored
// on the button and ends the dialog's current run with it.
void respond(GtkButton* button, gpointer dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "response")));
}

}  // namespace

MainWindowGtk::MainWindowGtk(const companion::CompanionContext& context, companion::BoxesGtk& boxes,
                             lumo::core::ExternalOpener& opener)
    : context_(context), boxes_(boxes), controller_(context, boxes, *this, opener), dialog_(gtk_dialog_new()) {
    GtkWindow* window = dialog_.window();
    gtk_window_set_title(window, "セーブデータ管理ツール");
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    GtkWidget* caption = gtk_label_new("現在のセーブフォルダ:");
    gtk_label_set_xalign(GTK_LABEL(caption), 0.0f);
    gtk_box_pack_start(GTK_BOX(box), caption, FALSE, FALSE, 0);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    folder_ = gtk_entry_new();
    gtk_editable_set_editable(GTK_EDITABLE(folder_), FALSE);
    gtk_entry_set_width_chars(GTK_ENTRY(folder_), 56);
    gtk_box_pack_start(GTK_BOX(row), folder_, TRUE, TRUE, 0);
    addButton(row, "開く", kOpenFolder);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);

    // The steps stand in one column at the right, "終了" apart below them.
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_halign(column, GTK_ALIGN_END);
    gtk_widget_set_margin_top(column, 14);
    // At least 200 pixels wide; the buttons fill the column's width, so all the step buttons come
    // out the same width.
    gtk_widget_set_size_request(column, 200, -1);
    addButton(column, "セーブフォルダの切り替え", kSwitchFolder);
    addButton(column, "セーブデータの待避", kBackUp);
    addButton(column, "セーブデータの復元", kRestore);
    addButton(column, "セーブデータの削除", kDelete);
    GtkWidget* exit = addButton(column, "終了", kExit);
    gtk_widget_set_margin_top(exit, 12);
    // 終了 is made the default and gets the focus, so Enter right after opening ends the tool
    // instead of starting a step.
    gtk_widget_set_can_default(exit, TRUE);
    gtk_box_pack_start(GTK_BOX(box), column, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog_.dialog())), box, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    gtk_widget_grab_default(exit);
    gtk_widget_grab_focus(exit);
}

// Clears the parent that run gave the boxes, so later boxes are not placed over the destroyed
// window.
MainWindowGtk::~MainWindowGtk() { boxes_.setParent(nullptr); }

GtkWidget* MainWindowGtk::addButton(GtkWidget* box, const char* label, int response) {
    GtkWidget* button = gtk_button_new_with_label(label);
    g_object_set_data(G_OBJECT(button), "response", GINT_TO_POINTER(response));
    g_signal_connect(button, "clicked", G_CALLBACK(respond), dialog_.widget());
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    return button;
}

// The folder field is filled before the first run. From this point on, message boxes open over
// this window.
void MainWindowGtk::run() {
    controller_.refreshFolder();
    showFolder();
    boxes_.setParent(dialog_.window());
    // Each step runs between two runs of the dialog; only the default branch leaves the loop.
    for (;;) {
        switch (dialog_.run()) {
            case kOpenFolder:
                controller_.openFolder();
                break;
            case kSwitchFolder:
                // Only the switch is followed by showFolder; the other steps leave the field as it
                // was.
                controller_.switchFolder();
                // A window that went meanwhile is closed: its widgets are left alone.
                if (!dialog_.isGone()) showFolder();
                break;
            case kBackUp:
                controller_.backUp();
                break;
            case kRestore:
                controller_.restore();
                break;
            case kDelete:
                controller_.remove();
                break;
            default:  // "終了", the close button, Escape, the window gone, the tool ending
                return;
        }
    }
}

std::u16string MainWindowGtk::chooseBackupZip() {
    return lumo::util::showSaveFileDialogOver(dialog_.window(), u"", u"名前を付けて保存", kZipFilterName, kZipExtension);
}

std::u16string MainWindowGtk::chooseRestoreZip() { return chooseExistingZip(dialog_.window()); }

// The switch and progress dialogs live only for their own run, parented to this window. Each call
// returns once its dialog is done.
void MainWindowGtk::runSwitchDialog() {
    SwitchDialogGtk dialog(dialog_.window(), context_, boxes_);
    dialog.run();
}

void MainWindowGtk::runProgressDialog(std::unique_ptr<userdata::Task> task, std::u16string title) {
    ProgressDialogGtk dialog(dialog_.window(), std::move(task), std::move(title), boxes_);
    dialog.run();
}

void MainWindowGtk::showFolder() {
    // Bytes of the path that are no UTF-8 show as U+FFFD; the controller keeps the path itself.
    gtk_entry_set_text(GTK_ENTRY(folder_), lumo::text::utf16ToUtf8(controller_.folder()).c_str());
}

}  // namespace tov5userdataman
