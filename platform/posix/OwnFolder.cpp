#include "platform/posix/OwnFolder.h"

#include <sys/stat.h>

namespace lumo::core {

bool isUnsharedFolder(const std::string& path, uid_t owner) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & 022) == 0;
}

bool makePrivateFolder(const std::string& path, uid_t owner) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner) return false;
    return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

}  // namespace lumo::core
