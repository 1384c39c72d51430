#include "layers/manager/CommonLayerProperties.h"

#include "layers/manager/LayerValueConversions.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

void applyCommonLayerComponentValues(const CommonLayerComponentValues& values, lumo::imagecompo::InputableComponent& component) {
    if (values.visible) component.setPendingVisible(toFlag(*values.visible));
    if (values.x || values.y) {
        const std::int32_t x = values.x ? floorToInt32(*values.x) : component.getX();
        const std::int32_t y = values.y ? floorToInt32(*values.y) : component.getY();
        component.setPendingPosition(x, y);
    }
    if (values.mouseEnabled) component.setInputEnabled(toFlag(*values.mouseEnabled));
    if (values.mouseTransparent) component.setMouseTransparent(toFlag(*values.mouseTransparent));
    if (values.mouseTransparentSpecs)
        component.setIgnoredMouseKinds(static_cast<std::uint32_t>(floorToInt32(*values.mouseTransparentSpecs)));
    if (values.keyEnabled) component.setFocusable(toFlag(*values.keyEnabled));
    // setDepth re-sorts among the siblings, and only when the depth changed.
    if (values.z) component.setDepth(floorToInt32(*values.z));
}

}  // namespace tov
