/*
 * Keeps a list of bindings and, per setting id, a count of the bindings that use it together with
 * the observed item. The first use of an id starts observing its item and releasing the last use
 * stops it. Item changes, bind and afterLoad all set values through apply. Layer deletions reach
 * unbindLayer through the listener registered in the constructor.
 */
#include "layers/attributes/UserLayerAttributeManager.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "image/Saturate.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerRecord.h"
#include "platform/io/StreamReadWrite.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

UserLayerAttributeManager::UserLayerAttributeManager(LayerManager& layers, UserSettingManager& settings)
    : layers_(layers), settings_(settings) {
    layers_.addDeleteListener(this);
}

UserLayerAttributeManager::~UserLayerAttributeManager() { clearAll(); }

bool UserLayerAttributeManager::bind(const std::u16string& settingId, std::int32_t layerId,
                                     std::int32_t propertyIndex, double factor) {
    // Checked before any lookup, so a refused duplicate touches neither the layer nor the setting.
    const bool bound = std::any_of(bindings_.begin(), bindings_.end(), [&](const Binding& b) {
        return b.layerId == layerId && b.propertyIndex == propertyIndex;
    });
    if (bound) return false;
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(layerId);
    if (!layer || !layer->animationTarget()) return false;
    const std::shared_ptr<SettingItem> item = settings_.findItem(settingId);
    auto* observable = dynamic_cast<SettingItemObservable*>(item.get());
    if (!observable) return false;

    SettingUse& use = settingUses_[settingId];
    // Only the first binding of an id registers the observer; later ones just raise the count, so
    // three bindings of one id give count 3 and one registration.
    if (++use.count == 1) {
        use.item = item;
        observable->addObserver(this);
    }
    Binding binding{settingId, layerId, propertyIndex, factor};
    // Applied before the binding is stored, so the layer shows the setting's current value at
    // once.
    apply(binding, item->getValue());
    bindings_.push_back(std::move(binding));
    return true;
}

void UserLayerAttributeManager::unbindLayer(std::int32_t layerId) {
    // One release per removed binding: a layer with two bindings to the same setting lowers that
    // setting's count by two.
    for (const Binding& binding : bindings_)
        if (binding.layerId == layerId) releaseSetting(binding.settingId);
    std::erase_if(bindings_, [&](const Binding& b) { return b.layerId == layerId; });
}

void UserLayerAttributeManager::clearAll() {
    for (const Binding& binding : bindings_) releaseSetting(binding.settingId);
    bindings_.clear();
    settingUses_.clear();
}

void UserLayerAttributeManager::releaseSetting(const std::u16string& settingId) {
    const auto it = settingUses_.find(settingId);
    if (it == settingUses_.end()) return;
    // A count still at 1 or more keeps observing; the item is left only once no binding uses the
    // id.
    if (--it->second.count >= 1) return;
    // The weak pointer may have expired with the item; then no observer is removed and only the
    // entry is erased.
    if (const std::shared_ptr<SettingItem> item = it->second.item.lock())
        if (auto* observable = dynamic_cast<SettingItemObservable*>(item.get())) observable->removeObserver(this);
    settingUses_.erase(it);
}

int UserLayerAttributeManager::settingUseCount(const std::u16string& settingId) const {
    const auto it = settingUses_.find(settingId);
    return it == settingUses_.end() ? 0 : it->second.count;
}

void UserLayerAttributeManager::apply(const Binding& binding, std::int32_t value) const {
    // The layer is found afresh each time, so a binding can never reach a
    // target that went with its layer.
    lumo::animation::AnimationTargetElement* target = layers_.findAnimationTarget(binding.layerId);
    if (!target) return;
    // Example: value 3 with factor 0.5 hands 1.5 to the layer; the product is not rounded here.
    double product = value * binding.factor;
    if (!std::isfinite(product)) product = lumo::image::saturateToInt32(product);
    target->setProperty(binding.propertyIndex, product);
    // update follows every set, so the layer acts on the value at once.
    target->update();
}

void UserLayerAttributeManager::reapplyAll() {
    // Items are looked up again by id, so a binding whose setting is gone is skipped.
    for (const Binding& binding : bindings_)
        if (const std::shared_ptr<SettingItem> item = settings_.findItem(binding.settingId))
            apply(binding, item->getValue());
}

void UserLayerAttributeManager::onSettingItemChanged(SettingItemObservable* observable) {
    const auto* item = dynamic_cast<const SettingItem*>(observable);
    if (!item || !item->getId()) return;
    const std::u16string id = item->getId();
    const std::int32_t value = item->getValue();
    for (const Binding& binding : bindings_)
        if (binding.settingId == id) apply(binding, value);
}

bool UserLayerAttributeManager::reset() {
    clearAll();
    return true;
}

void UserLayerAttributeManager::save(lumo::io::OutputStream& out) {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(bindings_.size()));
    for (const Binding& binding : bindings_) {
        lumo::io::writeWString(out, binding.settingId);
        lumo::io::writeInt32(out, binding.layerId);
        lumo::io::writeInt32(out, binding.propertyIndex);
        // The factor's bits are written unchanged, so load restores the same double, infinities
        // and NaN included.
        lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(binding.factor));
    }
}

bool UserLayerAttributeManager::load(lumo::io::InputStream& in) {
    // Each entry is read when its bytes are there; the count reserves nothing.
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::u16string settingId = readLayerRecordWString(in);
        const std::int32_t layerId = lumo::io::readInt32(in);
        const std::int32_t propertyIndex = lumo::io::readInt32(in);
        const double factor = std::bit_cast<double>(lumo::io::readInt64(in));
        // bind's result is ignored: for a duplicate pair the first entry stays, and entries whose
        // layer or setting is missing are dropped without notice.
        bind(settingId, layerId, propertyIndex, factor);
    }
    return true;
}

bool UserLayerAttributeManager::afterLoad() {
    // The layers' own records may have set the bound properties since.
    reapplyAll();
    return true;
}

}  // namespace tov
