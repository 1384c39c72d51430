/*
 * Makes one folder case inside parent: the folder, set to the case's exact mode, handed to the
 * nobody user for a foreign case, and for a linked case a sibling symlink named after it with
 * "-link".
 */
#include "tests/support/OwnedFolderCases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/ForeignUserProcess.h"

namespace velmarin::test {

std::string makeOwnedFolderCase(const std::string& parent, const OwnedFolderCase& c) {
    if (c.foreign && !ForeignUserProcess::canChangeUser()) return {};
    const std::string folder = parent + "/" + c.name;
    // mkdir's mode is narrowed by the umask, so chmod sets the case's mode exactly.
    if (mkdir(folder.c_str(), 0700) != 0 || chmod(folder.c_str(), c.mode) != 0 ||
        (c.foreign && chown(folder.c_str(), ForeignUserProcess::kNobody, ForeignUserProcess::kNobody) != 0))
        throw std::runtime_error("cannot make the folder " + folder);
    if (!c.linked) return folder;
    const std::string link = folder + "-link";
    if (symlink(folder.c_str(), link.c_str()) != 0) throw std::runtime_error("cannot make the link " + link);
    return link;
}

}  // namespace velmarin::test
