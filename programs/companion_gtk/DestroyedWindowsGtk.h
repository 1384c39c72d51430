#pragma once
// A window of the tool's that another X client destroys (a window manager's
// forced close, xkill on a dialog) goes as if the tool had closed it itself.
//
// Left to GDK, such a window would first lose its GdkWindow and with it the
// frame clock, and only then be destroyed by GTK: unmapping its widgets then
// takes back, from a frame clock no longer there, the work they had asked of
// it, and GTK complains (critical messages of GLib and GDK). The tool
// destroys the window at the server's notice instead, before GDK sees it.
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
