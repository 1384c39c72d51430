#include "engine/shell/UserFolder.h"

#include "platform/io/FileSystem.h"
#include "platform/util/UserDataDirectory.h"
#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"

namespace tov {
namespace {

// Where no kind of save folder can be had, the scenario's folder stands in,
// under the same rule as every save folder.
std::u16string scenarioFolderForSaves(const std::u16string& scenarioFolder) {
    if (scenarioFolder.empty() || lumo::util::isUnsharedSaveFolder(scenarioFolder)) return scenarioFolder;
    lumo::util::warnOncePerFolder(
        u"No save folder can be used: the scenario's folder %s, the last one to try, is not a folder of this user's "
        u"own, or others may write to it. Nothing is saved and no log file is written.",
        scenarioFolder);
    return {};
}

}  // namespace

std::u16string getContextFileExtension(const SecReader* reader) {
    return reader ? readContextFileExtension(*reader) : std::u16string();
}

std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create) {
    const std::u16string scenarioFolder = reader ? reader->folder() : std::u16string();
    const RegistryNames names{std::u16string(manufacturer), std::u16string(application), std::u16string(category)};
    const std::int32_t defaultKind = reader ? readDefaultUserDataKind(*reader) : lumo::util::kDefaultUserDataKind;
    lumo::util::UserDataDirectory location = makeUserDataRequest(names, defaultKind, scenarioFolder, !create);
    const std::u16string folder = location.resolve();
    if (folder.empty()) return scenarioFolderForSaves(scenarioFolder);
    return lumo::io::fs::hasTrailingSeparator(folder) ? folder : folder + u'/';
}

std::u16string getUserFolder(const SecReader* reader) {
    const RegistryNames names = reader ? readRegistryNames(*reader) : RegistryNames{};
    return getUserFolderFor(reader, names.manufacturer, names.application, names.category, false);
}

}  // namespace tov
