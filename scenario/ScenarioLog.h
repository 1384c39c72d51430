#pragma once
// The scenario machine's error entries (level 2). Every one goes through here,
// so that the machine has one seam to the engine log.

#include <string>
#include <string_view>

namespace tov {

// The entry `format` with its first "%s" replaced by `insert`.
std::string formatLogEntry(std::string_view format, std::string_view insert);

// Writes the entry at the error level.
void logError(std::string_view format, std::string_view insert);

}  // namespace tov
