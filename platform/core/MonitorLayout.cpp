/*
 * Hit tests against half-open monitor rectangles; with no monitors both give false.
 */
#include "platform/core/MonitorLayout.h"

namespace lumo::core {

bool MonitorLayout::touchesMonitor(const MonitorRect& r) const {
    for (const MonitorRect& m : monitors) {
        // Edges that only meet do not overlap: a rectangle starting at x 1920 misses a monitor
        // spanning 0 to 1920.
        if (r.left < m.right && m.left < r.right && r.top < m.bottom && m.top < r.bottom) return true;
    }
    return false;
}

bool MonitorLayout::onMonitor(std::int32_t x, std::int32_t y) const {
    for (const MonitorRect& m : monitors) {
        if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) return true;
    }
    return false;
}

}  // namespace lumo::core
