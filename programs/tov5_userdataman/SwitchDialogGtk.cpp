/*
 * Builds the save-folder switch dialog and binds it to SwitchController through SwitchControls.
 * show writes a SwitchControls into the three radios, the folder entry and the browse button, and
 * read builds one back from them. A radio toggle or a click on the browse button goes through
 * read, the controller and show in turn. OK hands read's result to controller_.ok, and the dialog
 * runs again until ok accepts it. While the dialog runs, message boxes open over it; the
 * destructor gives them back the parent window.
 */
#include "programs/tov5_userdataman/SwitchDialogGtk.h"

#include "platform/text/Utf8.h"
#include "programs/companion_gtk/BoxesGtk.h"
#include "programs/companion_gtk/LabelsGtk.h"
#include "programs/tov5_userdataman/ChoosersGtk.h"

namespace tov5userdataman {
namespace {

constexpr char kPrompt[] = "プログラムがセーブデータを読み書きする場所(フォルダ)を選択してください。\n\r";
constexpr char kNotice[] =
    "注意:\n\r・ここでの設定は本ツールとゲーム本体に影響します。\n\r・セーブデータの移動や削除は行いません。\n\r"
    "・切り替え前のフォルダにあるクリア状況データやセーブデータは残りますが使用されなくなります。\n\r"
    "・切り替え後のフォルダにクリア状況データやセーブデータがある場合はそれを使用するようになります。"
    "無い場合はインストール時の状態になります。\n\r・ここでの設定は現在のユーザーアカウントでのみ有効です。";

}  // namespace

SwitchDialogGtk::SwitchDialogGtk(GtkWindow* parent, const companion::CompanionContext& context,
                                 companion::BoxesGtk& boxes)
    : parent_(parent), boxes_(boxes), controller_(context, boxes, *this), dialog_(gtk_dialog_new()) {
    GtkWindow* window = dialog_.window();
    gtk_window_set_title(window, "セーブフォルダの切り替え");
    gtk_window_set_transient_for(window, parent);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    gtk_box_pack_start(GTK_BOX(box), companion::wrappedLabel(kPrompt), FALSE, FALSE, 0);

    const std::string userDataLabel = lumo::text::utf16ToUtf8(userdata::SwitchController::userDataFolderLabel());
    // The other two radios join userDataRadio_'s group, so exactly one of the three is active at a
    // time.
    userDataRadio_ = gtk_radio_button_new_with_label(nullptr, userDataLabel.c_str());
    programRadio_ = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(userDataRadio_),
                                                                "プログラムが置いてあるフォルダ");
    chosenRadio_ = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(userDataRadio_), "任意");
    for (GtkWidget* radio : {userDataRadio_, programRadio_, chosenRadio_}) {
        gtk_widget_set_margin_start(radio, 12);
        gtk_box_pack_start(GTK_BOX(box), radio, FALSE, FALSE, 0);
        // GTK emits toggled for the radio turned off as well as for the one turned on, so one
        // click calls onRadio twice.
        g_signal_connect(radio, "toggled", G_CALLBACK(&SwitchDialogGtk::onRadio), this);
    }

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_margin_start(row, 36);
    folder_ = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(folder_), 50);
    browse_ = gtk_button_new_with_label("変更...");
    g_signal_connect(browse_, "clicked", G_CALLBACK(&SwitchDialogGtk::onBrowse), this);
    gtk_box_pack_start(GTK_BOX(row), folder_, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), browse_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    GtkWidget* notice = companion::wrappedLabel(kNotice);
    gtk_widget_set_margin_top(notice, 8);
    gtk_box_pack_start(GTK_BOX(box), notice, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog_.dialog())), box, TRUE, TRUE, 0);

    gtk_dialog_add_button(dialog_.dialog(), "OK", GTK_RESPONSE_OK);
    gtk_dialog_add_button(dialog_.dialog(), "キャンセル", GTK_RESPONSE_CANCEL);
    gtk_dialog_set_default_response(dialog_.dialog(), GTK_RESPONSE_OK);
    gtk_widget_show_all(box);
}

// Gives the boxes back the window that parented this dialog, since run had moved them over this
// dialog.
SwitchDialogGtk::~SwitchDialogGtk() { boxes_.setParent(parent_); }

void SwitchDialogGtk::run() {
    show(controller_.open());
    boxes_.setParent(dialog_.window());
    // Cancel, Escape or the window's end leave the loop without calling ok, so nothing is
    // switched. An OK that ok refuses shows the dialog again, with the user's choices kept.
    while (dialog_.run() == GTK_RESPONSE_OK) {
        if (controller_.ok(read())) return;
    }
}

std::u16string SwitchDialogGtk::chooseFolder(std::u16string_view title) {
    return chooseExistingFolder(dialog_.window(), std::u16string(title));
}

void SwitchDialogGtk::show(const userdata::SwitchControls& controls) {
    // Setting the radios toggles them; what they would read back is not yet the whole state.
    showing_ = true;
    // Kind 1 is the chosen folder, 2 the user-data folder and 3 the program's folder. Any other
    // kind turns no radio on and leaves the active one as it is.
    if (controls.kind == 1) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(chosenRadio_), TRUE);
    if (controls.kind == 2) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(userDataRadio_), TRUE);
    if (controls.kind == 3) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(programRadio_), TRUE);
    gtk_entry_set_text(GTK_ENTRY(folder_), lumo::text::utf16ToUtf8(controls.folderText).c_str());
    gtk_widget_set_sensitive(folder_, controls.folderEnabled);
    gtk_widget_set_sensitive(browse_, controls.folderEnabled);
    showing_ = false;
}

userdata::SwitchControls SwitchDialogGtk::read() const {
    userdata::SwitchControls controls;
    // Exactly one of the three tests matches. folderEnabled is read back from the entry's
    // sensitivity, so updateEnables starts from what the screen shows.
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(chosenRadio_))) controls.kind = 1;
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(userDataRadio_))) controls.kind = 2;
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(programRadio_))) controls.kind = 3;
    controls.folderText = lumo::text::utf8ToUtf16(gtk_entry_get_text(GTK_ENTRY(folder_)));
    controls.folderEnabled = gtk_widget_get_sensitive(folder_);
    return controls;
}

// Runs for a toggle made by the user. updateEnables sets the folder's enables for the new kind,
// and show writes them back; the showing_ guard stops the toggles that show itself causes from
// coming back here.
void SwitchDialogGtk::onRadio(GtkToggleButton*, gpointer self) {
    auto* dialog = static_cast<SwitchDialogGtk*>(self);
    if (dialog->showing_) return;
    userdata::SwitchControls controls = dialog->read();
    userdata::SwitchController::updateEnables(controls);
    dialog->show(controls);
}

// browse may open chooseFolder and change the controls it is given. show then writes the changed
// controls back to the widgets.
void SwitchDialogGtk::onBrowse(GtkButton*, gpointer self) {
    auto* dialog = static_cast<SwitchDialogGtk*>(self);
    userdata::SwitchControls controls = dialog->read();
    dialog->controller_.browse(controls);
    // A dialog ended from outside while its chooser was open shows nothing more.
    if (dialog->dialog_.isGone()) return;
    dialog->show(controls);
}

}  // namespace tov5userdataman
