#include "platform/io/MemoryBufferInputStream.h"

#include "platform/io/StreamReadWrite.h"

namespace lumo::io {

// readBytes finds a count larger than the source out before it allocates
// much beyond the bytes present, so a damaged count costs no memory.
MemoryBufferInputStream::MemoryBufferInputStream(InputStream& source, std::size_t n) : bytes_(readBytes(source, n)) {
    setRange(bytes_.data(), bytes_.data() + bytes_.size());
}

}  // namespace lumo::io
