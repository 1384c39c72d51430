#include "platform/sdl/MessageBoxSdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

bool isHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text) {
    // SDL would fall back to an X11 box even under a headless driver, which
    // would wait for a click nobody can give.
    if (isHeadlessDriver(SDL_GetCurrentVideoDriver()) || isHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER)) ||
        isHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) {
        return false;
    }
    const std::string title = text::utf16ToUtf8(caption);
    const std::string message = text::utf16ToUtf8(text);
    return SDL_ShowSimpleMessageBox(0, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace lumo::core
