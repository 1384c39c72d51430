#pragma once
// Writes a file, each write straight to the system (no buffer, so a failure is
// reported by the write that caused it). A failed open leaves a closed stream:
// ask isOpen(). Writing a closed stream throws IOException. For a file the user
// cares about, use ReplacingFileOutputStream, which never leaves it half written.

#include <string>

#include "platform/io/File.h"
#include "platform/io/OutputStream.h"

namespace lumo::io {

class FileOutputStream : public OutputStream {
public:
    // Creates the file, or truncates an existing one, for exclusive writing.
    explicit FileOutputStream(const std::u16string& path);

    using OutputStream::write;
    void write(const void* buffer, std::size_t count) override;
    void write(int b) override;
    void close() override { file_.close(); }

    bool isOpen() const { return file_.isOpen(); }

private:
    File file_;
};

}  // namespace lumo::io
