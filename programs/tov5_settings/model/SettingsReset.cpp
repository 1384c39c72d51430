/*
 * Clears the game's key tree in its per-user settings file. resetAllSettings builds the key path
 * from the context and passes it to deleteSettingsKeyTree, which removes, in one update of the
 * file, each key whose path equals that path or lies below it.
 */
#include "programs/tov5_settings/model/SettingsReset.h"

#include <algorithm>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/util/RegFile.h"
#include "programs/companion/CompanionContext.h"

namespace tov5settings {
namespace {

// True for root itself or for a key under it, with names compared by regNamesEqual. The backslash
// check after the prefix keeps a root ending in "Game" from also matching a sibling ending in
// "Game2".
bool isInTree(std::u16string_view path, std::u16string_view root) {
    if (path.size() < root.size() || !lumo::util::regNamesEqual(path.substr(0, root.size()), root)) return false;
    return path.size() == root.size() || path[root.size()] == u'\\';
}

}  // namespace

bool resetAllSettings(const companion::CompanionContext& context) {
    if (context.manufacturer.empty() || context.application.empty()) return false;
    const auto file = lumo::util::SettingsFile::user(context.manufacturer, context.application);
    if (!file) return false;
    // With manufacturer M, application A and category C, the key is
    // HKEY_CURRENT_USER\SOFTWARE\M\A\C. Without a category, the whole application key goes.
    std::u16string key = u"HKEY_CURRENT_USER\\SOFTWARE\\" + context.manufacturer + u'\\' + context.application;
    if (!context.category.empty()) key += u'\\' + context.category;
    return deleteSettingsKeyTree(*file, key);
}

bool deleteSettingsKeyTree(const lumo::util::SettingsFile& file, std::u16string_view keyPath) {
    if (keyPath.empty()) return false;
    // Asking first keeps a reset of a game that never stored anything from
    // making its settings folder.
    if (!lumo::io::fs::exists(file.path())) return true;
    return file.update([keyPath](lumo::util::RegFile& content) {
        const auto removed = std::erase_if(content.keys, [keyPath](const lumo::util::RegKey& key) {
            return isInTree(key.path, keyPath);
        });
        return removed != 0;
    });
}

}  // namespace tov5settings
