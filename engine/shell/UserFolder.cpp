#include "engine/shell/UserFolder.h"

#include "platform/io/FileSystem.h"
#include "platform/util/UserDataDirectory.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

const std::u16string kEmpty;

}  // namespace

std::u16string getContextFileExtension(const SecReader* reader) {
    return reader ? reader->getOptionString("ContextFileDotExtension", u".sdt") : std::u16string();
}

std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create) {
    const std::u16string scenarioFolder = reader ? reader->folder() : std::u16string();
    lumo::util::UserDataDirectory location(manufacturer, application, category, !create);
    const std::int32_t kind = getOptionInt(reader, "ContextDirTypeDefault", 2);
    if (kind >= 1 && kind <= 3) location.setDefaultKind(kind);
    location.setBaseFolder(scenarioFolder);
    const std::u16string folder = location.resolve();
    if (folder.empty()) return scenarioFolder;
    return lumo::io::fs::hasTrailingSeparator(folder) ? folder : folder + u'/';
}

std::u16string getUserFolder(const SecReader* reader) {
    const SecOptionMapPtr names = reader ? reader->getOptionMap("Registry") : nullptr;
    return getUserFolderFor(reader, getOptionString(names, "Manufacturer", kEmpty),
                            getOptionString(names, "Application", kEmpty), getOptionString(names, "Category", kEmpty),
                            false);
}

}  // namespace tov
