#include "engine/shell/UserFolder.h"

#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "platform/util/UserDataDirectory.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

const std::u16string kEmpty;

// Where no kind of save folder can be had, the scenario's folder stands in,
// under the same rule as every save folder. Said once per folder: start-up
// asks for the folder more than once.
std::u16string scenarioFolderForSaves(const std::u16string& scenarioFolder) {
    if (scenarioFolder.empty() || lumo::util::isUnsharedSaveFolder(scenarioFolder)) return scenarioFolder;
    static std::u16string reported;
    if (reported != scenarioFolder) {
        reported = scenarioFolder;
        lumo::log::write(lumo::log::kLevelWarning,
                         u"No save folder can be used: the scenario's folder %s, the last one to try, is not a folder "
                         u"of this user's own, or others may write to it. Nothing is saved and no log file is written.",
                         scenarioFolder);
    }
    return {};
}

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
    if (folder.empty()) return scenarioFolderForSaves(scenarioFolder);
    return lumo::io::fs::hasTrailingSeparator(folder) ? folder : folder + u'/';
}

std::u16string getUserFolder(const SecReader* reader) {
    const SecOptionMapPtr names = reader ? reader->getOptionMap("Registry") : nullptr;
    return getUserFolderFor(reader, getOptionString(names, "Manufacturer", kEmpty),
                            getOptionString(names, "Application", kEmpty), getOptionString(names, "Category", kEmpty),
                            false);
}

}  // namespace tov
