// The GTK dialogs' holder on a real X server (run through XvfbWindowCheck.sh):
// a dialog ended with its file chooser's work still pending is destroyed only
// once that work has run on it whole, and a dialog ended from outside answers
// as one destroyed but keeps its widgets for the code that holds it.

#include <gtest/gtest.h>

#include "platform/gtk/DialogGtk.h"
#include "platform/gtk/GtkStartUp.h"
#include "tests/support/GtkTestLoop.h"
#include "tests/support/X11Tools.h"

namespace {

using lumo::util::DialogGtk;
using velmarin::test::GtkComplaints;
using velmarin::test::runGtkUntil;

GtkWidget* fileChooserIn(GtkWidget* widget) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer found) {
                auto* chooser = static_cast<GtkWidget**>(found);
                if (!*chooser) *chooser = fileChooserIn(child);
            },
            &found);
    return found;
}

class X11DialogGtkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lumo::util::initGtk()) << velmarin::test::kNeedsX11; }
};

// The chooser's own file queries hold its widget until their answers come;
// on a busy machine they come after its timers. The check holds the widget
// in their place, and ends the dialog in the same turn of the loop as the
// proposed name is set, which arms the chooser's timer for that field.
TEST_F(X11DialogGtkTest, AChooserEndedWithItsWorkPendingIsDestroyedOnlyOnceThatWorkHasRun) {
    const GtkComplaints complaints;
    GtkWidget* window = nullptr;
    GtkWidget* chooser = nullptr;
    bool destroyed = false;
    {
        DialogGtk dialog(gtk_file_chooser_dialog_new("Save", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, nullptr));
        window = GTK_WIDGET(g_object_ref(dialog.widget()));
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                         &destroyed);
        gtk_widget_show(window);
        ASSERT_TRUE(runGtkUntil([&] { return gtk_widget_get_mapped(window) != FALSE; }));
        chooser = fileChooserIn(window);
        ASSERT_NE(chooser, nullptr);
        g_object_ref(chooser);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(window), "picture.bmp");
        ASSERT_NE(g_main_context_find_source_by_user_data(nullptr, chooser), nullptr)
            << "GTK's chooser no longer times the work after a change of its name field";
    }
    // Off the screen at once; destroyed, and its timer run, later.
    EXPECT_FALSE(gtk_widget_get_visible(window));
    EXPECT_EQ(DialogGtk::holderOf(GTK_WINDOW(window)), nullptr);
    EXPECT_TRUE(runGtkUntil(
        [&] { return destroyed && !g_main_context_find_source_by_user_data(nullptr, chooser); }));
    EXPECT_EQ(complaints.text(), "");
    g_object_unref(chooser);
    g_object_unref(window);
}

TEST_F(X11DialogGtkTest, ADialogEndedFromOutsideAnswersAsDestroyedAndKeepsItsWidgets) {
    const GtkComplaints complaints;
    GtkWidget* window = nullptr;
    {
        DialogGtk dialog(gtk_dialog_new());
        window = GTK_WIDGET(g_object_ref(dialog.widget()));
        GtkWidget* entry = gtk_entry_new();
        gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog.dialog())), entry, TRUE, TRUE, 0);
        gtk_widget_show_all(entry);
        // Ended while it runs, as at a notice of the X server's.
        g_idle_add(+[](gpointer holder) -> gboolean {
            static_cast<DialogGtk*>(holder)->endFromOutside();
            return G_SOURCE_REMOVE;
        },
                   &dialog);
        EXPECT_EQ(dialog.run(), GTK_RESPONSE_NONE);
        EXPECT_TRUE(dialog.isGone());
        EXPECT_TRUE(lumo::util::isDialogGone(dialog.window()));
        EXPECT_FALSE(gtk_widget_get_visible(window));
        // Its widgets are still there for the code that holds it.
        gtk_entry_set_text(GTK_ENTRY(entry), "kept");
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "kept");
        // A later run ends at once, the dialog not shown again; so does an
        // answer that comes between runs.
        gtk_dialog_response(dialog.dialog(), GTK_RESPONSE_OK);
        EXPECT_EQ(dialog.run(), GTK_RESPONSE_NONE);
        EXPECT_FALSE(gtk_widget_get_visible(window));
        EXPECT_EQ(DialogGtk::holderOf(dialog.window()), &dialog);
    }
    EXPECT_EQ(DialogGtk::holderOf(GTK_WINDOW(window)), nullptr);
    EXPECT_FALSE(lumo::util::isDialogGone(GTK_WINDOW(window)));
    EXPECT_EQ(complaints.text(), "");
    g_object_unref(window);
}

}  // namespace
