#include "platform/core/SingleInstanceMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/App.h"
#include "platform/core/RuntimePath.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

// Longer names than a file name can be are not read.
constexpr std::size_t kMaxHolderBytes = 255;

// The running program's file name, as the file system has it.
std::string ownProgramName() {
    const std::string path = text::encodeFileName(getModulePath());
    return path.substr(path.find_last_of('/') + 1);
}

void writeHolder(int fd) {
    const std::string name = ownProgramName();
    if (ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = pwrite(fd, name.data(), name.size(), 0);
}

// Empty when the holder is a copy of this program or has written nothing.
std::u16string readOtherHolder(int fd) {
    std::string name(kMaxHolderBytes, '\0');
    const ssize_t n = pread(fd, name.data(), name.size(), 0);
    if (n <= 0) return {};
    name.resize(static_cast<std::size_t>(n));
    if (name == ownProgramName()) return {};
    return text::decodeFileName(name);
}

}  // namespace

SingleInstanceMutex::Result SingleInstanceMutex::acquire(const std::u16string* name) {
    if (fd_ >= 0) return Result::Acquired;
    otherHolder_.clear();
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
        if (error == EWOULDBLOCK) otherHolder_ = readOtherHolder(fd);
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::CouldNotCreate;
    }
    writeHolder(fd);
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceMutex::release() {
    if (fd_ < 0) return;
    // The file stays: removing it would race with a process that has opened it
    // and is about to lock it. The name goes, so that it never outlives the hold.
    [[maybe_unused]] const int emptied = ftruncate(fd_, 0);
    close(fd_);
    fd_ = -1;
}

}  // namespace lumo::core
