#include "platform/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/io/IOException.h"
#include "platform/text/Utf8.h"

namespace lumo::io {
namespace {

// The open(2) flags for an access and disposition word, or -1 when the
// combination opens nothing.
int openFlags(std::uint32_t flags) {
    const bool read = flags & kFileRead;
    const bool write = flags & kFileWrite;
    const int access = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    int disposition;
    switch (flags & kFileDispositionMask) {
    case 0: disposition = (write && !read) ? O_CREAT | O_TRUNC : 0; break;
    case kFileCreateAlways: disposition = O_CREAT | O_TRUNC; break;
    case kFileOpenAlways: disposition = O_CREAT; break;
    case kFileOpenExisting:
    case 24: disposition = 0; break;
    case kFileTruncateExisting:
        // Truncating needs write access; Linux would truncate a read-only open.
        if (!write) return -1;
        disposition = O_TRUNC;
        break;
    case kFileCreateNew:
    case 36:
    // A new file is never made at the end of a link someone else planted.
    case 40: disposition = O_CREAT | O_EXCL | O_NOFOLLOW; break;
    default: return -1;
    }
    return access | disposition | ((flags & kFileAppend) ? O_APPEND : 0) | O_CLOEXEC;
}

}  // namespace

File::File(const std::u16string& path, std::uint32_t flags, std::uint32_t shareMode) {
    open(path, flags, shareMode);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), notPlainFile_(other.notPlainFile_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        notPlainFile_ = other.notPlainFile_;
    }
    return *this;
}

void File::open(const std::u16string& path, std::uint32_t flags, std::uint32_t /*shareMode*/) {
    close();
    notPlainFile_ = false;
    const int oflags = openFlags(flags);
    // A NUL inside the name would silently open a different, shorter path.
    if (oflags < 0 || path.empty() || path.find(u'\0') != std::u16string::npos) return;
    const std::string native = text::encodeFileName(path);
    // Without O_NONBLOCK a pipe would hold the open until its other end came,
    // for ever when none does; the file is refused right after anyway.
    const bool write = flags & kFileWrite;
    int fd;
    do {
        fd = ::open(native.c_str(), oflags | O_NONBLOCK | (write ? O_NOFOLLOW : 0), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A folder opened for writing, a pipe nobody reads, a link under O_NOFOLLOW.
        notPlainFile_ = errno == EISDIR || errno == ENXIO || (write && errno == ELOOP);
        return;
    }
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        notPlainFile_ = known;
        ::close(fd);
        return;
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ((flags & kFileAppend) && lseek(fd, 0, SEEK_END) < 0)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

File File::fromDescriptor(int fd) {
    File file;
    file.fd_ = fd;
    return file;
}

void File::close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::size_t File::readUpTo(void* buffer, std::size_t count) {
    if (fd_ < 0) throw IOException();
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException();
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::read(void* buffer, std::size_t count) {
    if (readUpTo(buffer, count) != count) throwIOFormatException();
}

void File::write(const void* buffer, std::size_t count) {
    if (fd_ < 0) throw IOException();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException();
        }
        if (n == 0) throw IOException();
        done += static_cast<std::size_t>(n);
    }
}

std::int64_t File::seek(std::int64_t offset, int origin) {
    if (fd_ < 0) throw IOException();
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t pos = lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) throw IOException();
    return pos;
}

std::int64_t File::tell() { return seek(0, 1); }

std::int64_t File::size() {
    if (fd_ < 0) throw IOException();
    struct stat st {};
    if (fstat(fd_, &st) != 0) throw IOException();
    return st.st_size;
}

void File::sync() {
    if (fd_ < 0 || fsync(fd_) != 0) throw IOException();
}

}  // namespace lumo::io
