#include "VelmarinSysApp.h"

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* kOutOfMemoryMessage = "There is not enough memory to go on. The program stops.";

}  // namespace

int VelmarinSysApp::play() {
    // A start-up that failed never ran the main loop: no quit request
    // carries its result. A copy that handed its requests over is done.
    if (!run()) return handedOver() ? 0 : 1;
    return stoppedByFault() ? 1 : getPlatform().getExitCode();
}

void VelmarinSysApp::logOutOfMemory() {
    lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(kOutOfMemoryMessage));
}
