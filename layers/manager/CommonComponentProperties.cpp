/*
 * Applies the shared component properties 1 to 8 from optional values and reads them back as
 * doubles. Only the values present are applied. Integer properties go through floorToInt32.
 */
#include "layers/manager/CommonComponentProperties.h"

#include <cmath>

#include "image/Saturate.h"

namespace tov {

// The floor comes first, so -0.5 gives -1 rather than 0.
std::int32_t floorToInt32(double value) { return lumo::image::saturateToInt32(std::floor(value)); }

void applyCommonComponentProperties(lumo::imagecompo::InputableComponent& component,
                                    const CommonComponentValues& values) {
    // The binding follows the field order of CommonComponentValues; the first field (IMAGE) is not
    // used here.
    const auto& [unused, x, y, z, visible, mouseEnabled, mouseTransparent, specs, keyEnabled] = values;
    (void)unused;
    if (visible) component.setPendingVisible(*visible != 0.0);
    // A position is set when either coordinate is given; the missing one keeps the component's
    // current value.
    if (x || y)
        component.setPendingPosition(x ? floorToInt32(*x) : component.getX(), y ? floorToInt32(*y) : component.getY());
    if (mouseEnabled) component.setInputEnabled(*mouseEnabled != 0.0);
    if (mouseTransparent) component.setMouseTransparent(*mouseTransparent != 0.0);
    if (keyEnabled) component.setFocusable(*keyEnabled != 0.0);
    // The floored value's bits are used as a mask: -1 becomes 0xFFFFFFFF, which sets every bit.
    if (specs) component.setIgnoredMouseKinds(static_cast<std::uint32_t>(floorToInt32(*specs)));
    // setDepth re-sorts the parent's children when the depth changed.
    if (z) component.setDepth(floorToInt32(*z));
}

// Gives nullopt for 0 and for anything above 8, leaving those to the caller.
std::optional<double> commonComponentProperty(const lumo::imagecompo::InputableComponent& component, int index) {
    switch (index) {
        case 1: return component.getX();
        case 2: return component.getY();
        case 3: return component.getDepth();
        case 4: return component.isVisible() ? 1.0 : 0.0;
        case 5: return component.isInputEnabled() ? 1.0 : 0.0;
        case 6: return component.isMouseTransparent() ? 1.0 : 0.0;
        // The mask as the int32 it was set from.
        case 7: return static_cast<std::int32_t>(component.getIgnoredMouseKinds());
        case 8: return component.isFocusable() ? 1.0 : 0.0;
        default: return std::nullopt;
    }
}

}  // namespace tov
