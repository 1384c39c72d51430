#pragma once
// Reads a file. Small reads are served from a read-ahead buffer, so the
// readers' one-value-per-call pattern does not cost one system call per value;
// seek() and tell() see through the buffer. A failed open leaves a closed
// stream: ask isOpen(). Reading a closed stream throws IOException.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/File.h"
#include "platform/io/InputStream.h"

namespace lumo::io {

class FileInputStream : public InputStream {
public:
    // Opens an existing file for reading, shared with other readers.
    explicit FileInputStream(const std::u16string& path);

    using InputStream::read;
    std::size_t read(void* buffer, std::size_t count) override;
    int read() override;
    std::int64_t skip(std::int64_t n) override;
    void close() override;

    bool isOpen() const { return file_.isOpen(); }
    // Positions as File::seek gives them, counted in bytes handed out by this stream.
    std::int64_t seek(std::int64_t offset, int origin);
    std::int64_t tell();
    std::int64_t size();

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::size_t buffered() const { return limit_ - cursor_; }
    void dropBuffer() { cursor_ = limit_ = 0; }

    File file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t cursor_ = 0;
    std::size_t limit_ = 0;
};

}  // namespace lumo::io
