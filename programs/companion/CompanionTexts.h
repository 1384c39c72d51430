#pragma once
// The texts of the shared start-up. Each tool has its own: the save-data
// manager takes them from its string table, the settings tool carries them
// in its code.

#include <string>

namespace companion {

struct CompanionTexts {
    std::u16string scenarioNotFound;
    std::u16string scenarioCannotOpen;
    // "%s" stands for the game's title.
    std::u16string waitText;
    std::u16string waitCaption;
    // The lock that keeps the tool and the game apart cannot be taken at all;
    // "%s" stands for the game's title.
    std::u16string lockFailedText;
    // The caption of every error box.
    std::u16string errorCaption;
};

}  // namespace companion
