/*
 * Writes whichever of the common properties 1 to 8 a value set gives onto a layer's input-capable
 * component, and reads the component's state for those indexes back as doubles, so a value written
 * through one path can be read through the other.
 */
#include "layers/manager/CommonLayerProperties.h"

#include "layers/manager/LayerValueConversions.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

void applyCommonLayerComponentValues(const CommonLayerComponentValues& values, lumo::imagecompo::InputableComponent& component) {
    if (values.visible) component.setPendingVisible(toFlag(*values.visible));
    // Either coordinate alone moves the component: the missing one comes from getX or getY, so a
    // set giving only X keeps the current Y in the pending position.
    if (values.x || values.y) {
        const std::int32_t x = values.x ? floorToInt32(*values.x) : component.getX();
        const std::int32_t y = values.y ? floorToInt32(*values.y) : component.getY();
        component.setPendingPosition(x, y);
    }
    if (values.mouseEnabled) component.setInputEnabled(toFlag(*values.mouseEnabled));
    if (values.mouseTransparent) component.setMouseTransparent(toFlag(*values.mouseTransparent));
    // The value goes through int32 before uint32, so an int32 of -1 becomes a mask with all 32
    // bits set.
    if (values.mouseTransparentSpecs)
        component.setIgnoredMouseKinds(static_cast<std::uint32_t>(floorToInt32(*values.mouseTransparentSpecs)));
    if (values.keyEnabled) component.setFocusable(toFlag(*values.keyEnabled));
    // setDepth re-sorts among the siblings, and only when the depth changed.
    if (values.z) component.setDepth(floorToInt32(*values.z));
}

std::optional<double> commonComponentProperty(const lumo::imagecompo::InputableComponent& component, int index) {
    switch (index) {
        case kPropX: return component.getX();
        case kPropY: return component.getY();
        case kPropZ: return component.getDepth();
        case kPropVisible: return component.isVisible() ? 1.0 : 0.0;
        case kPropMouseEnabled: return component.isInputEnabled() ? 1.0 : 0.0;
        case kPropMouseTransparent: return component.isMouseTransparent() ? 1.0 : 0.0;
        // The mask as the int32 it was set from.
        case kPropMouseTransparentSpecs: return static_cast<std::int32_t>(component.getIgnoredMouseKinds());
        case kPropKeyEnabled: return component.isFocusable() ? 1.0 : 0.0;
        // Indexes outside 1 to 8, such as 0 or 9, are not component state and give an empty
        // result.
        default: return std::nullopt;
    }
}

}  // namespace tov
