/*
 * Scrambles each byte into a fixed 1024-byte array and passes every piece on at once, so flush has
 * only the wrapped stream to flush.
 */
#include "platform/io/EasyEncryptStream.h"

#include <algorithm>

#include "platform/io/ScrambleConstants.h"

namespace lumo::io {

EasyEncryptStream::EasyEncryptStream(OutputStream& out, std::uint32_t key)
    : out_(out), key_(static_cast<std::uint8_t>(key)) {}

std::uint8_t EasyEncryptStream::scramble(std::uint8_t plain) {
    // Stepped before use, so the first byte is XORed with the starting key minus the step, never
    // with the starting key itself.
    key_ = static_cast<std::uint8_t>(key_ - kSaveScrambleStep);
    const auto x = static_cast<std::uint8_t>(plain ^ key_);
    return static_cast<std::uint8_t>((x << 4) | (x >> 4));
}

void EasyEncryptStream::write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        const std::size_t piece = std::min(count, kBufferSize);
        for (std::size_t i = 0; i < piece; ++i) buffer_[i] = scramble(in[i]);
        // One write per piece of at most kBufferSize bytes, with nothing held back.
        out_.write(buffer_, piece);
        in += piece;
        count -= piece;
    }
}

void EasyEncryptStream::write(int b) { out_.write(static_cast<int>(scramble(static_cast<std::uint8_t>(b)))); }

void EasyEncryptStream::flush() { out_.flush(); }

}  // namespace lumo::io
