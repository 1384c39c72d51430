#pragma once
// Replaces a file the user cares about (saves, settings, captures) without ever
// leaving it half written: the bytes go to a new file in the same folder, and
// commit() flushes that file to the disk, renames it over the old one and
// flushes the folder. Until then the old file is untouched; a stream destroyed
// or closed without commit() drops its new file. Writes throw IOException like
// any file stream's; a failed open leaves a closed stream (ask isOpen()). A
// symbolic link at the path is replaced, never written through; a path naming
// anything else but a plain file (a folder, a device, a pipe) is refused.
//
// Where the file system allows it, the new file has no name until commit()
// (O_TMPFILE), so a writer killed while writing leaves nothing behind. Else it
// is a hidden file named after the target and the writer's process; the first
// stream for a target in a process removes the hidden files of writers of that
// target whose processes have ended.

#include <cstdint>
#include <string>

#include "platform/io/File.h"
#include "platform/io/OutputStream.h"

namespace lumo::io {

class ReplacingFileOutputStream : public OutputStream {
public:
    explicit ReplacingFileOutputStream(const std::u16string& path);
    ~ReplacingFileOutputStream() override { close(); }

    using OutputStream::write;
    void write(const void* buffer, std::size_t count) override;
    void write(int b) override;
    // Abandons the new content.
    void close() override;
    // For writers that go back to fill in a header (a zip's local headers):
    // positions within the new content, as File::seek gives them.
    std::int64_t seek(std::int64_t offset, int origin) { return file_.seek(offset, origin); }
    std::int64_t tell() { return file_.tell(); }

    bool isOpen() const { return file_.isOpen(); }
    // After a failed open: something other than a plain file or a link stands at the path.
    bool refusedAsNotPlainFile() const { return notPlainFile_; }
    // True while the new content sits in a file without a name.
    bool isUnnamed() const { return unnamed_; }
    // Puts the new content in place; false (and the old file untouched) when any
    // step before the rename fails. The stream is closed afterwards.
    bool commit();

    // Removes every hidden new file of writers of path, live ones included.
    // Only for a caller that holds a lock every writer of path takes, so no
    // live writer's file is among them.
    static void removeLeftovers(const std::u16string& path);
    // Removes the hidden new files of writers of path whose processes have
    // ended; safe at any time.
    static void removeLeftoversOfEndedWriters(const std::u16string& path);

private:
    bool openUnnamed(const std::string& folder);
    bool openNamed(const std::string& folder, const std::string& stem);
    // Gives the unnamed file a hidden name beside the target.
    bool linkUnnamed();

    std::string target_;
    std::string folder_;
    std::string stem_;
    std::string temporary_;
    File file_;
    bool unnamed_ = false;
    bool notPlainFile_ = false;
};

}  // namespace lumo::io
