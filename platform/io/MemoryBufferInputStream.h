#pragma once
// A memory stream over its own copy of the next n bytes of another stream:
// the bytes are read once, at construction, and live as long as the stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/io/MemoryInputStream.h"

namespace lumo::io {

class MemoryBufferInputStream : public MemoryInputStream {
public:
    // Reads exactly n bytes from source, which is neither kept nor closed.
    // Throws IOFormatException when source ends before n, IOException when it fails.
    MemoryBufferInputStream(InputStream& source, std::size_t n);
    // The range points into this stream's own bytes.
    MemoryBufferInputStream(const MemoryBufferInputStream&) = delete;
    MemoryBufferInputStream& operator=(const MemoryBufferInputStream&) = delete;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace lumo::io
