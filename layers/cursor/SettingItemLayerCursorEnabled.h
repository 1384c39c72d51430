#pragma once
// The player's switch "LayerCursorEnabled": on, layers show their own
// cursors; off, the arrow everywhere. It keeps no value of its own.

#include <memory>

#include "engine/settings/SettingItemBases.h"

namespace tov {

class LayerCursorManager;

class SettingItemLayerCursorEnabled final : public SettingItemBool {
public:
    // Once the manager is gone the item reads on and ignores writes.
    explicit SettingItemLayerCursorEnabled(std::weak_ptr<LayerCursorManager> manager);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    std::weak_ptr<LayerCursorManager> manager_;
};

}  // namespace tov
