#include "platform/sdl/X11DisplayLoss.h"

#include <cstdlib>

#include "platform/log/Log.h"

// After the project's headers: Xlib's macros (None, Bool, Status) clash with their names.
#include <SDL_syswm.h>

namespace lumo::core {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
int onLostDisplay(Display*) {
    // A warning: an error would be shown in a box, on the server that went.
    log::write(log::kLevelWarning, u"The connection to the X server was lost; the program ends.");
    std::_Exit(1);
}
#endif

}  // namespace

void endOnLostDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(&onLostDisplay);
#endif
}

}  // namespace lumo::core
