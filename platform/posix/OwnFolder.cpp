/*
 * Checks that a path is a folder owned by a given user, following a final symbolic link or not as
 * link says. The unshared check refuses group or other write bits. The private one instead removes
 * every group and other bit with chmod, and refuses only when that fails.
 */
#include "platform/posix/OwnFolder.h"

#include <sys/stat.h>

namespace lumo::core {
namespace {

bool isOwnFolder(const std::string& path, uid_t owner, FolderLink link, struct stat& st) {
    const int found = link == FolderLink::kFollowed ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return found == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner;
}

}  // namespace

std::optional<util::FolderRefusal> unsharedFolderRefusal(const std::string& path, uid_t owner, FolderLink link) {
    struct stat st {};
    if (!isOwnFolder(path, owner, link, st)) return util::FolderRefusal::kNotOwnFolder;
    // 022 is the group and other write bits.
    if ((st.st_mode & 022) != 0) return util::FolderRefusal::kOthersMayWrite;
    return std::nullopt;
}

bool isUnsharedFolder(const std::string& path, uid_t owner, FolderLink link) {
    return !unsharedFolderRefusal(path, owner, link);
}

std::optional<util::FolderRefusal> privateFolderRefusal(const std::string& path, uid_t owner, FolderLink link) {
    struct stat st {};
    if (!isOwnFolder(path, owner, link, st)) return util::FolderRefusal::kNotOwnFolder;
    // 077 is any group or other bit. A chmod to 0700 clears them, and only a failed chmod refuses.
    if ((st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0) return std::nullopt;
    return util::FolderRefusal::kOthersMayWrite;
}

bool makePrivateFolder(const std::string& path, uid_t owner, FolderLink link) {
    return !privateFolderRefusal(path, owner, link);
}

}  // namespace lumo::core
