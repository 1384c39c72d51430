#include "scenario/file/SecReaderLog.h"

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace tov {

void logSecNoFullPath() {
    lumo::log::write(lumo::log::kLevelError, u"%s",
                     lumo::i18n::translate(
                         "Cannot get full-path name of the SEC file. An error occured in opening the SEC file."));
}

void logSecRefused(const std::u16string& path, const char* reason) {
    // The reason is copied first: a missing id's text lives in a rotating buffer.
    const std::u16string why = lumo::i18n::translate(reason);
    lumo::log::write(lumo::log::kLevelWarning, lumo::i18n::translate("The scenario file %s cannot be used: %s"), path,
                     why);
}

}  // namespace tov
