#pragma once
// The runtime folder's fallback when the session has none (RuntimePath.cpp
// implements platform/core/RuntimePath.h too).

#include <sys/types.h>

#include <string>

#include "platform/core/RuntimePath.h"

namespace lumo::core {

// getRuntimeDirectory's folder when $XDG_RUNTIME_DIR names nothing:
// getFallbackRuntimeDirectory("/tmp/velmarin-<uid>", <uid>). The folder, made
// with mode 0700 when missing; used only when it is a real folder (no link)
// owned by owner, else empty (logged). Group and other access is taken away.
std::string getFallbackRuntimeDirectory(const std::string& folder, uid_t owner);

}  // namespace lumo::core
