#include "platform/sdl/X11WindowWatch.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumo::core {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

std::mutex g_mutex;
std::vector<unsigned long> g_windows;  // XIDs of the windows we created
XErrorHandler g_previous = nullptr;

int filterErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        std::lock_guard lock(g_mutex);
        if (std::find(g_windows.begin(), g_windows.end(), error->resourceid) != g_windows.end()) return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

bool x11Window(SDL_Window* window, ::Window& xid) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    xid = info.info.x11.window;
    return true;
}

// SDL installs its own handler while it sets up a window, so ours goes on top
// once the window exists.
void installFilter() {
    const XErrorHandler previous = XSetErrorHandler(filterErrors);
    if (previous != filterErrors) g_previous = previous;
}

bool runningX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

void prepareX11Watch() {
    // Installed before SDL opens its displays, the filter is also the handler
    // SDL falls back to and restores when it closes them at exit, when the
    // errors of its last requests arrive.
    installFilter();
}

void watchX11Windows() {
    if (!runningX11()) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}


void restoreX11ErrorFilter() {
    if (runningX11()) installFilter();
}

void watchX11Window(SDL_Window* window) {
    ::Window xid;
    if (!runningX11() || !x11Window(window, xid)) return;
    installFilter();
    std::lock_guard lock(g_mutex);
    // XIDs may be reused by the server, but only after our own window is gone.
    if (g_windows.size() > 64) g_windows.erase(g_windows.begin());
    g_windows.push_back(xid);
}

void destroyWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* display = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
    SDL_DestroyWindow(window);
    // The errors of requests that named a vanished window must arrive while the
    // filter is in place, not when SDL closes the display at exit.
    if (display) XSync(display, False);
}

bool isX11WindowDestroyed(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    ::Window xid;
    return x.type == DestroyNotify && x11Window(window, xid) && x.xdestroywindow.window == xid;
}

#else

void prepareX11Watch() {}
void watchX11Windows() {}
void watchX11Window(SDL_Window*) {}
void restoreX11ErrorFilter() {}
void destroyWindow(SDL_Window* window) { SDL_DestroyWindow(window); }
void destroyWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* display = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
    SDL_DestroyWindow(window);
    // The errors of requests that named a vanished window must arrive while the
    // filter is in place, not when SDL closes the display at exit.
    if (display) XSync(display, False);
}

bool isX11WindowDestroyed(const SDL_Event&, SDL_Window*) { return false; }

#endif

}  // namespace lumo::core
