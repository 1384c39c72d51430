/*
 * Undoes EasyEncryptStream byte by byte, stepping the key exactly as the writer did for each byte,
 * so the bytes must be read in the order they were written.
 */
#include "platform/io/EasyDecryptStream.h"

#include <algorithm>

#include "platform/io/ScrambleConstants.h"

namespace lumo::io {

EasyDecryptStream::EasyDecryptStream(InputStream& in, std::uint32_t key)
    : in_(in), key_(static_cast<std::uint8_t>(key)) {}

std::uint8_t EasyDecryptStream::unscramble(std::uint8_t stored) {
    key_ = static_cast<std::uint8_t>(key_ - kSaveScrambleStep);
    // Swapping the halves is its own inverse, so it is done first here and the XOR with the same
    // key comes after.
    const auto x = static_cast<std::uint8_t>((stored << 4) | (stored >> 4));
    return static_cast<std::uint8_t>(x ^ key_);
}

std::size_t EasyDecryptStream::read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const std::size_t want = std::min(count - total, kBufferSize);
        const std::size_t got = in_.read(buffer_, want);
        for (std::size_t i = 0; i < got; ++i) out[total + i] = unscramble(buffer_[i]);
        total += got;
        // A short piece from the wrapped stream is taken as its end, so fewer bytes than count may
        // come back.
        if (got < kBufferSize) break;
    }
    return total;
}

int EasyDecryptStream::read() {
    const int b = in_.read();
    // End or error passes through without stepping the key.
    if (b < 0) return b;
    return unscramble(static_cast<std::uint8_t>(b));
}

}  // namespace lumo::io
