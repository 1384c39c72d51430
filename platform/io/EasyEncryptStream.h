#pragma once
// Scrambles the bytes of a save-file body on their way to another stream, so the
// body is not readable as plain bytes. A rolling key, stepped before every byte,
// is XORed in and the byte's halves are swapped. It keeps out casual eyes only:
// it is neither protection nor an integrity check.
//
// The wrapped stream is not owned; it must outlive this one, and close() leaves
// it open. The key advances with every byte, so one object writes one body from
// its first byte; EasyDecryptStream with the same starting key reads it back.

#include <cstddef>
#include <cstdint>

#include "platform/io/OutputStream.h"

namespace lumo::io {

class EasyEncryptStream : public OutputStream {
public:
    // Only the low 8 bits of key count.
    EasyEncryptStream(OutputStream& out, std::uint32_t key);

    using OutputStream::write;
    // Passes the bytes on in pieces of up to kBufferSize, keeping none back.
    void write(const void* buffer, std::size_t count) override;
    void write(int b) override;
    void flush() override;
    void close() override {}

    static constexpr std::size_t kBufferSize = 1024;

private:
    std::uint8_t scramble(std::uint8_t plain);

    OutputStream& out_;
    std::uint8_t key_;
    std::uint8_t buffer_[kBufferSize];
};

}  // namespace lumo::io
