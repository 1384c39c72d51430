#pragma once
// Reads back a body written through EasyEncryptStream; it must start at the
// body's first byte with the key the body was written with. The wrapped stream
// is not owned and stays open on close(). Errors of the wrapped stream pass
// through; the key has then advanced over the bytes read so far.

#include <cstddef>
#include <cstdint>

#include "platform/io/InputStream.h"

namespace lumo::io {

class EasyDecryptStream : public InputStream {
public:
    // Only the low 8 bits of key count.
    EasyDecryptStream(InputStream& in, std::uint32_t key);

    using InputStream::read;
    // Reads in pieces of up to kBufferSize and stops after a short piece.
    std::size_t read(void* buffer, std::size_t count) override;
    int read() override;
    void close() override {}

    static constexpr std::size_t kBufferSize = 1024;

private:
    std::uint8_t unscramble(std::uint8_t stored);

    InputStream& in_;
    std::uint8_t key_;
    std::uint8_t buffer_[kBufferSize];
};

}  // namespace lumo::io
