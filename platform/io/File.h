#pragma once
// The engine's file handle: one open file, closed when it holds none
// (platform/posix/FilePosix.cpp does the work). The file streams and the archive's
// file stream embed it by value. Opening never throws (the owner asks isOpen());
// reading, writing and seeking on a closed or failing file throw IOException.
//
// Share modes are accepted for the callers' sake but not enforced: Linux has no
// mandatory sharing, and the single-instance lock keeps two games apart anyway.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/io/FileFlags.h"

namespace lumo::io {

class File {
public:
    File() = default;
    File(const std::u16string& path, std::uint32_t flags, std::uint32_t shareMode);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File() { close(); }

    // Closes any open file first. Only plain files open (never a folder, a
    // pipe, a device or a socket), and the open never waits. With write access
    // the file is never reached through a symbolic link: whoever may put a
    // link in its folder cannot point the writes at another file.
    void open(const std::u16string& path, std::uint32_t flags, std::uint32_t shareMode);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // After a failed open: it failed because something other than a plain
    // file stands at the path (for writing, a symbolic link too).
    bool refusedAsNotPlainFile() const { return notPlainFile_; }

    // Exactly count bytes: fewer (the end came first) throw IOFormatException.
    void read(void* buffer, std::size_t count);
    // Up to count bytes, fewer only at the end of the file.
    std::size_t readUpTo(void* buffer, std::size_t count);
    // All count bytes or IOException.
    void write(const void* buffer, std::size_t count);
    // Origin 0 begin, 1 current, 2 end; any other value means begin. Returns the new position.
    std::int64_t seek(std::int64_t offset, int origin);
    std::int64_t tell();
    std::int64_t size();
    // Waits until the written bytes are on the disk.
    void sync();

    // For the backend code around the file: the descriptor (-1 when closed),
    // and a file made from one, which it then owns.
    int descriptor() const { return fd_; }
    static File fromDescriptor(int fd);

private:
    int fd_ = -1;
    bool notPlainFile_ = false;
};

}  // namespace lumo::io
