#include "platform/sdl/X11WindowWatch.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lumo::core {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

std::mutex g_mutex;
std::vector<unsigned long> g_windows;  // XIDs whose errors the filter takes
XErrorHandler g_previous = nullptr;

// Set while an error goes down the chain of handlers from ours.
thread_local bool t_passingOn = false;

int filterErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        std::lock_guard lock(g_mutex);
        if (std::find(g_windows.begin(), g_windows.end(), error->resourceid) != g_windows.end()) return 0;
    }
    // A handler SDL sets after ours may keep ours as the one it hands errors
    // on to, while ours hands them to it: an error coming back round ends
    // here instead of going round until the stack runs out.
    if (t_passingOn || g_previous == nullptr) return 0;
    t_passingOn = true;
    const int result = g_previous(display, error);
    t_passingOn = false;
    return result;
}

void takeErrorsOf(::Window xid) {
    std::lock_guard lock(g_mutex);
    // XIDs may be reused by the server, but only after our own window is gone.
    if (g_windows.size() > 64) g_windows.erase(g_windows.begin());
    g_windows.push_back(xid);
}

bool x11Window(SDL_Window* window, Display*& display, ::Window& xid) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xid = info.info.x11.window;
    return true;
}

bool x11Window(SDL_Window* window, ::Window& xid) {
    Display* display = nullptr;
    return x11Window(window, display, xid);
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

// SDL shows and hides a window by waiting, on its own connection, for the
// window's map or unmap event. These stand in for events a destroyed window
// will never have; their event window is one SDL does not know, so where
// nothing waits they pass unnoticed.
void makeReleases(XEvent& map, XEvent& unmap, ::Window eventWindow, ::Window xid) {
    map = XEvent{};
    map.xmap.type = MapNotify;
    map.xmap.event = eventWindow;
    map.xmap.window = xid;
    unmap = XEvent{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.event = eventWindow;
    unmap.xunmap.window = xid;
}

// A hidden window made on SDL's connection: an event sent to it by another
// connection reaches SDL's.
struct WakeWindow {
    Display* display = nullptr;
    ::Window xid = 0;
};
WakeWindow g_wake;

::Window wakeWindowOf(Display* display) {
    if (g_wake.display != display) {
        // (SDL destroyed the previous one with its own display.)
        g_wake.display = display;
        g_wake.xid = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                   CopyFromParent, 0, nullptr);
        takeErrorsOf(g_wake.xid);
    }
    return g_wake.xid;
}

// One window's watch: a connection of its own on which the window's
// destruction is reported, read by a thread until the window is gone or the
// watch ends.
class Watch {
public:
    Watch(SDL_Window* window, ::Window xid, Display* own, ::Window wake)
        : window_(window), xid_(xid), own_(own), wake_(wake) {
        if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
        thread_ = std::thread([this] { run(); });
    }
    ~Watch() {
        if (stop_[1] >= 0) {
            const char byte = 0;
            while (write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
            }
        }
        thread_.join();
        for (const int fd : stop_)
            if (fd >= 0) close(fd);
        XCloseDisplay(own_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    SDL_Window* window() const { return window_; }
    ::Window xid() const { return xid_; }
    bool gone() const { return gone_; }
    void markGone() { gone_ = true; }

private:
    void run() {
        XSelectInput(own_, xid_, StructureNotifyMask);
        XWindowAttributes attributes;
        // Asked after selecting, so a destruction after the answer is reported.
        bool destroyed = !XGetWindowAttributes(own_, xid_, &attributes);
        while (!destroyed) {
            while (!destroyed && XPending(own_) > 0) {
                XEvent event;
                XNextEvent(own_, &event);
                destroyed = event.type == DestroyNotify && event.xdestroywindow.window == xid_;
            }
            if (destroyed) break;
            pollfd fds[2] = {{ConnectionNumber(own_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, stop_[0] >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP)) != 0) return;
        }
        // Marked first: the owner puts the releases back itself for a wait
        // that starts after these were read.
        gone_ = true;
        XEvent map, unmap;
        makeReleases(map, unmap, wake_, xid_);
        XSendEvent(own_, wake_, False, 0, &map);
        XSendEvent(own_, wake_, False, 0, &unmap);
        XFlush(own_);
    }

    SDL_Window* window_;
    ::Window xid_;
    Display* own_;
    ::Window wake_;
    int stop_[2] = {-1, -1};
    std::atomic<bool> gone_{false};
    std::thread thread_;
};

// Main thread only.
std::vector<std::unique_ptr<Watch>> g_watches;

Watch* findWatch(SDL_Window* window) {
    for (const auto& watch : g_watches)
        if (watch->window() == window) return watch.get();
    return nullptr;
}

bool isGone(SDL_Window* window) {
    const Watch* watch = findWatch(window);
    return watch && watch->gone();
}

}  // namespace

void prepareX11Watch() {
    // The watch threads use connections of their own.
    XInitThreads();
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
    Display* display = nullptr;
    ::Window xid;
    if (!runningX11() || !x11Window(window, display, xid)) return;
    installFilter();
    takeErrorsOf(xid);
    if (findWatch(window)) return;
    const ::Window wake = wakeWindowOf(display);
    XFlush(display);
    if (Display* own = XOpenDisplay(DisplayString(display)))
        g_watches.push_back(std::make_unique<Watch>(window, xid, own, wake));
}

void showWindow(SDL_Window* window) {
    if (!isGone(window)) SDL_ShowWindow(window);
}

void hideWindow(SDL_Window* window) {
    if (!isGone(window)) SDL_HideWindow(window);
}

void destroyWindow(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xid = 0;
    if (!x11Window(window, display, xid)) display = nullptr;
    const auto watch = std::find_if(g_watches.begin(), g_watches.end(),
                                    [&](const auto& w) { return w->window() == window; });
    // SDL hides a window it thinks shown before destroying it, and waits for
    // an unmap event that may have come and gone already.
    if (display && watch != g_watches.end() && (*watch)->gone()) {
        XEvent map, unmap;
        makeReleases(map, unmap, None, xid);
        map.xany.display = unmap.xany.display = display;
        XPutBackEvent(display, &map);
        XPutBackEvent(display, &unmap);
    }
    SDL_DestroyWindow(window);
    // The errors of requests that named a vanished window must arrive while the
    // filter is in place, not when SDL closes the display at exit.
    if (display) XSync(display, False);
    if (watch != g_watches.end()) g_watches.erase(watch);
}

bool isX11WindowDestroyed(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    ::Window xid;
    if (x.type != DestroyNotify || !x11Window(window, xid) || x.xdestroywindow.window != xid) return false;
    if (Watch* watch = findWatch(window)) watch->markGone();
    return true;
}

#else

void prepareX11Watch() {}
void watchX11Windows() {}
void watchX11Window(SDL_Window*) {}
void restoreX11ErrorFilter() {}
void showWindow(SDL_Window* window) { SDL_ShowWindow(window); }
void hideWindow(SDL_Window* window) { SDL_HideWindow(window); }
void destroyWindow(SDL_Window* window) { SDL_DestroyWindow(window); }
bool isX11WindowDestroyed(const SDL_Event&, SDL_Window*) { return false; }

#endif

}  // namespace lumo::core
