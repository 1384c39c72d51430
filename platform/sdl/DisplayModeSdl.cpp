/*
 * Wraps SDL's per-index display queries (name, bounds, desktop mode, mode list) and turns SDL
 * modes into the shared DisplayMode form through fromSdl. chooseDisplayMode passes the desktop
 * mode and the mode list to chooseDisplayModeFrom, which picks the mode for a requested size. A
 * failed query gives an empty, zeroed or shortened result rather than an error.
 */
#include "platform/sdl/DisplayModeSdl.h"

#include "platform/text/Utf8.h"

namespace lumo::core {

namespace {

// The fields are unsigned, so negative sizes and an unknown refresh rate become 0. For example, a
// 1920x1080 mode in a 4-byte format gives 32 bits.
DisplayMode fromSdl(const SDL_DisplayMode& mode) {
    return DisplayMode{static_cast<std::uint32_t>(mode.w > 0 ? mode.w : 0),
                       static_cast<std::uint32_t>(mode.h > 0 ? mode.h : 0),
                       static_cast<std::uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0),
                       // As Windows counts them: 32 for the padded 24-bit formats.
                       static_cast<std::uint32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8u};
}

}  // namespace

std::u16string getMonitorDeviceName(int display) {
    const char* name = SDL_GetDisplayName(display);
    return name ? text::utf8ToUtf16(name) : std::u16string();
}

SDL_Rect getMonitorRect(int display) {
    SDL_Rect rect{};
    // On failure the rect is reset, so callers see all zero rather than whatever SDL left in it.
    if (SDL_GetDisplayBounds(display, &rect) != 0) rect = SDL_Rect{};
    return rect;
}

DisplayMode getRegistryDisplayMode(int display) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
    return fromSdl(mode);
}

std::vector<DisplayMode> enumerateDisplayModes(int display) {
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // A failed query ends the list there, and the modes read before it are kept.
        if (SDL_GetDisplayMode(display, i, &mode) != 0) break;
        // Drivers that cannot change modes list one of zero size.
        if (mode.w <= 0 || mode.h <= 0) continue;
        modes.push_back(fromSdl(mode));
    }
    return modes;
}

bool chooseDisplayMode(DisplayMode& out, std::uint32_t width, std::uint32_t height, int display) {
    const std::vector<DisplayMode> modes = enumerateDisplayModes(display);
    // chosen is empty when no mode fits, and out is then left unchanged.
    const auto chosen = chooseDisplayModeFrom(getRegistryDisplayMode(display), modes, width, height);
    if (!chosen) return false;
    out = *chosen;
    return true;
}

}  // namespace lumo::core
