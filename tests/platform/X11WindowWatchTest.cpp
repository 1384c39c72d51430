// A window destroyed by another X client (as `xdotool windowclose` does)
// before, while or after it is shown: showing, hiding and destroying it end,
// and a wait for its map or unmap event is released. They run under Xvfb
// (see XvfbWindowCheck.sh) and fail elsewhere; a fault shows as a hang that
// the test's time limit ends.

// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <string>

#include "platform/sdl/X11WindowWatch.h"
#include "tests/support/X11Tools.h"

namespace {

using velmarin::test::onX11;
using velmarin::test::runCommand;
using velmarin::test::x11WindowId;

class X11WindowWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
        window_ = SDL_CreateWindow("watched", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr);
        lumo::core::watchX11Window(window_);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
        display_ = info.info.x11.display;
        xid_ = info.info.x11.window;
    }
    void TearDown() override {
        if (window_) lumo::core::destroyWindow(window_);
    }

    // Destroys the window from another client.
    void closeFromOutside() { runCommand("xdotool windowclose " + x11WindowId(window_) + " 2>/dev/null"); }

    // A loaded machine may take many seconds to pass an event on; the limit
    // only ends a wait for one that never comes.
    static constexpr auto kHang = std::chrono::seconds(60);

    // Reads events until the destruction arrives.
    bool destructionSeen() {
        const auto end = std::chrono::steady_clock::now() + kHang;
        while (std::chrono::steady_clock::now() < end) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (lumo::core::isX11WindowDestroyed(event, window_)) return true;
            SDL_Delay(10);
        }
        return false;
    }

    // What SDL does while it shows or hides a window: waits for the window's
    // event of the type.
    bool eventArrives(int type) {
        const auto end = std::chrono::steady_clock::now() + kHang;
        while (std::chrono::steady_clock::now() < end) {
            XEvent event;
            while (XPending(display_) > 0) {
                XNextEvent(display_, &event);
                if (event.type == type && event.xmap.window == xid_) return true;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return false;
    }

    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    ::Window xid_ = 0;
};

TEST_F(X11WindowWatchTest, AWindowDestroyedBeforeItIsShown) {
    closeFromOutside();
    EXPECT_TRUE(destructionSeen());
    lumo::core::showWindow(window_);
    lumo::core::hideWindow(window_);
    lumo::core::destroyWindow(window_);
    window_ = nullptr;
}

TEST_F(X11WindowWatchTest, AWindowDestroyedAfterItWasShown) {
    lumo::core::showWindow(window_);
    closeFromOutside();
    // Its unmap event is read here, before SDL destroys the window.
    EXPECT_TRUE(destructionSeen());
    lumo::core::destroyWindow(window_);
    window_ = nullptr;
}

TEST_F(X11WindowWatchTest, WaitsForTheMapAndUnmapEventsOfADestroyedWindowEnd) {
    closeFromOutside();
    EXPECT_TRUE(eventArrives(MapNotify));
    EXPECT_TRUE(eventArrives(UnmapNotify));
}

}  // namespace
