/*
 * Presents the cursor manager's enable switch as a boolean setting. It reads and writes the switch
 * through a weak reference and holds no value of its own.
 */
#include "layers/cursor/SettingItemLayerCursorEnabled.h"

#include "layers/cursor/LayerCursorManager.h"

namespace tov {

SettingItemLayerCursorEnabled::SettingItemLayerCursorEnabled(std::weak_ptr<LayerCursorManager> manager)
    : SettingItemBool(u"LayerCursorEnabled", {}), manager_(std::move(manager)) {}

bool SettingItemLayerCursorEnabled::getBool() const {
    const std::shared_ptr<LayerCursorManager> manager = manager_.lock();
    return !manager || manager->isEnabled();
}

void SettingItemLayerCursorEnabled::setBool(bool on) {
    // setEnabled ignores an unchanged value, so writing the current state does not choose the
    // cursor again.
    if (const std::shared_ptr<LayerCursorManager> manager = manager_.lock()) manager->setEnabled(on);
}

}  // namespace tov
