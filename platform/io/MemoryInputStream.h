#pragma once
// Reads bytes the caller owns and keeps alive; nothing is copied. The usual way
// to parse many small values: load the data in one piece, then read it from here.

#include <cstddef>
#include <cstdint>

#include "platform/io/InputStream.h"

namespace lumo::io {

class MemoryInputStream : public InputStream {
public:
    // Empty until setRange gives it bytes.
    MemoryInputStream() : MemoryInputStream(nullptr, nullptr) {}
    // An end before begin, or no begin, gives an empty stream.
    MemoryInputStream(const void* begin, const void* end);

    // Sets the range and puts the cursor at its start, but only while the
    // stream has none (it was made empty, or closed); otherwise nothing changes.
    void setRange(const void* begin, const void* end);

    using InputStream::read;
    std::size_t read(void* buffer, std::size_t count) override;
    int read() override;
    std::int64_t skip(std::int64_t n) override;
    // Forgets the range; every later read finds the end.
    void close() override;

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - cursor_); }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* end_;
    const std::uint8_t* cursor_;
};

}  // namespace lumo::io
