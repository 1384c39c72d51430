#pragma once
// An abstract byte sink. Subclasses implement at least write(int); the bulk write
// defaults to it byte by byte. Failures throw IOException. A subclass that
// overrides one write overload adds `using OutputStream::write;`.

#include <cstddef>

namespace lumo::io {

class OutputStream {
public:
    virtual ~OutputStream() = default;

    virtual void write(const void* buffer, std::size_t count);
    // Writes the low 8 bits of b.
    virtual void write(int b) = 0;
    virtual void flush() {}
    virtual void close() {}
};

}  // namespace lumo::io
