#include "VelmarinSysApp.h"

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* kOutOfMemoryMessage = "There is not enough memory to go on. The program stops.";

}  // namespace

void VelmarinSysApp::logOutOfMemory() {
    lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(kOutOfMemoryMessage));
}
