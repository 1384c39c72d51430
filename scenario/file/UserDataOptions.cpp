/*
 * Reads a scenario's save-location options through SecReader and builds a
 * lumo::util::UserDataDirectory request from them. The three readers each fetch one option group,
 * and makeUserDataRequest combines their results.
 */
#include "scenario/file/UserDataOptions.h"

#include "scenario/file/SecReader.h"

namespace tov {

// Empty fallback names make a name missing from the map come back as an empty string.
RegistryNames readRegistryNames(const SecReader& reader) { return readRegistryNames(reader.getOptionMap("Registry"), {}); }

RegistryNames readRegistryNames(const SecOptionMapPtr& map, const RegistryNames& fallback) {
    return {getOptionString(map, "Manufacturer", fallback.manufacturer),
            getOptionString(map, "Application", fallback.application),
            getOptionString(map, "Category", fallback.category)};
}

std::int32_t readDefaultUserDataKind(const SecReader& reader) {
    using lumo::util::kDefaultUserDataKind;
    const std::int32_t kind = reader.getOptionInt("ContextDirTypeDefault", kDefaultUserDataKind);
    // A stored kind that isUserDataKind rejects, such as 7, falls back to the default rather than
    // reaching the request.
    return lumo::util::isUserDataKind(kind) ? kind : kDefaultUserDataKind;
}

std::u16string readContextFileExtension(const SecReader& reader) {
    static const std::u16string kDefault = u".sdt";
    return reader.getOptionString("ContextFileDotExtension", kDefault);
}

lumo::util::UserDataDirectory makeUserDataRequest(const RegistryNames& names, std::int32_t defaultKind,
                                                  std::u16string_view scenarioFolder, bool joinOnly) {
    lumo::util::UserDataDirectory request(names.manufacturer, names.application, names.category, joinOnly);
    request.setDefaultKind(defaultKind);
    request.setBaseFolder(scenarioFolder);
    return request;
}

}  // namespace tov
