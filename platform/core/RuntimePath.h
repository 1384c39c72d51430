#pragma once
// Where per-session files named after an application id live: the single-
// instance lock and the hand-over socket. The game and the companions use the
// same function, so they meet on the same files.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumo::core {

// The folder: $XDG_RUNTIME_DIR when something stands at that name, used only
// when it is a real folder (no link) of ours that no group or other user may
// write to, else empty (logged); when nothing is there, a folder of our own
// under /tmp (platform/posix/RuntimePath.h).
std::string getRuntimeDirectory();

// <folder>/<name><suffix>, where <name> is the id with "/" and NUL replaced by
// "_". When the result would be longer than maxPathBytes (or its last component
// longer than 255 bytes), <name> becomes a prefix of the id and a hex digest of
// the whole id, so distinct ids keep distinct files. Empty when there is no folder.
std::string makeRuntimePath(std::u16string_view id, std::string_view suffix, std::size_t maxPathBytes = 4095);
std::string makeRuntimePath(const std::string& folder, std::u16string_view id, std::string_view suffix,
                            std::size_t maxPathBytes);

}  // namespace lumo::core
