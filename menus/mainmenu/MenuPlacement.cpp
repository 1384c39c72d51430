/*
 * Pure rectangle arithmetic for placing the menu at the pointer and submenus beside their buttons,
 * done in 64 bits and saturated back to 32.
 */
#include "menus/mainmenu/MenuPlacement.h"

#include <algorithm>
#include <cstdint>

namespace tov::mainmenu {
namespace {

// start kept inside [low, low + room), the far edge winning.
std::int64_t keepInside(std::int64_t start, std::int64_t size, std::int64_t low, std::int64_t room) {
    // Example: start 90, size 30, low 0, room 100 gives 70; a size larger than the room leaves
    // start below low.
    start = std::max(start, low);
    if (start + size > low + room) start = low + room - size;
    return start;
}

}  // namespace

lumo::imagecompo::Point subMenuPosition(const lumo::Rect& button, const lumo::Rect& area, const lumo::Rect& panel) {
    const std::int64_t bx = button.x, by = button.y, bw = button.width, bh = button.height;
    const std::int64_t w = panel.width, h = panel.height;
    std::int64_t x = bx + bw + panel.x;
    // Flips left only when the right side overflows and the left side fits.
    if (x + w > area.right() && bx - w >= area.x) x = bx - w;
    std::int64_t y = by + panel.y;
    // Bottom-aligned with the button only when the top placement overflows and this one fits.
    if (y + h > area.bottom() && by + bh - h >= area.y) y = by + bh - h;
    x = keepInside(x, w, area.x, area.width);
    y = keepInside(y, h, area.y, area.height);
    return {lumo::saturateToInt32(x), lumo::saturateToInt32(y)};
}

lumo::imagecompo::Point popupPosition(std::int32_t x, std::int32_t y, const lumo::Rect& window,
                                      const lumo::Rect& parent, bool absolute) {
    if (absolute) return {window.x, window.y};
    const std::int64_t px = keepInside(std::int64_t{x} + window.x, window.width, parent.x, parent.width);
    const std::int64_t py = keepInside(std::int64_t{y} + window.y, window.height, parent.y, parent.height);
    return {lumo::saturateToInt32(px), lumo::saturateToInt32(py)};
}

}  // namespace tov::mainmenu
