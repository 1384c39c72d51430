/*
 * Builds bulk reads and skips from single-byte read(), stopping at its first -1; a zero or
 * negative skip reads nothing and returns 0.
 */
#include "platform/io/InputStream.h"

namespace lumo::io {

std::size_t InputStream::read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const int b = read();
        if (b < 0) break;
        out[done++] = static_cast<std::uint8_t>(b);
    }
    return done;
}

std::int64_t InputStream::skip(std::int64_t n) {
    std::int64_t done = 0;
    while (done < n && read() >= 0) ++done;
    return done;
}

}  // namespace lumo::io
