#pragma once
// The monitors of the desktop and the size of a window frame, for checking
// that a remembered window position is still visible.

#include <cstdint>
#include <vector>

namespace lumo::core {

struct MonitorRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;   // exclusive
    std::int32_t bottom = 0;  // exclusive
};

struct MonitorLayout {
    std::vector<MonitorRect> monitors;
    std::int32_t frameX = 4;   // width of the side frame
    std::int32_t frameY = 4;   // height of the top frame below the caption
    std::int32_t caption = 23; // height of the caption strip
    // False where the display server places windows itself (Wayland): a stored
    // position is then never applied.
    bool positionsApply = true;

    // True when the rectangle overlaps a monitor.
    bool touchesMonitor(const MonitorRect& rect) const;
    // True when the point lies on a monitor.
    bool onMonitor(std::int32_t x, std::int32_t y) const;
};

// The layout of the running video driver; no monitors when video is not up.
MonitorLayout queryMonitorLayout();

}  // namespace lumo::core
