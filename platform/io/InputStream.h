#pragma once
// An abstract byte source. Subclasses implement at least read(); the defaults of
// the other operations are built on it, so a minimal source works everywhere,
// only slowly. Failures throw IOException. A subclass that overrides one read
// overload adds `using InputStream::read;` to keep the other visible.

#include <cstddef>
#include <cstdint>

namespace lumo::io {

class InputStream {
public:
    virtual ~InputStream() = default;

    // Stores up to count bytes and returns how many; 0 at the end of the data.
    virtual std::size_t read(void* buffer, std::size_t count);
    // The next byte as 0..255, or -1 at the end.
    virtual int read() = 0;
    // Consumes up to n bytes and returns how many were consumed; a negative n consumes nothing.
    virtual std::int64_t skip(std::int64_t n);
    virtual void close() {}
};

}  // namespace lumo::io
