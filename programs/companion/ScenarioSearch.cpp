/*
 * Picks the scenario a companion works on. findScenarioFile takes the arguments as candidates, or,
 * only without any, the data folder's entries that isScenarioFileName accepts, gathered by
 * listFolderEntries. chooseGreatestPath then picks one by plain code-unit order.
 */
#include "programs/companion/ScenarioSearch.h"

#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "programs/companion/CompanionBoxes.h"
#include "programs/companion/CompanionTexts.h"

namespace companion {

std::u16string findScenarioFile(const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
                                CompanionBoxes& boxes, const CompanionTexts& texts) {
    std::vector<std::u16string> candidates = arguments;
    // Arguments win outright: with any argument the data folder is not looked at, even when no
    // argument names a file that exists.
    if (candidates.empty() && !dataFolder.empty())
        listFolderEntries(candidates, dataFolder, [](const std::u16string& path) { return isScenarioFileName(path); });
    if (candidates.empty()) {
        boxes.showMessage(texts.errorCaption, texts.scenarioNotFound);
        return {};
    }
    // u"a/b.sec5" and u"a/c.sec5" give the second; u"a" and u"a/b" give the longer.
    return chooseGreatestPath(candidates);
}

std::u16string chooseGreatestPath(const std::vector<std::u16string>& candidates) {
    const std::u16string* greatest = nullptr;
    for (const std::u16string& path : candidates) {
        // char16_t is unsigned, so the string's order is the order by code units.
        if (!greatest || *greatest < path) greatest = &path;
    }
    return greatest ? *greatest : std::u16string();
}

bool listFolderEntries(std::vector<std::u16string>& list, const std::u16string& folder,
                       const std::function<bool(const std::u16string&)>& filter) {
    for (const std::u16string& path : lumo::io::fs::directory_iterator(folder)) {
        if (filter(path)) list.push_back(path);
    }
    return true;
}

bool isScenarioFileName(std::u16string_view path) { return lumo::io::fs::getExtension(path) == u".sec5"; }

}  // namespace companion
