/*
 * Builds the id that a game's programs share. The scenario's explicit "GlobalAppId" option is used
 * first; otherwise the registry manufacturer and application names are joined.
 */
#include "scenario/file/GlobalAppId.h"

#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"

namespace tov {

std::u16string makeGlobalAppId(const SecReader& reader) {
    const std::u16string empty;
    const std::u16string& explicitId = reader.getOptionString("GlobalAppId", empty);
    if (!explicitId.empty()) return explicitId;
    const RegistryNames names = readRegistryNames(reader);
    // When namesKey() is false, an empty id is returned rather than a partial one.
    if (!names.namesKey()) return {};
    std::u16string id = u"QuillmarshVersion5.GlobalAppId." + names.manufacturer + u"." + names.application;
    if (id.size() > kMaxBuiltGlobalAppId) id.resize(kMaxBuiltGlobalAppId);
    return id;
}

}  // namespace tov
