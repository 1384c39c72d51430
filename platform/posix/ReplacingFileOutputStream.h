#pragma once
// Replaces a file the user cares about (saves, settings, captures) without ever
// leaving it half written: the bytes go to a new file beside it, and commit()
// flushes that file to the disk, renames it over the old one and flushes the
// folder. Until then the old file is untouched; a stream destroyed or closed
// without commit() removes its new file. Writes throw IOException like any
// file stream's; a failed open leaves a closed stream (ask isOpen()). A path
// naming a device or a pipe is written directly, never replaced.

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

    bool isOpen() const { return file_.isOpen(); }
    // Puts the new content in place; false (and the old file untouched) when any
    // step before the rename fails. The stream is closed afterwards.
    bool commit();

    // Removes the new files that writers of path left behind when they died
    // before commit() or close(). Only for a caller that holds a lock every
    // writer of path takes, so no live writer's file is among them.
    static void removeLeftovers(const std::u16string& path);

private:
    std::string target_;
    std::string temporary_;
    File file_;
    bool inPlace_ = false;
};

}  // namespace lumo::io
