#include "tests/support/X11Tools.h"

// Kept apart: the X11 headers define macros (None, Bool) that clash with
// other headers.
#include <SDL_syswm.h>

namespace velmarin::test {

std::string x11WindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
    return std::to_string(info.info.x11.window);
}

}  // namespace velmarin::test
