#pragma once
// Every setting item of the game, in registration order: found by identifier
// for the scenario and the settings window, loaded from the game's settings
// key once at start (applying the scenario's "SettingItemForcedStatus") and
// saved there once at exit. Main thread only.

#include <memory>
#include <vector>

#include "engine/settings/SettingItem.h"

namespace tov {

class SecReader;

class UserSettingManager {
public:
    UserSettingManager() = default;
    virtual ~UserSettingManager() = default;
    UserSettingManager(const UserSettingManager&) = delete;
    UserSettingManager& operator=(const UserSettingManager&) = delete;

    void addItem(std::shared_ptr<SettingItem> item);
    // The first item whose identifier is exactly id; empty when none.
    std::shared_ptr<SettingItem> findItem(const std::u16string& id) const;
    const std::vector<std::shared_ptr<SettingItem>>& getItems() const { return items_; }

    // Items the scenario forces ("Changeable" 0) take their default and leave
    // the manager; they are neither shown nor saved afterwards.
    void load(const SecReader& reader);
    // Writes every persistent item, changed or not, in one replacement of the
    // settings file; false when that failed (see AppSettingsWriter::finish).
    bool save(const SecReader& reader);

private:
    std::vector<std::shared_ptr<SettingItem>> items_;
};

}  // namespace tov
