#include "engine/shell/UserFolder.h"

#include <optional>

#include "platform/io/FileSystem.h"
#include "platform/util/UserFolders.h"
#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"

namespace tov {

std::u16string getContextFileExtension(const SecReader* reader) {
    return reader ? readContextFileExtension(*reader) : std::u16string();
}

FoundUserFolder findUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                  std::u16string_view application, std::u16string_view category, bool create) {
    const std::u16string scenarioFolder = reader ? reader->folder() : std::u16string();
    const RegistryNames names{std::u16string(manufacturer), std::u16string(application), std::u16string(category)};
    const std::int32_t defaultKind = reader ? readDefaultUserDataKind(*reader) : lumo::util::kDefaultUserDataKind;
    lumo::util::UserDataDirectory location = makeUserDataRequest(names, defaultKind, scenarioFolder, !create);
    lumo::util::UserDataDirResult resolved = location.resolveResult();
    FoundUserFolder found{std::move(resolved.path), std::move(resolved.refused)};
    if (!found.folder.empty()) {
        if (!lumo::io::fs::hasTrailingSeparator(found.folder)) found.folder += u'/';
        return found;
    }
    // Where no kind of save folder can be had, the scenario's folder stands
    // in, under the same rule as every save folder.
    if (scenarioFolder.empty()) return found;
    if (const std::optional<lumo::util::FolderRefusal> refusal = lumo::util::findUserFolderRefusal(scenarioFolder)) {
        found.refused.push_back({lumo::io::fs::removeTrailingSeparator(scenarioFolder), *refusal});
        return found;
    }
    found.folder = scenarioFolder;
    return found;
}

namespace {

RegistryNames registryNamesOf(const SecReader* reader) {
    return reader ? readRegistryNames(*reader) : RegistryNames{};
}

}  // namespace

FoundUserFolder findUserFolder(const SecReader* reader) {
    const RegistryNames names = registryNamesOf(reader);
    return findUserFolderFor(reader, names.manufacturer, names.application, names.category, false);
}

FoundUserFolder findUserFolderToLogIn(const SecReader* reader) {
    FoundUserFolder found = findUserFolder(reader);
    if (found.refused.empty() || found.folder.empty() || lumo::util::isFolder(found.folder)) return found;
    const RegistryNames names = registryNamesOf(reader);
    FoundUserFolder made = findUserFolderFor(reader, names.manufacturer, names.application, names.category, true);
    // Made where it was found, the refusals stand as first met: a file in the
    // way of a folder is refused only where nothing is made. Where it could
    // not be made, the folder the making went on to is the one used.
    if (made.folder == found.folder) return found;
    return made;
}

void warnOfRefusedUserFolders(const FoundUserFolder& found) {
    lumo::util::warnOfRefusedSaveFolders(found.refused);
    if (found.folder.empty() && !found.refused.empty()) {
        lumo::util::warnOncePerFolder(u"No save folder can be used, the last one refused being %s: nothing is saved "
                                      u"and no log file is written.",
                                      found.refused.back().folder);
    }
}

namespace {

std::u16string folderAfterWarnings(FoundUserFolder found) {
    warnOfRefusedUserFolders(found);
    return std::move(found.folder);
}

}  // namespace

std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create) {
    return folderAfterWarnings(findUserFolderFor(reader, manufacturer, application, category, create));
}

std::u16string getUserFolder(const SecReader* reader) { return folderAfterWarnings(findUserFolder(reader)); }

}  // namespace tov
