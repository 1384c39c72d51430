#pragma once
// Where per-session files named after an application id live: the single-
// instance lock and the hand-over socket. The game and the companions use the
// same function, so they meet on the same files.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace lumo::core {

// The folder: $XDG_RUNTIME_DIR when something stands at that name, used only
// when it is a real folder (no link) of ours that no group or other user may
// write to, else empty (logged); when nothing is there,
// getFallbackRuntimeDirectory("/tmp/velmarin-<uid>", <uid>).
std::string getRuntimeDirectory();
// The folder, made with mode 0700 when missing; used only when it is a real
// folder (no link) owned by owner, else empty (logged). Group and other
// access is taken away.
std::string getFallbackRuntimeDirectory(const std::string& folder, uid_t owner);

// <folder>/<name><suffix>, where <name> is the id with "/" and NUL replaced by
// "_". When the result would be longer than maxPathBytes (or its last component
// longer than 255 bytes), <name> becomes a prefix of the id and a hex digest of
// the whole id, so distinct ids keep distinct files. Empty when there is no folder.
std::string makeRuntimePath(std::u16string_view id, std::string_view suffix, std::size_t maxPathBytes = 4095);
std::string makeRuntimePath(const std::string& folder, std::u16string_view id, std::string_view suffix,
                            std::size_t maxPathBytes);

}  // namespace lumo::core
