#include "platform/sdl/SdlVideo.h"

#include <SDL.h>

#include <string_view>

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/sdl/X11WindowWatch.h"

namespace lumo::core {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// SDL_VIDEODRIVER (or its hint) may list several drivers, comma-separated.
bool askedFor(const char* videoDriver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !videoDriver) return false;
    std::string_view rest(asked);
    for (;;) {
        const std::size_t comma = rest.find(',');
        if (sameName(rest.substr(0, comma), videoDriver)) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

bool drawsNowhere(const char* videoDriver) {
    if (!videoDriver) return false;
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (sameName(videoDriver, name)) return true;
    return false;
}

void keepSdlFromSignals() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

bool initSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    keepSdlFromSignals();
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
    // Without a display SDL falls back to a driver that draws nowhere.
    if (const char* driver = SDL_GetCurrentVideoDriver(); drawsNowhere(driver) && !askedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        log::write(log::kLevelError, u"%s", i18n::translate(kNoDisplayMessage));
        return false;
    }
    watchX11Windows();
    // SDL starts reading text at once; only a focused text field turns it on.
    SDL_StopTextInput();
    return true;
}

}  // namespace lumo::core
