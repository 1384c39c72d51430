#include "scenario/ScenarioLog.h"

#include <cstdio>

namespace tov {

std::string formatLogEntry(std::string_view format, std::string_view insert) {
    std::string entry(format);
    const std::size_t at = entry.find("%s");
    if (at != std::string::npos) entry.replace(at, 2, insert);
    return entry;
}

// TEMPORARY: standard error until the engine log and its message catalogue are
// available; then the format and the insert are translated and the entry is
// written at level 2.
void logError(std::string_view format, std::string_view insert) {
    const std::string entry = formatLogEntry(format, insert);
    std::fprintf(stderr, "%s\n", entry.c_str());
}

}  // namespace tov
