#pragma once
// For the checks that need a real X server: whether SDL runs on one, and
// running the X tools that look at it or act on it.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sdl/SdlVideo.h"

namespace velmarin::test {

// Why a check named X11* failed at its start: the plain run leaves these
// out, and their wrapper (an *XvfbCheck.sh beside the suite) runs them on Xvfb
// and fails when any of them did not run.
inline constexpr const char* kNeedsX11 = "needs an X server: run it through its Xvfb wrapper";

// True when SDL's video runs on the x11 driver (the suite was started with
// SDL_VIDEODRIVER=x11 under an X server).
inline bool onX11() {
    if (!lumo::core::initSdlVideo()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

// The X window id of an SDL window in decimal, as the X tools take it; empty
// when the window is no X window.
std::string x11WindowId(SDL_Window* window);

// Runs a shell command line and returns everything it wrote to its standard
// output (binary data included); empty when it could not be started.
inline std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace velmarin::test
