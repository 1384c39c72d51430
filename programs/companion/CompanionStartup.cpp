/*
 * The shared start-up runs in order: the context is filled before the lock is tried, since the
 * game's globalAppId, read from the scenario, names the lock.
 */
#include "programs/companion/CompanionStartup.h"

#include "platform/log/Log.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/SingleInstanceWait.h"

namespace companion {

void keepLogOutOfBoxes() { lumo::log::setOutputLevel(u"MessageBox", 0); }

bool startCompanion(CompanionContext& context, lumo::core::SingleInstanceMutex& mutex,
                    const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
                    CompanionBoxes& boxes, const CompanionTexts& texts) {
    if (!context.init(arguments, dataFolder, boxes, texts)) return false;
    return waitForSingleInstance(mutex, context, boxes, texts) == WaitResult::Go;
}

}  // namespace companion
