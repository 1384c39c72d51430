#pragma once
// Collects written bytes in one growing heap buffer that the owner reads through
// data() and size() when the writing is done. Save records and rewind history
// are built here before they go anywhere else.

#include <cstddef>
#include <cstdint>

#include "platform/io/OutputStream.h"

namespace lumo::io {

class ByteArrayOutputStream : public OutputStream {
public:
    ByteArrayOutputStream() = default;
    ByteArrayOutputStream(const ByteArrayOutputStream&) = delete;
    ByteArrayOutputStream& operator=(const ByteArrayOutputStream&) = delete;
    ~ByteArrayOutputStream() override;

    using OutputStream::write;
    void write(const void* buffer, std::size_t count) override;
    void write(int b) override;
    // Makes room for total bytes in all at once, so a block whose size is
    // known grows by one allocation instead of doubling past it.
    void reserve(std::size_t total);
    // Frees the buffer; the stream is empty again afterwards.
    void close() override;

    const std::uint8_t* data() const { return buffer_; }
    std::uint8_t* data() { return buffer_; }
    std::size_t size() const { return length_; }
    std::size_t capacity() const { return capacity_; }

private:
    void reserveFor(std::size_t count);

    std::uint8_t* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

}  // namespace lumo::io
