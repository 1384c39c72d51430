/*
 * Fills a companion's context from the game's scenario. init finds the file with findScenarioFile,
 * opens it with a SecReader that lives only for the call, and hands it to readFrom, which copies
 * each value the tools need into the fields. On a failure at either step the fields stay as they
 * were, and false comes after that step's box.
 */
#include "programs/companion/CompanionContext.h"

#include "programs/companion/CompanionBoxes.h"
#include "programs/companion/CompanionTexts.h"
#include "programs/companion/ScenarioSearch.h"
#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"

namespace companion {
namespace {

// The default of Title: a scenario without one gives an empty title.
const std::u16string kEmpty;

// Below 1 means no minimum.
std::int32_t minimumSize(std::int32_t value) { return value < 1 ? 0 : value; }

}  // namespace

bool CompanionContext::init(const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
                            CompanionBoxes& boxes, const CompanionTexts& texts) {
    const std::u16string path = findScenarioFile(arguments, dataFolder, boxes, texts);
    // findScenarioFile has already shown its box, so none is shown here.
    if (path.empty()) return false;
    tov::SecReader reader;
    if (!reader.open(path)) {
        boxes.showMessage(texts.errorCaption, texts.scenarioCannotOpen);
        return false;
    }
    readFrom(reader);
    return true;
}

void CompanionContext::readFrom(const tov::SecReader& reader) {
    title = reader.getOptionString("Title", kEmpty);
    globalAppId = tov::makeGlobalAppId(reader);
    const tov::RegistryNames names = tov::readRegistryNames(reader);
    manufacturer = names.manufacturer;
    application = names.application;
    category = names.category;

    baseFolder = reader.folder();
    defaultDirType = tov::readDefaultUserDataKind(reader);
    saveFileExtension = tov::readContextFileExtension(reader);

    const tov::SecOptionMapPtr mainWindow = reader.getOptionMap("MainWindow");
    // Missing sizes default to 640 by 480; a stored zero or negative value becomes 0, no minimum
    // (ClientWidth -5 gives minWidth 0).
    minWidth = minimumSize(tov::getOptionInt(mainWindow, "ClientWidth", 640));
    minHeight = minimumSize(tov::getOptionInt(mainWindow, "ClientHeight", 480));
    // The map is kept whole, for the settings tool to look its items up later.
    forcedStatus = reader.getOptionMap("SettingItemForcedStatus");
}

}  // namespace companion
