/*
 * Sends the catalogue's translation of the format, with its one insert, to the platform log at
 * error level.
 */
#include "scenario/ScenarioLog.h"

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace tov {

void logError(const char* format, const lumo::log::FormatArg& insert) {
    lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate(format), insert);
}

}  // namespace tov
