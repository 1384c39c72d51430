#pragma once
// Clearing every stored setting of the game, those made inside the game
// included: its settings key goes with all keys below it. Other games keep
// theirs, each in a file of its own.

#include <string_view>

#include "platform/util/SettingsFile.h"

namespace companion {
struct CompanionContext;
}

namespace tov5settings {

// Removes the game's key "SOFTWARE\<manufacturer>\<application>", or only its
// category key when the scenario names one. True when nothing of it is left;
// false without a manufacturer or application, or when the file cannot be
// changed.
bool resetAllSettings(const companion::CompanionContext& context);

// Removes the key keyPath (with its root, "HKEY_CURRENT_USER\...") and every
// key below it from the file, in one locked, atomic change. A file that does
// not exist holds nothing to remove.
bool deleteSettingsKeyTree(const lumo::util::SettingsFile& file, std::u16string_view keyPath);

}  // namespace tov5settings
