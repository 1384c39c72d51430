#include "toolkit/widgets/ContentRect.h"

#include <cstdint>

namespace lumo::zaf {

Rect contentRect(UIComponent& component) {
    const Insets p = component.getPaddingInsets(component.getAvailableSize());
    const Rect& b = component.getBounds();
    return Rect{saturateToInt32(std::int64_t{b.x} + p.left), saturateToInt32(std::int64_t{b.y} + p.top),
                saturateToInt32(std::int64_t{b.width} - p.left - p.right),
                saturateToInt32(std::int64_t{b.height} - p.top - p.bottom)};
}

}  // namespace lumo::zaf
