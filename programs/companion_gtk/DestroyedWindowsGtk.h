#pragma once
// A window of the tool's that another X client destroys (a window manager's
// forced close, xkill on a dialog) goes as if the tool had closed it itself,
// and so do the windows that belong to it.
//
// Left to GDK, such a window would lose its GdkWindow under GTK, which would
// go on using it (critical messages of GLib, GDK and GTK); destroyed at the
// server's notice, it would take its widgets away under the code that runs
// it, and GTK's own popups and lists under GTK's code. The tool ends it at
// the server's notice instead, before GDK sees it, and lets go of the window
// it had on the server, without destroying any widget:
// - a dialog of the tool's (its main window, a dialog, a box, a chooser) is
//   ended from outside: gone and hidden, its run answered with
//   GTK_RESPONSE_NONE, its widgets whole until its holder lets go of it;
// - a popup of GTK's (a menu or a drop-down list, a completion list, a tool
//   tip) is taken down as GTK takes it down, and shown again on a new window
//   the next time it is asked for; GTK's own dialogs are hidden, which ends
//   them.
// Every window that belongs to the one destroyed (transient for it, or
// attached to a widget of it) goes first, in the same way: the dialogs over a
// main window go with it, as do the lists open in it.
//
// The window's requests still in flight are answered with errors about a
// window or drawable that no longer exists. GTK ends the program on any X
// error it has not trapped; the tool goes on instead, as it does when the
// window is destroyed while it idles.

namespace companion {

// Main thread, once GTK is up; does nothing off X11. From here on GDK's
// handler takes every X error, those of other connections (SDL's) too, which
// it passes over: nothing may put a handler of its own in its place, or GDK
// warns at its next trap.
void outliveWindowsDestroyedElsewhere();

}  // namespace companion
