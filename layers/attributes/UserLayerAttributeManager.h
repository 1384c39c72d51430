#pragma once
// Layer properties that follow the player's settings. A binding sets one
// numbered property of one layer to a setting item's integer value times a
// factor, at once and again whenever the item changes, so a choice in the
// settings window drives what the layer shows. Each (layer, property) pair has
// at most one binding; a layer's bindings go when the layer goes. The manager
// observes exactly the items its bindings name, each once.
//
// A product that is not finite (a factor made with a zero denominator, or one
// too large) reaches the layer saturated to the int32 range, NaN as 0, so no
// layer is ever handed an infinity or a NaN from here.
//
// Saved record (no tag, little-endian): u32 count, then per binding the
// setting id (u32 unit count and that many UTF-16 units, at most 1,048,576),
// i32 layer id, i32 property index and the factor as an IEEE double. Loading
// binds each entry again, so one whose layer or setting is gone is dropped;
// the layers must be loaded first.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/SettingItemObservable.h"
#include "layers/manager/ManagedLayer.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class LayerManager;
class SettingItem;
class UserSettingManager;

class UserLayerAttributeManager final : public ContextHolder,
                                        public SettingItemObserver,
                                        public ManagedLayerDeleteListener {
public:
    struct Binding {
        std::u16string settingId;
        std::int32_t layerId = 0;
        std::int32_t propertyIndex = 0;
        double factor = 1.0;
    };

    // Both must outlive the manager, which listens to the layer manager's
    // deletions from here on.
    UserLayerAttributeManager(LayerManager& layers, UserSettingManager& settings);
    ~UserLayerAttributeManager() override;
    UserLayerAttributeManager(const UserLayerAttributeManager&) = delete;
    UserLayerAttributeManager& operator=(const UserLayerAttributeManager&) = delete;

    // Binds and applies at once. False, with nothing changed, when the pair is
    // bound already (its setting and factor stay), or the layer, its
    // animation target or an observable item of that id is missing.
    bool bind(const std::u16string& settingId, std::int32_t layerId, std::int32_t propertyIndex, double factor);
    void unbindLayer(std::int32_t layerId);
    void clearAll();
    // Sets every bound property whose setting still exists once more.
    void reapplyAll();

    const std::vector<Binding>& bindings() const { return bindings_; }
    // How many bindings use the setting; 0 when it is not observed.
    int settingUseCount(const std::u16string& settingId) const;

    void onSettingItemChanged(SettingItemObservable* item) override;
    void onLayerDeleted(int id, ManagedLayer*) override { unbindLayer(id); }

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A short or malformed record throws lumo::io::IOFormatException; the
    // bindings read before it stay.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override;

private:
    struct SettingUse {
        int count = 0;
        // The item observed, so it is left even after its manager forgot it.
        std::weak_ptr<SettingItem> item;
    };

    // One fewer binding of the setting; the last stops observing it.
    void releaseSetting(const std::u16string& settingId);
    void apply(const Binding& binding, std::int32_t value) const;

    LayerManager& layers_;
    UserSettingManager& settings_;
    std::vector<Binding> bindings_;
    std::map<std::u16string, SettingUse> settingUses_;
};

}  // namespace tov
