#pragma once
// The start-up both companions share, up to their window: the scenario, its
// options, then the single-instance lock.

#include <string>
#include <vector>

#include "platform/core/SingleInstanceMutex.h"

namespace companion {

class CompanionBoxes;
struct CompanionContext;
struct CompanionTexts;

// The companions report through their own boxes: the log's box output is
// switched off, so the log goes to standard error only.
void keepLogOutOfBoxes();

// Fills the context (CompanionContext::init) and waits for the lock
// (waitForSingleInstance), which stays held in mutex. False ends the program
// after the box that said why, or after the user gave up waiting.
bool startCompanion(CompanionContext& context, lumo::core::SingleInstanceMutex& mutex,
                    const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
                    CompanionBoxes& boxes, const CompanionTexts& texts);

}  // namespace companion
