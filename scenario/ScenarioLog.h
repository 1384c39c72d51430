#pragma once
// The error entries (level 2) of the scenario machine's native calls and
// evaluations.

#include "platform/log/WideFormat.h"

namespace tov {

// The catalogue's translation of `format`, with its "%s" replaced by `insert`.
void logError(const char* format, const lumo::log::FormatArg& insert);

}  // namespace tov
