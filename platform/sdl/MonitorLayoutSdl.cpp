/*
 * Collects each display's bounds as left, top, right, bottom edges, skipping displays whose bounds
 * fail or are empty. The layout is empty when SDL video is down, and positions are marked as not
 * applying under the wayland driver.
 */
#include <SDL.h>

#include <cstring>

#include "platform/core/MonitorLayout.h"

namespace lumo::core {

MonitorLayout queryMonitorLayout() {
    MonitorLayout layout;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return layout;
    const char* driver = SDL_GetCurrentVideoDriver();
    layout.positionsApply = !(driver && std::strcmp(driver, "wayland") == 0);
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0) continue;
        layout.monitors.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    return layout;
}

}  // namespace lumo::core
