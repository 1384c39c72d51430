#include "platform/sdl/SdlVideo.h"

#include <SDL.h>

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/sdl/X11WindowWatch.h"

namespace lumo::core {

bool initSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The raw window decides what leaving the program does to full screen, and
    // closing the last window goes through WM_CLOSE like any other close.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Whether the screen saver may start is the screen-saver suppressor's choice.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    prepareX11Watch();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::write(log::kLevelError, u"SDL video could not be initialised: %S", SDL_GetError());
        return false;
    }
    watchX11Windows();
    // SDL starts reading text at once; only a focused text field turns it on.
    SDL_StopTextInput();
    return true;
}

}  // namespace lumo::core
