/*
 * Holds the setting items and moves their values to and from the game's settings key. load reads
 * each persistent item, lets the scenario's forced status for its key replace the default and
 * possibly lock it, then drops the locked items. save writes the remaining persistent items in one
 * batch. Kinds that are neither integer nor string are skipped by both.
 */
#include "engine/settings/UserSettingManager.h"

#include <algorithm>

#include "engine/shell/AppSettingsBase.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

bool inRange(const SettingItem& item, std::int32_t value) {
    return value >= item.getMin() && value <= item.getMax();
}

// The default becomes the forced DefaultValue, converted like a stored value, but only while it
// lies in the item's range. For example, with range 0..10 and current 5, a forced 20 leaves the
// default at 5. A stored value out of range also falls back, and setValue runs only on a real
// difference.
void loadInteger(SettingItem& item, AppSettingsBase& settings, const SecOptionMapPtr& forced, bool changeable) {
    const std::int32_t current = item.getValue();
    std::int32_t fallback = current;
    if (forced) fallback = item.valueOfStored(getOptionInt(forced, "DefaultValue", current));
    if (!inRange(item, fallback)) fallback = current;
    item.setDefaultValue(fallback);
    std::int32_t value = changeable ? item.valueOfStored(settings.readInt(item.getKey(), fallback)) : fallback;
    if (!inRange(item, value)) value = fallback;
    if (value != current) item.setValue(value);
}

void loadString(SettingItem& item, AppSettingsBase& settings, const SecOptionMapPtr& forced, bool changeable) {
    const std::u16string current = item.getStringValue();
    std::u16string fallback = current;
    // Strings get no range check: any forced or stored text is taken as it is.
    if (forced) fallback = getOptionString(forced, "DefaultValue", current);
    item.setDefaultString(fallback);
    const std::u16string value = changeable ? settings.readString(item.getKey(), fallback) : fallback;
    if (value != current) item.setStringValue(value);
}

}  // namespace

void UserSettingManager::addItem(std::shared_ptr<SettingItem> item) { items_.push_back(std::move(item)); }

std::shared_ptr<SettingItem> UserSettingManager::findItem(const std::u16string& id) const {
    for (const auto& item : items_)
        if (item && item->getId() == id) return item;
    return {};
}

void UserSettingManager::load(const SecReader& reader) {
    AppSettingsReader settings(reader);
    const SecOptionMapPtr forcedStatus = reader.getOptionMap("SettingItemForcedStatus");
    for (auto& item : items_) {
        if (!item || !item->isPersistent()) continue;
        const SecOptionMapPtr forced = forcedStatus ? castToOptionMap(forcedStatus->find(item->getKey())) : nullptr;
        const bool changeable = !forced || getOptionInt(forced, "Changeable", 1) != 0;
        if (SettingItem::isIntegerKind(item->getKind())) {
            loadInteger(*item, settings, forced, changeable);
        } else if (SettingItem::isStringKind(item->getKind())) {
            loadString(*item, settings, forced, changeable);
        }
        // Locked items are only nulled here and erased after the loop, so the range-for never
        // walks a vector that is shrinking.
        if (!changeable) item.reset();
    }
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

bool UserSettingManager::save(const SecReader& reader) {
    AppSettingsWriter settings(reader);
    // With no key open nothing is written, and finish then reports success only when the scenario
    // names no key.
    if (!settings.isOpen()) return settings.finish(reader);
    settings.beginBatch();
    for (const auto& item : items_) {
        if (!item || !item->isPersistent()) continue;
        if (SettingItem::isIntegerKind(item->getKind())) {
            settings.writeInt(item->getKey(), item->getValue());
        } else if (SettingItem::isStringKind(item->getKind())) {
            settings.writeString(item->getKey(), item->getStringValue());
        }
    }
    return settings.finish(reader);
}

}  // namespace tov
