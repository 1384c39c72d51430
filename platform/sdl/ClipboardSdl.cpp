#include <SDL.h>

#include "platform/core/Clipboard.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/text/Utf8.h"

namespace lumo::util {

void setClipboardText(const std::u16string& text) {
    if (!core::initSdlVideo()) return;
    // The clipboard holds the text up to its first NUL, as a C string would.
    const std::u16string_view visible(text.c_str());
    SDL_SetClipboardText(lumo::text::utf16ToUtf8(visible).c_str());
}

bool getClipboardText(std::u16string& text) {
    if (!core::initSdlVideo() || !SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    text = lumo::text::utf8ToUtf16(utf8);
    SDL_free(utf8);
    return true;
}

}  // namespace lumo::util
