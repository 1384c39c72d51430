// The companions' windows destroyed by another X client, on a real X server
// (run through XvfbGtkCheck.sh): a dialog of the tool's goes, and the dialogs
// over it with it, answered as destroyed but whole; a list of GTK's is taken
// down as GTK takes it down and opens again on a new window. Nothing of it
// draws a complaint from GTK, GDK or GLib.

// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include "platform/gtk/DialogGtk.h"
#include "platform/gtk/GtkStartUp.h"
#include "programs/companion_gtk/DestroyedWindowsGtk.h"
#include "tests/support/GtkTestLoop.h"
#include "tests/support/X11Tools.h"

namespace {

using lumo::util::DialogGtk;
using velmarin::test::GtkComplaints;
using velmarin::test::runGtkUntil;

Window xidOf(GtkWidget* window) { return gdk_x11_window_get_xid(gtk_widget_get_window(window)); }

// As a window manager's forced close does, from a connection of its own.
void destroyElsewhere(Window xid) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, xid);
    XSync(other, False);
    XCloseDisplay(other);
}

bool mapped(GtkWidget* widget) { return gtk_widget_get_mapped(widget) != FALSE; }

// A key pressed and released in the window of widget, for its focus, handed to
// GTK as the keyboard's event: what the key asks for (a list, a completion)
// takes that event and its device as the user's.
void pressKey(GtkWidget* widget, guint key) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(gtk_widget_get_toplevel(widget))));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = key;
    GdkKeymapKey* codes = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), key, &codes, &count) && count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(codes[0].keycode);
        event->key.group = static_cast<guint8>(codes[0].group);
    }
    g_free(codes);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    event->key.type = GDK_KEY_RELEASE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// The shown popup window of GTK's that is attached to widget; null when none is.
GtkWidget* popupOf(GtkWidget* widget) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !found; item = item->next)
        if (gtk_window_get_attached_to(GTK_WINDOW(item->data)) == widget && mapped(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    g_list_free(windows);
    return found;
}

// The popup's window destroyed from another client: the tool lets go of it
// and takes the popup down, its grab with it. Returns the window destroyed.
Window destroyPopupElsewhere(GtkWidget* popup) {
    g_object_ref(popup);
    const Window destroyed = xidOf(popup);
    destroyElsewhere(destroyed);
    // The grab the popup loses may take it down before the server's notice of
    // its window comes; the window is let go of at that notice.
    EXPECT_TRUE(runGtkUntil([&] { return !gtk_widget_get_realized(popup); }));
    EXPECT_FALSE(mapped(popup));
    EXPECT_EQ(gtk_grab_get_current(), nullptr) << "the popup kept its grab";
    g_object_unref(popup);
    return destroyed;
}

class X11DestroyedWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!lumo::util::initGtk()) return;
        // Once per process, as the tools do at their start.
        static const bool outlived = (companion::outliveWindowsDestroyedElsewhere(), true);
        (void)outlived;
    }
    void SetUp() override { ASSERT_TRUE(lumo::util::initGtk()) << velmarin::test::kNeedsX11; }

    // A shown toplevel window holding child.
    static GtkWidget* shownWindowWith(GtkWidget* child) {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_container_add(GTK_CONTAINER(window), child);
        gtk_widget_show_all(window);
        gtk_window_present(GTK_WINDOW(window));
        EXPECT_TRUE(runGtkUntil([&] { return mapped(window); }));
        return window;
    }
};

TEST_F(X11DestroyedWindowsTest, TheDialogsOverAWindowDestroyedElsewhereGoWithItAndStayWhole) {
    const GtkComplaints complaints;
    DialogGtk window(gtk_dialog_new());
    GtkWidget* entry = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(window.dialog())), entry, TRUE, TRUE, 0);
    gtk_widget_show_all(window.widget());
    ASSERT_TRUE(runGtkUntil([&] { return mapped(window.widget()); }));
    const Window xid = xidOf(window.widget());

    // A question over the window, which goes while the question waits.
    DialogGtk question(gtk_message_dialog_new(window.window(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK_CANCEL,
                                              "Reset every setting?"));
    g_signal_connect(question.widget(), "map-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer xid) -> gboolean {
                         destroyElsewhere(GPOINTER_TO_SIZE(xid));
                         return FALSE;
                     }),
                     GSIZE_TO_POINTER(xid));
    // An answer of the check's own ends a question that never goes.
    const guint hang = g_timeout_add_seconds(
        60,
        +[](gpointer question) -> gboolean {
            gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        },
        question.widget());
    EXPECT_EQ(question.run(), GTK_RESPONSE_NONE);
    g_source_remove(hang);
    EXPECT_TRUE(question.isGone());
    EXPECT_FALSE(gtk_widget_get_visible(question.widget()));
    EXPECT_TRUE(window.isGone());
    EXPECT_EQ(window.run(), GTK_RESPONSE_NONE);
    // Whole, though its window on the server is gone.
    gtk_entry_set_text(GTK_ENTRY(entry), "kept");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "kept");
    EXPECT_EQ(complaints.text(), "");
}

TEST_F(X11DestroyedWindowsTest, ADropDownListDestroyedElsewhereIsTakenDownAndOpensAgain) {
    const GtkComplaints complaints;
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* text : {"640 x 480", "800 x 600", "1024 x 768"})
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    GtkWidget* window = shownWindowWith(combo);
    // Opened as the user opens it, from the keyboard: GTK's menus want the
    // event that asked for them.
    gtk_widget_grab_focus(combo);
    auto open = [&] { pressKey(combo, GDK_KEY_space); };
    auto shown = [&] {
        gboolean on = FALSE;
        g_object_get(combo, "popup-shown", &on, nullptr);
        return on != FALSE;
    };

    open();
    GtkWidget* popup = nullptr;
    ASSERT_TRUE(runGtkUntil([&] { return (popup = popupOf(combo)) != nullptr; }));
    const Window first = destroyPopupElsewhere(popup);
    EXPECT_FALSE(shown());

    // Again, on a window of its own.
    open();
    ASSERT_TRUE(runGtkUntil([&] { return shown() && (popup = popupOf(combo)) != nullptr; }));
    EXPECT_NE(xidOf(popup), first);
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
    EXPECT_TRUE(runGtkUntil([&] { return !shown(); }));
    EXPECT_TRUE(mapped(window));
    EXPECT_EQ(complaints.text(), "");
    gtk_widget_destroy(window);
}

TEST_F(X11DestroyedWindowsTest, ACompletionListDestroyedElsewhereIsTakenDownAndOpensAgain) {
    const GtkComplaints complaints;
    GtkListStore* words = gtk_list_store_new(1, G_TYPE_STRING);
    for (const char* word : {"apple", "apricot", "banana"}) gtk_list_store_insert_with_values(words, nullptr, -1, 0, word, -1);
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(words));
    gtk_entry_completion_set_text_column(completion, 0);
    g_object_unref(words);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    g_object_unref(completion);
    GtkWidget* window = shownWindowWith(entry);
    // The list comes only for an entry that has the keyboard focus.
    gtk_widget_grab_focus(entry);
    ASSERT_TRUE(runGtkUntil([&] { return gtk_widget_has_focus(entry) != FALSE; }));

    // Typed: the list takes the device of the keys that asked for it.
    auto type = [&](guint key) { pressKey(entry, key); };
    type(GDK_KEY_a);
    type(GDK_KEY_p);
    GtkWidget* popup = nullptr;
    ASSERT_TRUE(runGtkUntil([&] { return (popup = popupOf(entry)) != nullptr; }));
    const Window first = destroyPopupElsewhere(popup);
    EXPECT_EQ(gtk_entry_get_completion(GTK_ENTRY(entry)), completion);

    type(GDK_KEY_BackSpace);
    ASSERT_TRUE(runGtkUntil([&] { return (popup = popupOf(entry)) != nullptr; }));
    EXPECT_NE(xidOf(popup), first);
    EXPECT_EQ(complaints.text(), "");
    gtk_widget_destroy(window);
}

}  // namespace
