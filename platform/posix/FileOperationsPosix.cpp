#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/io/FileSystem.h"
#include "platform/posix/FileSystemCalls.h"
#include "platform/text/Utf8.h"

namespace lumo::io::fs {
namespace {

int renameNoReplace(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// The bytes the system sees; nullopt for a name no file can have.
std::optional<std::string> nativeName(std::u16string_view path) {
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return text::encodeFileName(path);
}

bool statOf(std::u16string_view path, struct stat& st) {
    const auto native = nativeName(path);
    return native && fileSystemCalls().stat(native->c_str(), &st) == 0;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Every byte of in, from its start to its end, onto out.
bool copyContent(int in, int out) {
    // The kernel copies without passing the bytes through here (and may share
    // blocks) where both files allow it; the loop below does the rest.
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The kernel cannot do it for these files; both offsets have moved
            // together so far, so the loop below goes on from there.
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) break;
            return false;
        }
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) return false;
    }
}

}  // namespace

FileSystemCalls& fileSystemCalls() {
    static FileSystemCalls calls{::stat, renameNoReplace};
    return calls;
}

bool exists(std::u16string_view path) {
    const auto native = nativeName(path);
    if (!native) return false;
    struct stat st {};
    if (fileSystemCalls().stat(native->c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG && errno != EINVAL;
}

bool isDirectory(std::u16string_view path) {
    struct stat st {};
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

bool isRegularFile(std::u16string_view path) {
    struct stat st {};
    return statOf(path, st) && S_ISREG(st.st_mode);
}

bool createDirectory(std::u16string_view path) {
    const auto native = nativeName(path);
    return native && mkdir(native->c_str(), 0777) == 0;
}

bool rename(std::u16string_view from, std::u16string_view to) {
    const auto source = nativeName(from), target = nativeName(to);
    if (!source || !target) return false;
    if (fileSystemCalls().renameNoReplace(source->c_str(), target->c_str()) == 0) return true;
    // Only a file system (or kernel) that cannot rename without replacing goes on.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // A second name fails when the target exists, so nothing is replaced here either.
    if (link(source->c_str(), target->c_str()) != 0) return false;
    if (unlink(source->c_str()) == 0) return true;
    unlink(target->c_str());
    return false;
}

bool renameOver(std::u16string_view from, std::u16string_view to) {
    const auto source = nativeName(from), target = nativeName(to);
    if (!source || !target) return false;
    if (::rename(source->c_str(), target->c_str()) != 0) return false;
    const std::u16string folder = getFullPathDirectory(to);
    if (!folder.empty()) syncFolder(folder);
    return true;
}

bool copyFile(std::u16string_view from, std::u16string_view to) {
    const auto source = nativeName(from), target = nativeName(to);
    if (!source || !target) return false;
    const int in = openRetrying(source->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = openRetrying(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const bool copied = copyContent(in, out) && fsync(out) == 0;
    ::close(in);
    // A failed close may be the report of a failed write.
    const bool closed = ::close(out) == 0;
    if (copied && closed) return true;
    unlink(target->c_str());
    return false;
}

std::int64_t fileSize(std::u16string_view path) {
    // A device or a pipe is never opened: opening one may wait or have effects.
    struct stat st {};
    if (!statOf(path, st) || !S_ISREG(st.st_mode)) return -1;
    const int fd = openRetrying(text::encodeFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    const bool known = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return known ? static_cast<std::int64_t>(st.st_size) : -1;
}

std::optional<std::int64_t> lastWriteTime(std::u16string_view path) {
    struct stat st {};
    if (!statOf(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

std::optional<FileStamp> fileStamp(std::u16string_view path) {
    struct stat st {};
    if (!statOf(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

std::u16string createUniqueFolder(std::u16string_view parent, std::u16string_view prefix) {
    const auto folder = nativeName(parent);
    if (!folder || prefix.find_first_of(std::u16string_view(u"/\\\0", 3)) != std::u16string_view::npos) return {};
    std::string pattern = *folder;
    if (pattern.back() != '/') pattern += '/';
    pattern += text::encodeFileName(prefix) + "XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return text::decodeFileName(pattern);
}

bool syncFolder(std::u16string_view folder) {
    const auto native = nativeName(folder);
    if (!native) return false;
    const int fd = openRetrying(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot flush a folder at all; they say EINVAL.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool isSymbolicLink(std::u16string_view path) {
    const auto native = nativeName(path);
    struct stat st {};
    return native && lstat(native->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace lumo::io::fs
