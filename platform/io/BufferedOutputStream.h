#pragma once
// Gathers small writes into one buffer before they reach another stream, so a
// file format written field by field costs few system calls; writes at least
// as large as the buffer pass straight through. The wrapped stream is not
// owned, and close() leaves it open.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/io/OutputStream.h"

namespace lumo::io {

class BufferedOutputStream : public OutputStream {
public:
    explicit BufferedOutputStream(OutputStream& out, std::size_t bufferSize = 64 * 1024);
    BufferedOutputStream(const BufferedOutputStream&) = delete;
    BufferedOutputStream& operator=(const BufferedOutputStream&) = delete;
    // Bytes still held are dropped: the owner flushes when the writing succeeded.
    ~BufferedOutputStream() override = default;

    using OutputStream::write;
    void write(const void* buffer, std::size_t count) override;
    void write(int b) override;
    // Passes the held bytes on, then flushes the wrapped stream.
    void flush() override;
    void close() override { flushBuffer(); }

private:
    void flushBuffer();

    OutputStream& out_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

}  // namespace lumo::io
