#pragma once
// What a companion knows about its game, read once from the game's scenario
// at start-up: the title, the registry location, the single-instance id and
// the few options each tool needs. The scenario reader itself is not kept.

#include <cstdint>
#include <string>
#include <vector>

#include "scenario/file/SecOption.h"

namespace tov {
class SecReader;
}

namespace companion {

class CompanionBoxes;
struct CompanionTexts;

struct CompanionContext {
    std::u16string title;
    std::u16string globalAppId;
    std::u16string manufacturer;
    std::u16string application;
    std::u16string category;

    // The save-data manager's.
    std::u16string baseFolder;  // the scenario's folder, with its trailing separator
    std::int32_t defaultDirType = 2;
    std::u16string saveFileExtension;

    // The settings tool's.
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    tov::SecOptionMapPtr forcedStatus;

    // Finds the scenario (findScenarioFile) and reads it. False, after the
    // box that says why, when there is none or it cannot be read.
    bool init(const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
              CompanionBoxes& boxes, const CompanionTexts& texts);
    // The fields from an opened scenario.
    void readFrom(const tov::SecReader& reader);
};

}  // namespace companion
