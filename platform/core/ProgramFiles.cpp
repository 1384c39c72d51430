/*
 * Picks the folder a program opens its modules or data from. It uses the installed folder named by
 * the build, found relative to the program's own folder, when that folder exists, and the
 * program's own folder otherwise.
 */
#include "platform/core/ProgramFiles.h"

#include "platform/core/App.h"
#include "platform/io/FileSystem.h"

// The installed folders as seen from the installed program's folder; the
// build gives them (cmake/InstallLayout.cmake).
#ifndef VELMARIN_INSTALLED_MODULE_FOLDER
#error "VELMARIN_INSTALLED_MODULE_FOLDER must name the installed module folder relative to the program's"
#endif
#ifndef VELMARIN_INSTALLED_DATA_FOLDER
#error "VELMARIN_INSTALLED_DATA_FOLDER must name the installed data folder relative to the program's"
#endif

namespace lumo::core {

std::u16string chooseProgramFilesFolder(const std::u16string& programFolder, std::u16string_view installedFolder) {
    if (programFolder.empty()) return {};
    const std::u16string installed = io::fs::getFullPath(io::fs::joinPath(programFolder, installedFolder) + u"/");
    // For example, "/opt/v/bin/" with "../lib/velmarin" gives "/opt/v/lib/velmarin/" when that
    // folder exists, and "/opt/v/bin/" unchanged when it does not.
    return !installed.empty() && io::fs::isDirectory(installed) ? installed : programFolder;
}

std::u16string getProgramFilesFolder(ProgramFiles kind) {
    const std::u16string_view installed =
        kind == ProgramFiles::kModules ? u"" VELMARIN_INSTALLED_MODULE_FOLDER : u"" VELMARIN_INSTALLED_DATA_FOLDER;
    return chooseProgramFilesFolder(getModuleDirectory(), installed);
}

}  // namespace lumo::core
