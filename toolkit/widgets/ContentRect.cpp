/*
 * Geometry helpers that add and subtract in 64 bits and then saturate, so large bounds or insets
 * clamp to the int32 range instead of wrapping.
 */
#include "toolkit/widgets/ContentRect.h"

#include <cstdint>

#include "toolkit/text/TextRenderer.h"

namespace lumo::zaf {

Rect contentRect(UIComponent& component) {
    const Insets p = component.getPaddingInsets(component.getAvailableSize());
    const Rect& b = component.getBounds();
    return Rect{saturateToInt32(std::int64_t{b.x} + p.left), saturateToInt32(std::int64_t{b.y} + p.top),
                saturateToInt32(std::int64_t{b.width} - p.left - p.right),
                saturateToInt32(std::int64_t{b.height} - p.top - p.bottom)};
}

Size measureTextSize(TextRenderer* renderer, std::u16string_view text, std::int32_t layoutMode) {
    if (!renderer) return Size{};
    const Rect r = renderer->measureTextWithMode(text, layoutMode);
    // A measure of height 0 falls back to the font height, so the result keeps the height of one
    // line.
    return Size{r.width, r.height > 0 ? r.height : renderer->getFontHeight()};
}

}  // namespace lumo::zaf
