#pragma once
// The bytes of one movie, wherever they are stored: a file, or a range of a
// block archive. The movie reader seeks and reads through it; it never sees a
// path or a URL.

#include <cstddef>
#include <cstdint>

namespace lumo::movie {

class InputStream {
public:
    virtual ~InputStream() = default;
    // False for a position outside the movie; the position is then kept.
    virtual bool seek(std::int64_t position) = 0;
    // Up to count bytes; delivered receives how many came (0 at the end).
    // False only when the stream failed.
    virtual bool read(void* buffer, std::size_t count, std::size_t* delivered) = 0;
    virtual bool getSize(std::int64_t* size) = 0;
};

}  // namespace lumo::movie
