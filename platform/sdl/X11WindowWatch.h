#pragma once
// Under X11 another client may destroy our window outright (a window
// manager's or a tool's forced close) instead of asking it to close. Xlib
// would then end the process on the first request that still names the
// window, and SDL, which waits for the map or unmap event of a window it
// shows or hides, would wait for good; these functions let the raw window
// notice the destruction and wind down as a destroyed window does.

#include <SDL.h>

namespace lumo::core {

// Called before SDL's video starts.
void prepareX11Watch();
// Called once SDL's video runs: asks SDL for the raw X11 events and installs
// the error filter. Does nothing under other video drivers.
void watchX11Windows();
// Puts the filter back on top after another toolkit (GTK) installed its own
// handler; the filter hands that handler every error it does not take.
void restoreX11ErrorFilter();
// Requests naming this window after it is gone are then not fatal, and a
// thread of its own watches for the window's destruction: it releases SDL
// from a wait for the window's map or unmap event that can no longer come.
void watchX11Window(SDL_Window* window);
// SDL_ShowWindow and SDL_HideWindow, skipped for a window known to be gone.
void showWindow(SDL_Window* window);
void hideWindow(SDL_Window* window);
// SDL_DestroyWindow, then the X11 errors it caused are taken and the
// window's watch ends.
void destroyWindow(SDL_Window* window);
// True when the event is the X11 destruction of this window.
bool isX11WindowDestroyed(const SDL_Event& event, SDL_Window* window);

}  // namespace lumo::core
