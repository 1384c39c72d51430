#include "platform/posix/SingleInstanceMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/App.h"
#include "platform/posix/RuntimePath.h"

namespace lumo::core {

SingleInstanceMutex::Result SingleInstanceMutex::acquire(const std::u16string* name) {
    if (fd_ >= 0) return Result::Acquired;
    std::u16string id;
    if (name) {
        id = *name;
    } else {
        id = getModulePath();
        if (id.empty()) return Result::CouldNotCreate;
        for (char16_t& c : id) {
            if (c == u'/') c = u'|';
        }
    }
    path_ = makeRuntimePath(id, ".lock");
    if (path_.empty()) return Result::CouldNotCreate;
    // Never through a link, and never waiting on something that is not a file.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Result::CouldNotCreate;
    // A lock file someone else made is theirs to hold: taking it, or finding
    // it held, would hand this program's requests to them.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return Result::CouldNotCreate;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::CouldNotCreate;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceMutex::release() {
    if (fd_ < 0) return;
    // The file stays: removing it would race with a process that has opened it
    // and is about to lock it.
    close(fd_);
    fd_ = -1;
}

}  // namespace lumo::core
