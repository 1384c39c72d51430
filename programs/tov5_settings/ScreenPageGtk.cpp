/*
 * Builds the page's widgets once, in the constructor, and keeps the ones the model reads and
 * writes. show puts a ScreenPageControls into the widgets. read gathers them back and lets
 * ScreenPageModel::updateEnables derive the enabled flags. showEnables greys the lists and the
 * radios to match those flags. Toggling either governing check box re-reads the page and
 * re-applies the enables, without going through the model's values. A radio that is never packed
 * lets the three visible stretch radios all be off.
 */
#include "programs/tov5_settings/ScreenPageGtk.h"

#include "platform/text/Utf8.h"

namespace tov5settings {
namespace {

// The notes below a check box and the rows it governs stand indented under it.
constexpr int kIndent = 24;

// Wrapped labels are capped at a natural width of 40 characters; the list names use no wrap.
GtkWidget* label(const char* text, bool wrap) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(widget), 40);
    }
    return widget;
}

// Returns the same widget so the call can sit inside a pack call.
GtkWidget* indented(GtkWidget* widget) {
    gtk_widget_set_margin_start(widget, kIndent);
    return widget;
}

// Every entry is removed first, so a second setLists replaces the entries instead of adding to
// them. Each text goes from UTF-16 to UTF-8, which GTK takes.
void fill(GtkWidget* combo, const std::vector<std::u16string>& texts) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    for (const std::u16string& text : texts)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), lumo::text::utf16ToUtf8(text).c_str());
}

bool isActive(GtkWidget* toggle) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE; }

void setActive(GtkWidget* toggle, bool on) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), on); }

}  // namespace

// The order of the pack calls is the order of the rows on the page, from top to bottom.
ScreenPageGtk::ScreenPageGtk() {
    page_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(page_), 12);
    GtkBox* page = GTK_BOX(page_);

    changeDisplayMode_ = gtk_check_button_new_with_label("全画面化時にモニタモードを切り替える。");
    gtk_box_pack_start(page, changeDisplayMode_, FALSE, FALSE, 0);
    gtk_box_pack_start(page,
                       indented(label("(切り替えに時間がかかったり、うまく切り替わらないことがありますが、"
                                      "描画処理にかかる負荷を低くできる場合があります)",
                                      true)),
                       FALSE, FALSE, 0);

    GtkWidget* modes = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    const char* const names[] = {"解像度", "色深度", "リフレッシュレート"};
    // Pointers to the fields let the loop create each combo straight into its member; row n pairs
    // names[n] with lists[n].
    GtkWidget** lists[] = {&resolution_, &depth_, &rate_};
    for (int row = 0; row < 3; ++row) {
        GtkWidget* name = label(names[row], false);
        // The names, and below them the warning, are collected so they grey out together with the
        // lists.
        listLabels_.push_back(name);
        *lists[row] = gtk_combo_box_text_new();
        gtk_grid_attach(GTK_GRID(grid), name, 0, row, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), *lists[row], 1, row, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(modes), grid, FALSE, FALSE, 0);
    GtkWidget* warning = label("※設定によっては、全画面化したとき画面に何も映らなくなることがあります。"
                               "そのような場合はAlt+Enterを押して全画面化を解除してからゲームを終了し、"
                               "本設定を元に戻してください。",
                               true);
    // Narrower than the 40 characters that label set, so the warning stays a column beside the
    // grid; packed with expand, it takes the rest of the row.
    gtk_label_set_max_width_chars(GTK_LABEL(warning), 24);
    gtk_widget_set_valign(warning, GTK_ALIGN_START);
    listLabels_.push_back(warning);
    gtk_box_pack_start(GTK_BOX(modes), warning, TRUE, TRUE, 0);
    gtk_box_pack_start(page, indented(modes), FALSE, FALSE, 6);

    fitScreen_ = gtk_check_button_new_with_label("全画面化時にゲーム画面の大きさを伸縮させる。 ");
    gtk_box_pack_start(page, fitScreen_, FALSE, FALSE, 0);
    gtk_box_pack_start(page,
                       indented(label("(モニタの解像度に合わせてゲーム画面を拡大・縮小できますが、"
                                      "描画処理にかかる負荷は高くなる場合があります)",
                                      true)),
                       FALSE, FALSE, 0);
    // The first radio starts the group, and the others join it through this widget.
    stretchKeepInside_ = gtk_radio_button_new_with_label(
        nullptr, "画面縦横比を維持して、モニタからはみ出ない最大の大きさにする。(推奨)");
    stretchCover_ = gtk_radio_button_new_with_label_from_widget(
        GTK_RADIO_BUTTON(stretchKeepInside_), "画面縦横比を維持して、モニタ全域を使う大きさにする。(はみ出る部分は見えません)");
    stretchIgnoreAspect_ = gtk_radio_button_new_with_label_from_widget(
        GTK_RADIO_BUTTON(stretchKeepInside_), "画面縦横比を無視して、モニタの大きさと同じにする。(画像がゆがむ場合があります)");
    for (GtkWidget* radio : {stretchKeepInside_, stretchCover_, stretchIgnoreAspect_})
        gtk_box_pack_start(page, indented(radio), FALSE, FALSE, 0);
    // Joins the same group but goes into no container. g_object_ref_sink takes the floating
    // reference, so the page holds this radio itself, and the destructor has to end it.
    stretchNone_ = g_object_ref_sink(gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(stretchKeepInside_)));

    windowResizable_ = gtk_check_button_new_with_label("ウィンドウサイズを変えられるようにする。");
    gtk_box_pack_start(page, windowResizable_, FALSE, FALSE, 12);

    // Only the two governing check boxes are watched, because no other widget changes what is
    // enabled.
    g_signal_connect(changeDisplayMode_, "toggled", G_CALLBACK(onCheckToggled), this);
    g_signal_connect(fitScreen_, "toggled", G_CALLBACK(onCheckToggled), this);
}

// Destroying the radio takes it out of its group; the unref then drops the reference taken by
// g_object_ref_sink. The other widgets go with page_'s container.
ScreenPageGtk::~ScreenPageGtk() {
    gtk_widget_destroy(stretchNone_);
    g_object_unref(stretchNone_);
}

// The combos take the texts in the order given, so a combo's index is the index of the same entry
// in the caller's list.
void ScreenPageGtk::setLists(const std::vector<std::u16string>& resolutions, const std::vector<std::u16string>& depths,
                             const std::vector<std::u16string>& rates) {
    fill(resolution_, resolutions);
    fill(depth_, depths);
    fill(rate_, rates);
}

void ScreenPageGtk::show(const ScreenPageControls& controls) {
    setActive(changeDisplayMode_, controls.changeDisplayMode);
    // An index of -1 leaves the combo with nothing selected.
    gtk_combo_box_set_active(GTK_COMBO_BOX(resolution_), controls.resolution);
    gtk_combo_box_set_active(GTK_COMBO_BOX(depth_), controls.depth);
    gtk_combo_box_set_active(GTK_COMBO_BOX(rate_), controls.rate);
    setActive(fitScreen_, controls.fitScreen);
    // Turning the hidden radio on turns the three visible ones off. Any flag that is set then
    // turns its radio on. If several flags are set, the last one wins, so stretchIgnoreAspect
    // beats the others.
    setActive(stretchNone_, true);
    if (controls.stretchKeepInside) setActive(stretchKeepInside_, true);
    if (controls.stretchCover) setActive(stretchCover_, true);
    if (controls.stretchIgnoreAspect) setActive(stretchIgnoreAspect_, true);
    setActive(windowResizable_, controls.windowResizable);
    // Uses the flags in controls as given, so the caller must already have set listsEnabled and
    // radiosEnabled.
    showEnables(controls);
}

// A combo with nothing selected reads as -1. The enabled flags are re-derived here, so they always
// match the check boxes that were read.
ScreenPageControls ScreenPageGtk::read() const {
    ScreenPageControls controls;
    controls.changeDisplayMode = isActive(changeDisplayMode_);
    controls.resolution = gtk_combo_box_get_active(GTK_COMBO_BOX(resolution_));
    controls.depth = gtk_combo_box_get_active(GTK_COMBO_BOX(depth_));
    controls.rate = gtk_combo_box_get_active(GTK_COMBO_BOX(rate_));
    controls.fitScreen = isActive(fitScreen_);
    controls.stretchKeepInside = isActive(stretchKeepInside_);
    controls.stretchCover = isActive(stretchCover_);
    controls.stretchIgnoreAspect = isActive(stretchIgnoreAspect_);
    controls.windowResizable = isActive(windowResizable_);
    ScreenPageModel::updateEnables(controls);
    return controls;
}

// Ignores which box was toggled: it re-reads the whole page and shows the enables that follow from
// it.
void ScreenPageGtk::onCheckToggled(GtkToggleButton*, gpointer self) {
    auto* page = static_cast<ScreenPageGtk*>(self);
    page->showEnables(page->read());
}

// The combos and all of listLabels_ follow listsEnabled, and the three visible radios follow
// radiosEnabled. The check boxes themselves always stay sensitive.
void ScreenPageGtk::showEnables(const ScreenPageControls& controls) {
    for (GtkWidget* widget : {resolution_, depth_, rate_}) gtk_widget_set_sensitive(widget, controls.listsEnabled);
    for (GtkWidget* widget : listLabels_) gtk_widget_set_sensitive(widget, controls.listsEnabled);
    for (GtkWidget* widget : {stretchKeepInside_, stretchCover_, stretchIgnoreAspect_})
        gtk_widget_set_sensitive(widget, controls.radiosEnabled);
}

}  // namespace tov5settings
