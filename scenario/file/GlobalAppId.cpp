#include "scenario/file/GlobalAppId.h"

#include "scenario/file/SecReader.h"

namespace tov {

std::u16string makeGlobalAppId(const SecReader& reader) {
    const std::u16string empty;
    const std::u16string& explicitId = reader.getOptionString("GlobalAppId", empty);
    if (!explicitId.empty()) return explicitId;
    const SecOptionMapPtr registry = reader.getOptionMap("Registry");
    const std::u16string manufacturer = getOptionString(registry, "Manufacturer", empty);
    const std::u16string application = getOptionString(registry, "Application", empty);
    if (manufacturer.empty() || application.empty()) return {};
    std::u16string id = u"QuillmarshVersion5.GlobalAppId." + manufacturer + u"." + application;
    if (id.size() > kMaxBuiltGlobalAppId) id.resize(kMaxBuiltGlobalAppId);
    return id;
}

}  // namespace tov
