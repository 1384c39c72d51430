#pragma once
// The folders a program opens its own files from: the modules opened on first
// use (LoadableModule.h) and the data it brings with it (the bundled sample).
// In the build tree they lie beside the program. Installed (`cmake --install`),
// the program is in <prefix>/bin and they are in <prefix>/lib/velmarin and
// <prefix>/share/velmarin: they are found from the program's own path, never
// from the working folder or a prefix fixed at build time, so that an
// installed tree still works once moved as a whole.

#include <string>
#include <string_view>

namespace lumo::core {

enum class ProgramFiles { kModules, kData };

// The folder of that kind for the running program, ending in a separator:
// chooseProgramFilesFolder in the program's own folder; empty when the
// program's own path cannot be read.
std::u16string getProgramFilesFolder(ProgramFiles kind);

// The installed folder of that kind, the path installedFolder taken from
// programFolder (".." resolved by text), when it is an existing folder; else
// programFolder itself. programFolder ends in a separator, and so does the
// result; empty for an empty programFolder.
std::u16string chooseProgramFilesFolder(const std::u16string& programFolder, std::u16string_view installedFolder);

}  // namespace lumo::core
