#include "engine/shell/UserFolder.h"

#include "platform/io/FileSystem.h"
#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"

namespace tov {

std::u16string getContextFileExtension(const SecReader* reader) {
    return reader ? readContextFileExtension(*reader) : std::u16string();
}

std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create) {
    const std::u16string scenarioFolder = reader ? reader->folder() : std::u16string();
    const RegistryNames names{std::u16string(manufacturer), std::u16string(application), std::u16string(category)};
    const std::int32_t defaultKind = reader ? readDefaultUserDataKind(*reader) : kDefaultUserDataKind;
    lumo::util::UserDataDirectory location = makeUserDataRequest(names, defaultKind, scenarioFolder, !create);
    const std::u16string folder = location.resolve();
    if (folder.empty()) return scenarioFolder;
    return lumo::io::fs::hasTrailingSeparator(folder) ? folder : folder + u'/';
}

std::u16string getUserFolder(const SecReader* reader) {
    const RegistryNames names = reader ? readRegistryNames(*reader) : RegistryNames{};
    return getUserFolderFor(reader, names.manufacturer, names.application, names.category, false);
}

}  // namespace tov
